// A message set in a bitmap font on white paper: the page the game's own message window shows
// where the system cannot show a message box.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/bitmap_font.h"

namespace draw {

// The width of `text` in `font`, as draw_text sets it; a character the font lacks is set as "?".
int text_width(const archive::BitmapFont& font, std::string_view text);

// Black text with the glyphs' coverage over what `frame` (`frame_w` x `frame_h`) holds, the
// first glyph's top left at (x, y); what falls outside the frame is left out.
void draw_text(std::vector<uint32_t>& frame, int frame_w, int frame_h,
               const archive::BitmapFont& font, std::string_view text, int x, int y);

struct MessagePage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // alpha-blue-green-red, rows packed
};

// `text` wrapped to lines that fit three quarters of a screen `screen_w` x `screen_h` (at least
// 100 pixels wide), cut with "..." where it has more lines than fit, then a blank line and
// `hint`, with a margin all round: the page just large enough for them.
MessagePage compose_message(const archive::BitmapFont& font, std::string_view text,
                            std::string_view hint, int screen_w, int screen_h);

}  // namespace draw
