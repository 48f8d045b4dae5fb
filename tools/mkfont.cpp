// mkfont: rasterises characters of a TrueType font with FreeType into a bitmap font record.
//
//   mkfont TTF PIXEL_SIZE SPACING OUT [--chars CHARS] [--tabular]
//
// Every glyph picture is one line tall (ascender + descender) with the baseline at the same row,
// because the board draws each glyph with its top-left corner at the pen. --tabular insists that
// the ten digits share one advance and gives the space that advance too, so that "%6s" numbers
// line up on the right.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "archive/bitmap_font.h"

namespace {

struct Options {
  std::string ttf;
  int pixel_size = 0;
  int spacing = 0;
  std::string out;
  std::string chars;
  bool tabular = false;
};

// Throwing instead of exiting lets rasterise release its FreeType handles on the way out; main
// prints the message and returns 1.
[[noreturn]] void fail(const std::string& message) {
  throw std::runtime_error(message);
}

int parse_int(const std::string& text, const char* what, int lo, int hi) {
  size_t used = 0;
  long v = 0;
  try {
    v = std::stol(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // used counts the characters stol consumed, so "12px" stops at 2 and is refused. Text that is no
  // number, or too big for a long, throws and leaves 0. Empty text needs its own test because 0
  // equals its size.
  if (used != text.size() || text.empty()) {
    fail(std::string(what) + " \"" + text + "\" is not a whole number");
  }
  if (v < lo || v > hi) {
    fail(std::string(what) + " " + text + " is outside " + std::to_string(lo) + ".." +
         std::to_string(hi));
  }
  return static_cast<int>(v);
}

Options parse_args(int argc, char** argv) {
  Options o;
  std::vector<std::string> plain;
  // Options may stand anywhere among the four plain arguments. A dash followed by a digit counts
  // as plain, so a spacing of "-2" gets through.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--chars") {
      if (i + 1 >= argc) {
        fail("--chars needs a string of characters");
      }
      o.chars = argv[++i];
    } else if (a == "--tabular") {
      o.tabular = true;
    } else if (a.size() > 1 && a[0] == '-' && (a[1] < '0' || a[1] > '9')) {
      fail("unknown option " + a);
    } else {
      plain.push_back(a);
    }
  }
  if (plain.size() != 4) {
    fail("usage: mkfont TTF PIXEL_SIZE SPACING OUT [--chars CHARS] [--tabular]");
  }
  o.ttf = plain[0];
  o.pixel_size = parse_int(plain[1], "pixel size", 4, 128);
  o.spacing = parse_int(plain[2], "spacing", -32, 32);
  o.out = plain[3];
  if (o.chars.empty()) {
    // With no characters given, or an empty --chars, the font gets all 95 printable ASCII
    // characters.
    for (char c = ' '; c <= '~'; ++c) {
      o.chars += c;
    }
  }
  std::array<bool, 256> seen{};
  // Reading the bytes as unsigned turns those above 127 into 128..255 instead of negative values,
  // so the range test catches them before c indexes seen.
  for (unsigned char c : o.chars) {
    if (c < 32 || c > 126) {
      fail("--chars may hold only printable ASCII, not byte " + std::to_string(c));
    }
    if (seen[c]) {
      fail(std::string("--chars names '") + static_cast<char>(c) + "' twice");
    }
    seen[c] = true;
  }
  if (o.tabular) {
    // rasterise dereferences the glyphs of the digits and the space without looking whether they
    // exist, and relies on this check.
    for (char c : std::string("0123456789 ")) {
      if (!seen[static_cast<unsigned char>(c)]) {
        fail(std::string("--tabular needs the digits and the space, and '") + c +
             "' is not among the characters");
      }
    }
  }
  return o;
}

// FreeType's 26.6 fixed point to whole pixels, rounded.
int px(FT_Pos v) {
  // The unit is 1/64 pixel, so adding 32 adds half a pixel before the shift drops the fraction:
  // 100 (1.56 pixels) gives 132 >> 6 = 2.
  return static_cast<int>((v + 32) >> 6);
}

// Expects options that parse_args has checked. Each character is loaded into the face's single
// glyph slot and copied from there into its own picture; the tabular rule is applied last, once
// all advances are known.
archive::BitmapFont rasterise(const Options& o) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) {
    fail("FreeType did not start");
  }
  FT_Face face = nullptr;
  if (FT_New_Face(lib, o.ttf.c_str(), 0, &face) != 0) {
    // The guard below does not exist yet, so the library is released by hand on this path.
    FT_Done_FreeType(lib);
    fail(o.ttf + ": not a font FreeType can open");
  }
  // Both are released whatever happens below.
  struct Release {
    FT_Library lib;
    FT_Face face;
    ~Release() {
      // The face belongs to the library and has to go first.
      FT_Done_Face(face);
      FT_Done_FreeType(lib);
    }
  } release{lib, face};

  // A width of 0 tells FreeType to use the same size as the height.
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(o.pixel_size)) != 0) {
    fail(o.ttf + ": cannot be set to " + std::to_string(o.pixel_size) + " pixels");
  }
  const int ascender = px(face->size->metrics.ascender);
  const int descender = -px(face->size->metrics.descender);
  archive::BitmapFont font;
  font.spacing = o.spacing;
  font.height = ascender + descender;
  if (font.height < 1 || font.height > 256) {
    fail(o.ttf + ": line height " + std::to_string(font.height) + " is outside 1..256");
  }

  for (unsigned char c : o.chars) {
    const FT_UInt index = FT_Get_Char_Index(face, c);
    // Index 0 is the font's "missing glyph" box, which would otherwise be drawn without complaint.
    if (index == 0) {
      fail(o.ttf + ": has no glyph for '" + std::string(1, static_cast<char>(c)) + "'");
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
      fail(o.ttf + ": cannot render '" + std::string(1, static_cast<char>(c)) + "'");
    }
    // The next FT_Load_Glyph overwrites this slot, so everything needed from it is copied within
    // this pass.
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) {
      fail(o.ttf + ": '" + std::string(1, static_cast<char>(c)) + "' did not render to grey");
    }
    archive::Glyph g;
    g.advance = px(slot->advance.x);
    // Ink left of the pen is cut off rather than shifting the glyph: the board's fonts start
    // at the pen.
    const int left = std::max(slot->bitmap_left, 0);
    // A glyph without ink, such as the space, gets a picture of width 0 and keeps only its
    // advance. Otherwise the left bearing becomes blank columns: bearing 2 and a bitmap 7 wide
    // make 9.
    const int width = bm.width > 0 ? left + static_cast<int>(bm.width) : 0;
    if (width > 255) {
      fail(o.ttf + ": '" + std::string(1, static_cast<char>(c)) + "' is " + std::to_string(width) +
           " pixels wide, more than a glyph record holds");
    }
    g.picture.width = width;
    g.picture.height = font.height;
    // The picture starts as white with zero coverage, and the loop below changes only the
    // coverage, so soft edges do not pick up a dark fringe.
    g.picture.pixels.assign(static_cast<size_t>(width) * font.height,
                            archive::abgr(0, 255, 255, 255));
    // bitmap_top counts rows upwards from the baseline. With an ascender of 15 and a bitmap_top of
    // 11, the ink starts in row 4, which puts every glyph's baseline at the same height.
    const int top = ascender - slot->bitmap_top;
    for (int row = 0; row < static_cast<int>(bm.rows); ++row) {
      const int y = top + row;
      if (y < 0 || y >= font.height) {
        continue;  // the rare accent that reaches beyond the line is clipped
      }
      for (int col = 0; col < static_cast<int>(bm.width); ++col) {
        // This uses the unclamped bearing, so at -1 the first bitmap column is skipped and the
        // second lands at x = 0.
        const int x = slot->bitmap_left + col;
        if (x < 0) {
          continue;
        }
        // Rows are pitch bytes apart, which can be more than the bitmap's width.
        const uint8_t cov = bm.buffer[row * bm.pitch + col];
        g.picture.pixels[static_cast<size_t>(y) * width + x] = archive::abgr(cov, 255, 255, 255);
      }
    }
    font.glyphs[c] = std::move(g);
  }

  if (o.tabular) {
    const int digit = font.glyphs['0']->advance;
    for (char d = '1'; d <= '9'; ++d) {
      if (font.glyphs[static_cast<unsigned char>(d)]->advance != digit) {
        fail(o.ttf + ": the digits differ in width ('0' " + std::to_string(digit) + ", '" + d +
             "' " + std::to_string(font.glyphs[static_cast<unsigned char>(d)]->advance) +
             "), so numbers cannot line up");
      }
    }
    // Only the advance changes; the space's picture stays as it was rendered.
    font.glyphs[' ']->advance = digit;
  }
  return font;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options o = parse_args(argc, argv);
    // The whole font is built in memory before any file is opened, so a bad argument or font
    // leaves an existing OUT untouched.
    const std::vector<uint8_t> bytes = archive::serialize_font(rasterise(o));
    const std::string tmp = o.out + ".tmp";
    {
      // The inner block closes the stream before the rename below.
      std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
      f.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
      // Flushing pushes the buffered bytes out now, so a full disk is noticed here and not lost in
      // the destructor.
      if (!f.flush()) {
        std::remove(tmp.c_str());
        fail(tmp + ": cannot be written");
      }
    }
    // OUT is replaced only by a completely written file; the temporary sits beside it, so the
    // rename stays in one directory.
    if (std::rename(tmp.c_str(), o.out.c_str()) != 0) {
      std::remove(tmp.c_str());
      fail(o.out + ": cannot be replaced");
    }
  } catch (const std::exception& e) {
    std::cerr << "mkfont: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
