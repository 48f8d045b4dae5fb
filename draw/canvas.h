// The software canvas: a 400 x 600 frame of 32-bit pixels and the three drawing effects.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "archive/bitmap_font.h"
#include "archive/image.h"

namespace draw {

inline constexpr int kFrameWidth = 400;
inline constexpr int kFrameHeight = 600;

// The values the board passes for each way of combining a picture with the frame.
enum class Effect : uint32_t {
  opaque = 1,         // the frame pixel becomes the source pixel, alpha and all
  lighten = 0x40101,  // red, green and blue become the larger of frame and source
  alpha = 0x504,      // source * a + frame * (1 - a), a being the source alpha
};

inline constexpr uint32_t kWhite = 0xFFFFFFFF;

class Canvas {
 public:
  Canvas();

  // Clears the whole frame to `colour`. The fill is put off until something needs the old
  // pixels, so that a full-frame opaque picture drawn next costs no extra pass.
  void clear(uint32_t colour = 0);

  // Draws cell 0 of `image` unscaled with its top-left corner at (x, y), every pixel first
  // multiplied channel by channel by `colour`. Blending effects skip source pixels whose alpha
  // is 0.
  void draw(const archive::Image& image, int x, int y, Effect effect, uint32_t colour = kWhite);

  // Writes `text` with `font`: the pen starts at x and moves on by each glyph's advance plus the
  // font's spacing; glyphs are tinted with `colour` and blended with the alpha effect.
  void draw_text(const archive::BitmapFont& font, std::string_view text, double x, double y,
                 uint32_t colour);

  // The finished frame, row-major, kFrameWidth pixels a row.
  const uint32_t* pixels();
  uint32_t pixel(int x, int y) { return pixels()[y * kFrameWidth + x]; }

 private:
  void settle_clear();

  std::vector<uint32_t> frame_;
  bool clear_pending_ = false;
  uint32_t clear_colour_ = 0;
};

}  // namespace draw
