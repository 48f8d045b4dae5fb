// Reading and writing bitmap font records: every field is checked before it is trusted.
#include "archive/bitmap_font.h"

#include <cstring>
#include <stdexcept>

namespace archive {
namespace {

// Converts between a font record's bytes and a BitmapFont in memory. parse_font walks the record
// once with a single offset, testing the remaining length before each read, and gives up at the
// first fault with a message in `error`. serialize_font goes the other way and throws
// std::invalid_argument for a font the layout cannot hold. Both use the same magic and height
// limit, so a change to the layout has to be made in both.
constexpr char kMagic[8] = {'F', 'M', 'F', 'O', 'N', 'T', '1', '\0'};
constexpr size_t kHeaderSize = 8 + 2 + 2 + 2;
constexpr size_t kGlyphHeaderSize = 1 + 1 + 2;
constexpr int kMaxHeight = 256;
constexpr int kMaxGlyphs = 256;

// Reads little-endian integers from a byte span; the caller checks the length first.
uint16_t read_u16(std::span<const uint8_t> data, size_t at) {
  return static_cast<uint16_t>(data[at] | data[at + 1] << 8);
}

// Goes through the unsigned value to get the sign: bytes FE FF read as 0xFFFE, which becomes -2.
int16_t read_i16(std::span<const uint8_t> data, size_t at) {
  return static_cast<int16_t>(read_u16(data, at));
}

void put_u16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

std::string glyph_name(size_t index, int code) {
  return "glyph " + std::to_string(index) + " (code " + std::to_string(code) + ")";
}

}  // namespace

// The header is checked as a whole first, so the fixed offsets 8, 10 and 12 below are within the
// data. The font is returned only after the last byte is accounted for; no failure hands back a
// partial one.
std::optional<BitmapFont> parse_font(std::span<const uint8_t> data, std::string& error) {
  if (data.size() < kHeaderSize) {
    error = "font record is " + std::to_string(data.size()) + " bytes, shorter than its " +
            std::to_string(kHeaderSize) + "-byte header";
    return std::nullopt;
  }
  if (std::memcmp(data.data(), kMagic, sizeof kMagic) != 0) {
    error = "font record does not start with the magic \"FMFONT1\"";
    return std::nullopt;
  }
  BitmapFont font;
  font.spacing = read_i16(data, 8);
  font.height = read_u16(data, 10);
  const int count = read_u16(data, 12);
  if (font.height < 1 || font.height > kMaxHeight) {
    error = "font height " + std::to_string(font.height) + " is outside 1.." +
            std::to_string(kMaxHeight);
    return std::nullopt;
  }
  if (count < 1 || count > kMaxGlyphs) {
    error = "font glyph count " + std::to_string(count) + " is outside 1.." +
            std::to_string(kMaxGlyphs);
    return std::nullopt;
  }

  // `at` never passes data.size(): it starts at the header size already checked and grows only by
  // lengths just tested. The unsigned subtractions below therefore cannot wrap round.
  size_t at = kHeaderSize;
  for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
    if (data.size() - at < kGlyphHeaderSize) {
      error = "glyph " + std::to_string(i) + " of " + std::to_string(count) +
              " starts past the end of the record (" + std::to_string(data.size()) + " bytes)";
      return std::nullopt;
    }
    const int code = data[at];
    const int width = data[at + 1];
    const int advance = read_i16(data, at + 2);
    at += kGlyphHeaderSize;
    // A 10-pixel-wide glyph in a font 16 high takes 160 bytes. Width 0 is accepted: it takes no
    // bytes and leaves a glyph that has only an advance.
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(font.height);
    if (data.size() - at < size) {
      error = glyph_name(i, code) + " runs past the end of the record: its " +
              std::to_string(width) + "x" + std::to_string(font.height) + " picture needs " +
              std::to_string(size) + " bytes, " + std::to_string(data.size() - at) + " are left";
      return std::nullopt;
    }
    // `code` comes from one byte, so it always fits the 256-entry array. Without this test a later
    // glyph would silently replace an earlier one.
    if (font.glyphs[code]) {
      error = glyph_name(i, code) + " repeats a code that an earlier glyph already has";
      return std::nullopt;
    }
    Glyph glyph;
    glyph.advance = advance;
    glyph.picture.width = width;
    glyph.picture.height = font.height;
    glyph.picture.pixels.resize(size);
    // Coverage becomes the alpha of a white pixel: 128 gives 0x80FFFFFF.
    for (size_t p = 0; p < size; ++p) {
      glyph.picture.pixels[p] = abgr(data[at + p], 255, 255, 255);
    }
    at += size;
    font.glyphs[code] = std::move(glyph);
  }
  if (at != data.size()) {
    error = std::to_string(data.size() - at) + " bytes follow the last glyph of the font record";
    return std::nullopt;
  }
  return font;
}

std::vector<uint8_t> serialize_font(const BitmapFont& font) {
  if (font.height < 1 || font.height > kMaxHeight) {
    throw std::invalid_argument("cannot write a font of height " + std::to_string(font.height));
  }
  if (font.spacing < INT16_MIN || font.spacing > INT16_MAX) {
    throw std::invalid_argument("cannot write a font spacing of " + std::to_string(font.spacing));
  }
  // The count precedes the glyphs in the record, so it is taken in a pass of its own. It cannot
  // exceed 256, the number of slots, which is also the most parse_font accepts.
  int count = 0;
  for (const auto& g : font.glyphs) {
    count += g ? 1 : 0;
  }
  if (count == 0) {
    throw std::invalid_argument("cannot write a font without glyphs");
  }

  std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
  // The range check above makes the narrowing lossless; -2 is stored as FE FF, which read_i16
  // turns back into -2.
  put_u16(out, static_cast<uint16_t>(static_cast<int16_t>(font.spacing)));
  put_u16(out, static_cast<uint16_t>(font.height));
  put_u16(out, static_cast<uint16_t>(count));
  for (int code = 0; code < 256; ++code) {
    const auto& g = font.glyphs[code];
    if (!g) {
      continue;
    }
    const Image& pic = g->picture;
    // The record stores no pixel count, so a reader derives it from width and font height; a
    // picture of another size would shift every glyph after it.
    if (pic.width < 0 || pic.width > 255 || pic.height != font.height ||
        pic.pixels.size() != static_cast<size_t>(pic.width) * static_cast<size_t>(pic.height)) {
      throw std::invalid_argument("cannot write glyph code " + std::to_string(code) + ": its " +
                                  std::to_string(pic.width) + "x" + std::to_string(pic.height) +
                                  " picture does not fit a " + std::to_string(font.height) +
                                  "-pixel font (width 0..255, height equal to the font's)");
    }
    if (g->advance < INT16_MIN || g->advance > INT16_MAX) {
      throw std::invalid_argument("cannot write glyph code " + std::to_string(code) + ": advance " +
                                  std::to_string(g->advance) + " is out of range");
    }
    out.push_back(static_cast<uint8_t>(code));
    out.push_back(static_cast<uint8_t>(pic.width));
    put_u16(out, static_cast<uint16_t>(static_cast<int16_t>(g->advance)));
    // Only the alpha byte is kept. Any colour in the pixels is lost, and the glyph reads back as
    // white.
    for (uint32_t p : pic.pixels) {
      out.push_back(static_cast<uint8_t>(p >> 24));
    }
  }
  return out;
}

}  // namespace archive
