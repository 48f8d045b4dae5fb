// What a page shows around the board besides the canvas: the window caption as a line of text,
// and the spoken announcements of the game for screen readers. On the desktop the window's own
// title carries the caption and there is nothing to announce to.
#pragma once

#include <string>

namespace board {

// The window caption changed to `text`.
void page_caption(const std::string& text);

// Something worth saying happened on the board (credits, win, a settlement), in words.
void page_announce(const std::string& text);

}  // namespace board
