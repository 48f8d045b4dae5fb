// Canvas effects pixel by pixel, clipping, the pending clear and the text placement rule.
#include "draw/canvas.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "draw/pixel_ops.h"

namespace draw {
namespace {

archive::Image solid(int w, int h, uint32_t p) {
  return archive::Image{w, h, std::vector<uint32_t>(size_t(w) * h, p)};
}

std::string hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", v);
  return buf;
}

TEST(CanvasEffects, OnePixelCases) {
  struct Case {
    const char* what;
    Effect effect;
    uint32_t frame, source, colour, expected;
  };
  const Case cases[] = {
      {"opaque copies the source, alpha and all", Effect::opaque, 0xFF102030, 0x00C0B0A0, kWhite,
       0x00C0B0A0},
      {"opaque writes even fully transparent pixels", Effect::opaque, 0xFFFFFFFF, 0x00000000,
       kWhite, 0x00000000},
      {"lighten keeps the larger channel each", Effect::lighten, 0xFF20A040, 0xFF802010, kWhite,
       0xFF80A040},
      {"lighten leaves a darker source alone", Effect::lighten, 0xFF808080, 0xFF101010, kWhite,
       0xFF808080},
      {"lighten skips alpha 0 even when bright", Effect::lighten, 0xFF000000, 0x00FFFFFF, kWhite,
       0xFF000000},
      {"lighten writes alpha 1", Effect::lighten, 0xFF000000, 0x01FFFFFF, kWhite, 0xFFFFFFFF},
      {"alpha 255 replaces", Effect::alpha, 0xFF00FF00, 0xFF0000FF, kWhite, 0xFF0000FF},
      {"alpha 0 is skipped", Effect::alpha, 0xFF00FF00, 0x000000FF, kWhite, 0xFF00FF00},
      {"alpha 128 mixes half and half", Effect::alpha, 0xFF000000, 0x80FFFFFF, kWhite, 0xBF808080},
      {"alpha 51 of 255 is a fifth", Effect::alpha, 0xFF0000FF, 0x33FF0000, kWhite, 0xD63300CC},
      // Rounded once: blue 36 * 63 + 2 * 192 = 2652, / 255 = 10.40 -> 10 (not 9 + 2 = 11).
      {"a text pixel of alpha 63 over (4, 1, 2) rounds once", Effect::alpha, 0xFF020104, 0x3FFFFFFF,
       0xFF2425FF, 0xD00A0A42},
      {"text colour tints a white glyph red", Effect::alpha, 0xFF000000, 0xFFFFFFFF, 0xFF2425FF,
       0xFF2425FF},
      {"tint multiplies alpha too", Effect::alpha, 0xFF000000, 0xFFFFFFFF, 0x80FFFFFF, 0xBF808080},
      {"a tint that brings alpha to 0 writes nothing", Effect::alpha, 0xFF00FF00, 0x01FFFFFF,
       0x7FFFFFFF, 0xFF00FF00},
      {"opaque with a tint still writes", Effect::opaque, 0xFF00FF00, 0xFFFFFFFF, 0xFF2425FF,
       0xFF2425FF},
  };
  for (const Case& c : cases) {
    Canvas canvas;
    canvas.clear(c.frame);
    archive::Image one = solid(1, 1, c.source);
    canvas.draw(one, 5, 7, c.effect, c.colour);
    EXPECT_EQ(hex(canvas.pixel(5, 7)), hex(c.expected)) << c.what;
    EXPECT_EQ(hex(canvas.pixel(6, 7)), hex(c.frame)) << c.what << ": the neighbour changed";
  }
}

TEST(CanvasEffects, ClearFillsEveryPixelAndFullOpaqueDrawCoversIt) {
  Canvas canvas;
  archive::Image red = solid(kFrameWidth, kFrameHeight, 0xFF0000FF);
  canvas.draw(red, 0, 0, Effect::opaque);
  canvas.clear(0);
  EXPECT_EQ(canvas.pixel(0, 0), 0u) << "clear must reach the first pixel";
  EXPECT_EQ(canvas.pixel(399, 599), 0u) << "clear must reach the last pixel";
  // A clear followed by a partial draw keeps black around the picture.
  canvas.draw(red, 0, 0, Effect::opaque);
  canvas.clear(0);
  archive::Image small = solid(2, 2, 0xFF00FF00);
  canvas.draw(small, 10, 10, Effect::lighten);
  EXPECT_EQ(canvas.pixel(9, 10), 0u) << "pixels beside a small draw must be cleared";
  EXPECT_EQ(canvas.pixel(10, 10), 0xFF00FF00u);
  // A full-frame opaque picture after a clear shows itself entirely.
  canvas.clear(0);
  canvas.draw(red, 0, 0, Effect::opaque);
  EXPECT_EQ(canvas.pixel(200, 300), 0xFF0000FFu) << "the full opaque draw must win over the clear";
}

TEST(CanvasEffects, ClipsAtEveryEdge) {
  struct Case {
    int x, y;
  };
  const Case cases[] = {{-2, -2}, {398, 598}, {-2, 598}, {398, -2}, {500, 10}, {10, -50}};
  for (const Case& c : cases) {
    Canvas canvas;
    canvas.clear(0);
    canvas.draw(solid(4, 4, 0xFFFFFFFF), c.x, c.y, Effect::opaque);
    int lit = 0;
    for (int y = 0; y < kFrameHeight; ++y) {
      for (int x = 0; x < kFrameWidth; ++x) {
        lit += canvas.pixel(x, y) != 0;
      }
    }
    const int w = std::max(0, std::min(c.x + 4, kFrameWidth) - std::max(c.x, 0));
    const int h = std::max(0, std::min(c.y + 4, kFrameHeight) - std::max(c.y, 0));
    EXPECT_EQ(lit, w * h) << "a picture at (" << c.x << ", " << c.y << ") lights the wrong pixels";
  }
}

TEST(CanvasText, PenAdvancesByWidthPlusSpacingFromRoundedDownStart) {
  archive::BitmapFont font;
  font.spacing = 2;
  font.height = 3;
  // '1' is 2 wide with advance 4; ' ' is blank with advance 4.
  font.glyphs['1'] = archive::Glyph{4, solid(2, 3, 0xFFFFFFFF)};
  font.glyphs[' '] = archive::Glyph{4, solid(0, 3, 0)};
  Canvas canvas;
  canvas.clear(0);
  canvas.draw_text(font, " 11", 10.7, 20.9, 0xFF2425FF);
  // Pen: 10.7 -> space; 16.7 -> '1' at x 16; 22.7 -> '1' at x 22. y rounds down to 20.
  struct Case {
    int x, y;
    bool lit;
  };
  const Case cases[] = {{16, 20, true},  {17, 22, true},  {18, 20, false}, {22, 20, true},
                        {23, 20, true},  {21, 20, false}, {16, 23, false}, {10, 20, false},
                        {16, 19, false}, {24, 20, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(canvas.pixel(c.x, c.y) == 0xFF2425FF, c.lit)
        << "pixel (" << c.x << ", " << c.y << ") should be " << (c.lit ? "red" : "black");
  }
}

}  // namespace
}  // namespace draw

namespace draw {
namespace {

// The canvas's four-at-a-time rows against the one-pixel reference, over many random pixels and
// every width from 1 to 13 (so that every tail is met), for each effect and tint. Pictures are
// two rows high: the first row's tail may be done by a group that reads past it, the last row's
// may not; the pixels right of the picture must come through untouched either way.
TEST(CanvasEffects, RowsMatchTheOnePixelReference) {
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed;
  };
  // Alpha 0, 1, 128, 254 and 255 often; other values too.
  auto pick_pixel = [&] {
    const uint32_t alphas[] = {0, 1, 128, 254, 255};
    // A quarter of them white, like glyphs.
    uint32_t p = next() % 4 == 0 ? 0x00FFFFFF : next() & 0x00FFFFFF;
    const uint32_t r = next();
    return p | ((r % 3 == 0) ? (r >> 8) & 0xFF : alphas[(r >> 8) % 5]) << 24;
  };
  const uint32_t colours[] = {kWhite, 0xFF2425FF, 0x80FFFFFF, 0x7F102030};
  const Effect effects[] = {Effect::opaque, Effect::lighten, Effect::alpha};
  constexpr int kX = 3, kY = 9, kRows = 2, kBeside = 4;
  Canvas canvas;  // each case first lays down its own frame pixels with an opaque draw
  canvas.clear(0);
  for (int round = 0; round < 300; ++round) {
    for (int width = 1; width <= 13; ++width) {
      archive::Image src{width, kRows, {}};
      archive::Image before{width + kBeside, kRows, {}};
      for (int i = 0; i < width * kRows; ++i) {
        src.pixels.push_back(pick_pixel());
      }
      for (int i = 0; i < (width + kBeside) * kRows; ++i) {
        before.pixels.push_back(pick_pixel());
      }
      for (Effect effect : effects) {
        for (uint32_t colour : colours) {
          canvas.draw(before, kX, kY, Effect::opaque);
          canvas.draw(src, kX, kY, effect, colour);
          for (int row = 0; row < kRows; ++row) {
            for (int i = 0; i < width + kBeside; ++i) {
              const uint32_t d = before.pixels[size_t(row * (width + kBeside) + i)];
              uint32_t want = d;
              if (i < width) {
                const uint32_t p = src.pixels[size_t(row * width + i)];
                const uint32_t s = colour == kWhite ? p : pixel::tint(p, colour);
                want = effect == Effect::opaque    ? s
                       : effect == Effect::lighten ? pixel::apply_lighten(s, d)
                                                   : pixel::apply_alpha(s, d);
              }
              ASSERT_EQ(hex(canvas.pixel(kX + i, kY + row)), hex(want))
                  << "pixel " << i << " of row " << row << " of a picture " << width
                  << " wide, effect " << static_cast<uint32_t>(effect) << ", colour " << hex(colour)
                  << ", frame " << hex(d) << (i >= width ? " (beside the picture)" : "");
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace draw

namespace draw {
namespace {

// The alpha effect against its formula, one rounding of the whole sum,
// (s * a + d * (255 - a) + 127) / 255, for every source value s, frame value d and alpha a:
// red carries s = x and d = y of a 256 x 256 picture; alpha 0 writes nothing (tested above).
TEST(CanvasEffects, AlphaBlendRoundsOnceForEveryValue) {
  constexpr int kSide = 256;
  archive::Image frame{kSide, kSide, {}};
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      frame.pixels.push_back(0xFF000000u | uint32_t(255 - x) << 16 | uint32_t(x) << 8 |
                             uint32_t(y));
    }
  }
  Canvas canvas;
  canvas.clear(0);
  archive::Image src{kSide, kSide, std::vector<uint32_t>(size_t(kSide) * kSide)};
  for (uint32_t a = 1; a <= 255; ++a) {
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        src.pixels[size_t(y * kSide + x)] =
            a << 24 | uint32_t(y) << 16 | uint32_t(255 - y) << 8 | uint32_t(x);
      }
    }
    canvas.draw(frame, 0, 0, Effect::opaque);
    canvas.draw(src, 0, 0, Effect::alpha);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const uint32_t s = src.pixels[size_t(y * kSide + x)];
        const uint32_t d = frame.pixels[size_t(y * kSide + x)];
        uint32_t want = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
          want |= (sc * a + dc * (255 - a) + 127) / 255 << shift;
        }
        // Compared as numbers first: formatting sixteen million pixels would take seconds.
        if (canvas.pixel(x, y) != want) {
          FAIL() << "source " << hex(s) << " over " << hex(d) << " gives "
                 << hex(canvas.pixel(x, y)) << ", not " << hex(want)
                 << ": the canvas must round once";
        }
        if (pixel::apply_alpha(s, d) != want) {
          FAIL() << "source " << hex(s) << " over " << hex(d) << " gives "
                 << hex(pixel::apply_alpha(s, d)) << ", not " << hex(want)
                 << ": the reference must round once";
        }
      }
    }
  }
}

}  // namespace
}  // namespace draw
