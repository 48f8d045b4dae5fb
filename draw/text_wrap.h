// Breaking a message into lines no wider than a given width, for message boxes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace draw {

// The width of a piece of text in whatever unit the caller draws in.
using TextMeasure = std::function<int(std::string_view)>;

// `text` in lines whose measure is at most `max_width`: broken at spaces, and a word too long
// for a line (a path, most often) after a "/" or a "\\" or, failing that, between any two
// characters (never inside a UTF-8 sequence). A line break in `text` stays a line break.
// Nothing of the text is lost but the spaces where lines break.
std::vector<std::string> wrap_text(std::string_view text, int max_width,
                                   const TextMeasure& measure);

}  // namespace draw
