// Software canvas: clipping, the colour tint and the opaque, lighten and alpha effects.
#include "board/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace board {
namespace {

// x * y / 255, rounded to nearest, for 8-bit x and y.
inline uint32_t mul8(uint32_t x, uint32_t y) {
  // Adding t >> 8 before the final shift makes the division by 256 act as one by 255, so full
  // stays full: 255 * 255 gives t = 65153, then 65407 >> 8 = 255.
  uint32_t t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

// Alpha is multiplied like the colours, so a tint alpha of 128 turns an opaque pixel's 255 into
// 128, and a tint of 0xFFFFFFFF changes nothing.
inline uint32_t tint(uint32_t p, uint32_t c) {
  return mul8(p >> 24, c >> 24) << 24 | mul8((p >> 16) & 0xFF, (c >> 16) & 0xFF) << 16 |
         mul8((p >> 8) & 0xFF, (c >> 8) & 0xFF) << 8 | mul8(p & 0xFF, c & 0xFF);
}

// The larger value wins in each channel and the source's alpha gives no weight: 0xFF102030 over
// 0xFF301020 gives 0xFF302030.
inline uint32_t lighten(uint32_t s, uint32_t d) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    out |= std::max((s >> shift) & 0xFF, (d >> shift) & 0xFF) << shift;
  }
  return out;
}

// The weights add up to 255, so a sum never carries into the next channel. With a = 128, 200 over
// 100 gives 100 + 50 = 150.
inline uint32_t blend(uint32_t s, uint32_t d) {
  const uint32_t a = s >> 24;
  const uint32_t na = 255 - a;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    out |= (mul8((s >> shift) & 0xFF, a) + mul8((d >> shift) & 0xFF, na)) << shift;
  }
  return out;
}

}  // namespace

Canvas::Canvas() : frame_(size_t{kFrameWidth} * kFrameHeight, 0) {}

// Only notes the colour; the fill waits for settle_clear, so code that reads or partly writes
// frame_ must call that first.
void Canvas::clear(uint32_t colour) {
  clear_pending_ = true;
  clear_colour_ = colour;
}

void Canvas::settle_clear() {
  if (clear_pending_) {
    std::fill(frame_.begin(), frame_.end(), clear_colour_);
    clear_pending_ = false;
  }
}

const uint32_t* Canvas::pixels() {
  settle_clear();
  return frame_.data();
}

void Canvas::draw(const Image& image, int x, int y, Effect effect, uint32_t colour) {
  // Clips to the frame, with x1 and y1 exclusive. A picture 50 wide at x = -10 covers columns 0 to
  // 39, and its rows are read from column 10 on.
  const int x0 = std::max(x, 0);
  const int y0 = std::max(y, 0);
  const int x1 = std::min(x + image.width, kFrameWidth);
  const int y1 = std::min(y + image.height, kFrameHeight);
  if (x0 >= x1 || y0 >= y1) {
    return;
  }
  const bool plain = colour == kWhite;
  if (effect == Effect::opaque && plain) {
    // A picture that covers the whole frame makes a pending clear pointless.
    if (x0 == 0 && y0 == 0 && x1 == kFrameWidth && y1 == kFrameHeight) {
      // Must come before settle_clear, which then has nothing to fill.
      clear_pending_ = false;
    }
    settle_clear();
    for (int row = y0; row < y1; ++row) {
      const uint32_t* src = &image.pixels[size_t(row - y) * image.width + (x0 - x)];
      std::memcpy(&frame_[size_t(row) * kFrameWidth + x0], src, size_t(x1 - x0) * 4);
    }
    return;
  }
  settle_clear();
  for (int row = y0; row < y1; ++row) {
    const uint32_t* src = &image.pixels[size_t(row - y) * image.width + (x0 - x)];
    uint32_t* dst = &frame_[size_t(row) * kFrameWidth + x0];
    for (int i = 0, n = x1 - x0; i < n; ++i) {
      uint32_t s = src[i];
      if (effect == Effect::opaque) {
        dst[i] = tint(s, colour);
        continue;
      }
      // Lighten ignores alpha, so without this test the colour bytes of a transparent pixel could
      // still brighten the frame.
      if ((s >> 24) == 0) {
        continue;  // alpha test: fully transparent source pixels write nothing
      }
      if (!plain) {
        s = tint(s, colour);
        // The tint can round a faint alpha down to nothing: 1 tinted by 127 gives 0.
        if ((s >> 24) == 0) {
          continue;
        }
      }
      dst[i] = effect == Effect::lighten ? lighten(s, dst[i]) : blend(s, dst[i]);
    }
  }
}

void Canvas::draw_text(const BitmapFont& font, std::string_view text, double x, double y,
                       uint32_t colour) {
  // The pen keeps its fraction and is floored only for each glyph, so rounding does not build up:
  // steps of 7.5 from 10 draw at 10, 17 and 25.
  double pen = x;
  const int top = static_cast<int>(std::floor(y));
  for (char ch : text) {
    const Glyph* g = font.glyph(static_cast<unsigned char>(ch));
    if (g == nullptr) {
      continue;  // the board's fonts are checked at load for every character it writes
    }
    draw(g->picture, static_cast<int>(std::floor(pen)), top, Effect::alpha, colour);
    pen += g->advance + font.spacing;
  }
}

}  // namespace board
