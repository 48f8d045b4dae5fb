// Bitmap fonts as stored in the archive: one glyph picture per character, its advance width and
// one spacing added to every advance.
//
// Record layout (all integers little-endian):
//   magic     8 bytes  "FMFONT1\0"
//   spacing   int16    added to every advance
//   height    uint16   height of every glyph picture in pixels (1..256)
//   count     uint16   number of glyphs that follow (1..256)
//   per glyph:
//     code    uint8    the character (single-byte code)
//     width   uint8    picture width in pixels (0..255)
//     advance int16    pen advance in pixels, before the spacing
//     alpha   width * height bytes, row-major: coverage 0..255 of a white glyph
// Nothing may follow the last glyph, and a code may appear only once.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/image.h"

namespace archive {

struct Glyph {
  int advance = 0;
  Image picture;  // white, with the coverage as alpha
};

struct BitmapFont {
  int spacing = 0;
  int height = 0;
  std::array<std::optional<Glyph>, 256> glyphs;

  const Glyph* glyph(unsigned char c) const { return glyphs[c] ? &*glyphs[c] : nullptr; }
};

// Parses a font record. On failure returns nothing and says why in `error`.
std::optional<BitmapFont> parse_font(std::span<const uint8_t> data, std::string& error);

// Writes a font in the record layout above (glyphs in code order).
std::vector<uint8_t> serialize_font(const BitmapFont& font);

}  // namespace archive
