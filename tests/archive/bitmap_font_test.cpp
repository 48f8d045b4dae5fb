// Tests of the bitmap font record: a round trip, and damaged records refused with a reason.
#include "archive/bitmap_font.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace archive {
namespace {

using ::testing::HasSubstr;

// A small font with glyphs of different widths, a negative spacing, an empty-picture space and
// codes at both ends of the byte range, so every field and boundary is exercised.
BitmapFont sample_font() {
  // The glyph widths 1 + 0 + 2 + 4 + 3 times height 3 give 30 pixels, so the written record is 64
  // bytes: a 14-byte header, five 4-byte glyph headers and 30 coverage bytes.
  // UnwritableFontsAreRejected edits glyphs '5' and 'A' in place, so both must stay in the font.
  BitmapFont font;
  font.spacing = -2;
  font.height = 3;
  struct G {
    unsigned char code;
    int width;
    int advance;
  };
  // An advance of 300 needs a second byte (2C 01) and -3 needs its sign kept (FD FF), so a reader
  // that took one byte or lost the sign would fail the round trip.
  const G glyphs[] = {{0, 1, 1}, {' ', 0, 7}, {'5', 2, 12}, {'A', 4, -3}, {255, 3, 300}};
  int next = 1;
  for (const G& g : glyphs) {
    Glyph glyph;
    glyph.advance = g.advance;
    glyph.picture.width = g.width;
    glyph.picture.height = font.height;
    for (int i = 0; i < g.width * font.height; ++i) {
      // 37 is odd, so the products do not repeat modulo 256 within 256 steps: 37, 74, 111 and, at
      // the seventh pixel, 259 % 256 = 3. The counter runs on from glyph to glyph, so all 30
      // alphas differ and a swapped or shifted pixel shows. The colour stays white because the
      // record keeps only the alpha.
      glyph.picture.pixels.push_back(abgr(static_cast<uint8_t>(next * 37 % 256), 255, 255, 255));
      ++next;
    }
    font.glyphs[g.code] = glyph;
  }
  return font;
}

// Little-endian helpers to build records by hand, independent of serialize_font.
void put16(std::vector<uint8_t>& out, int v) {
  // Masking byte by byte writes a negative value in two's complement, so -2 becomes FE FF. Bits
  // above the low 16 are dropped.
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// The count is written as given and not tied to the glyphs appended later, so a test can make the
// two disagree.
std::vector<uint8_t> header(int spacing, int height, int count) {
  std::vector<uint8_t> out{'F', 'M', 'F', 'O', 'N', 'T', '1', 0};
  put16(out, spacing);
  put16(out, height);
  put16(out, count);
  return out;
}

// Appends a 4-byte glyph header and width * height coverage bytes. The height is not stored with
// the glyph, so it must equal the one given to header() for the record's length to come out right.
void glyph(std::vector<uint8_t>& out, int code, int width, int advance, int height) {
  out.push_back(static_cast<uint8_t>(code));
  out.push_back(static_cast<uint8_t>(width));
  put16(out, advance);
  out.insert(out.end(), static_cast<size_t>(width * height), 0x80);
}

TEST(BitmapFont, RoundTripKeepsEveryField) {
  const BitmapFont font = sample_font();
  const std::vector<uint8_t> bytes = serialize_font(font);
  std::string error;
  const auto back = parse_font(bytes, error);
  ASSERT_TRUE(back) << "a freshly written record must parse: " << error;
  EXPECT_EQ(back->spacing, font.spacing) << "the spacing must survive, sign included";
  EXPECT_EQ(back->height, font.height) << "the height must survive";
  // All 256 codes are compared, not just the five in use, so a glyph that was never in the font is
  // noticed too.
  for (int code = 0; code < 256; ++code) {
    const auto& want = font.glyphs[code];
    const auto& got = back->glyphs[code];
    // This must stop the test on a mismatch, because the lines below dereference both optionals.
    ASSERT_EQ(got.has_value(), want.has_value()) << "glyph presence differs for code " << code;
    if (!want) {
      continue;
    }
    EXPECT_EQ(got->advance, want->advance) << "advance differs for code " << code;
    EXPECT_EQ(got->picture.width, want->picture.width) << "width differs for code " << code;
    EXPECT_EQ(got->picture.height, font.height) << "every glyph is as tall as the font";
    EXPECT_EQ(got->picture.pixels, want->picture.pixels)
        << "pictures differ for code " << code << " (white with the coverage as alpha)";
  }
}

TEST(BitmapFont, ParsedPictureIsWhiteWithCoverageAsAlpha) {
  std::vector<uint8_t> rec = header(1, 2, 1);
  // Code '7', width 2, advance 9 as the bytes 9 and 0, then 2 x 2 = 4 coverage bytes that include
  // both ends of the alpha range.
  rec.insert(rec.end(), {'7', 2, 9, 0, 0, 10, 200, 255});
  std::string error;
  const auto font = parse_font(rec, error);
  ASSERT_TRUE(font) << error;
  ASSERT_NE(font->glyph('7'), nullptr) << "the one glyph must be found by its code";
  const Image& pic = font->glyph('7')->picture;
  const std::vector<uint32_t> want{abgr(0, 255, 255, 255), abgr(10, 255, 255, 255),
                                   abgr(200, 255, 255, 255), abgr(255, 255, 255, 255)};
  EXPECT_EQ(pic.pixels, want) << "coverage bytes become the alpha of white pixels, row-major";
  EXPECT_EQ(font->glyph('8'), nullptr) << "a code without a glyph gives none";
  EXPECT_EQ(font->spacing, 1);
  EXPECT_EQ(font->glyph('7')->advance, 9);
}

TEST(BitmapFont, SerializedLayoutIsLittleEndianInCodeOrder) {
  BitmapFont font;
  font.spacing = -1;
  font.height = 1;
  // 'b' is set before 'a', yet the record must list 'a' first: the order follows the code, not the
  // order of assignment.
  for (unsigned char c : {'b', 'a'}) {
    Glyph g;
    g.advance = c == 'a' ? 0x0102 : 5;
    g.picture = Image{1, 1, {abgr(c, 255, 255, 255)}};
    font.glyphs[c] = g;
  }
  std::vector<uint8_t> want = header(-1, 1, 2);
  // Each glyph is its code, width, advance with the low byte first, then coverage. The advance
  // 0x0102 therefore appears as 02 01, and the coverage byte equals the code because the alpha was
  // set from c.
  want.insert(want.end(), {'a', 1, 0x02, 0x01, 'a', 'b', 1, 5, 0, 'b'});
  EXPECT_EQ(serialize_font(font), want) << "header, then glyphs sorted by code";
}

TEST(BitmapFont, DamagedRecordsAreRefusedWithTheReason) {
  struct Case {
    const char* what;
    std::function<std::vector<uint8_t>()> make;
    const char* message;
  };
  // The expected messages number glyphs from 0 and print codes in decimal, so the second glyph is
  // glyph 1 and '0' is code 48.
  const std::vector<Case> cases{
      {"empty", [] { return std::vector<uint8_t>{}; }, "shorter than its 14-byte header"},
      {"cut in the header",
       [] {
         auto r = header(0, 2, 1);
         r.resize(13);
         return r;
       },
       "13 bytes, shorter than its 14-byte header"},
      {"wrong magic",
       [] {
         auto r = header(0, 2, 1);
         // Changes the digit in the magic and leaves the rest of the record whole, so nothing else
         // can cause the refusal.
         r[6] = '2';
         glyph(r, 'a', 1, 1, 2);
         return r;
       },
       "magic"},
      {"height 0",
       [] {
         auto r = header(0, 0, 1);
         glyph(r, 'a', 1, 1, 0);
         return r;
       },
       "height 0 is outside 1..256"},
      {"height 257",
       [] {
         auto r = header(0, 257, 1);
         glyph(r, 'a', 1, 1, 257);
         return r;
       },
       "height 257 is outside 1..256"},
      {"no glyphs", [] { return header(0, 2, 0); }, "glyph count 0 is outside 1..256"},
      {"too many glyphs",
       [] {
         // One byte can hold only 256 different codes, so the record has 256 glyphs and claims
         // 257. The count's range has to be checked before the glyphs are walked, or the message
         // would be about a missing glyph.
         auto r = header(0, 1, 257);
         for (int c = 0; c < 256; ++c) {
           glyph(r, c, 1, 1, 1);
         }
         return r;
       },
       "glyph count 257 is outside 1..256"},
      {"fewer glyphs than counted",
       [] {
         auto r = header(0, 2, 3);
         glyph(r, 'a', 1, 1, 2);
         glyph(r, 'b', 1, 1, 2);
         return r;
       },
       "glyph 2 of 3 starts past the end"},
      {"glyph header cut",
       [] {
         auto r = header(0, 2, 2);
         glyph(r, 'a', 1, 1, 2);
         // Three bytes of a 4-byte glyph header: the glyph has begun, but its advance is cut in
         // half.
         r.insert(r.end(), {'b', 1, 0});
         return r;
       },
       "glyph 1 of 2 starts past the end"},
      {"picture cut",
       [] {
         auto r = header(0, 5, 13);
         for (int c = 43; c < 55; ++c) {
           glyph(r, c, 1, 1, 5);
         }
         // The loop wrote glyphs 0 to 11 with codes 43 to 54, so this is glyph 12. Its picture
         // needs 3 x 5 = 15 bytes and pop_back leaves 14.
         glyph(r, 55, 3, 4, 5);
         r.pop_back();
         return r;
       },
       "glyph 12 (code 55) runs past the end of the record"},
      {"duplicate code",
       [] {
         auto r = header(0, 2, 2);
         glyph(r, '0', 1, 1, 2);
         // The second '0' has another width, so the repeat must be recognised by the code alone.
         glyph(r, '0', 2, 1, 2);
         return r;
       },
       "glyph 1 (code 48) repeats a code"},
      {"trailing bytes",
       [] {
         auto r = header(0, 2, 1);
         glyph(r, 'a', 1, 1, 2);
         r.insert(r.end(), {1, 2, 3});
         return r;
       },
       "3 bytes follow the last glyph"},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> rec = c.make();
    std::string error;
    const auto font = parse_font(rec, error);
    EXPECT_FALSE(font) << c.what << ": a damaged record must be refused";
    EXPECT_THAT(error, HasSubstr(c.message)) << c.what << ": the reason must be given";
  }
}

TEST(BitmapFont, EveryTruncationOfAGoodRecordIsRefused) {
  const std::vector<uint8_t> bytes = serialize_font(sample_font());
  // The cuts fall inside the header, inside glyphs and exactly between two glyphs, where only the
  // count tells that something is gone.
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::string error;
    const auto font = parse_font(std::span(bytes.data(), n), error);
    EXPECT_FALSE(font) << "a record cut to " << n << " of " << bytes.size()
                       << " bytes must be refused";
    EXPECT_FALSE(error.empty()) << "a record cut to " << n << " bytes needs a reason";
  }
}

TEST(BitmapFont, UnwritableFontsAreRejected) {
  struct Case {
    const char* what;
    std::function<void(BitmapFont&)> damage;
  };
  // The 16-bit fields are signed, so they hold -32768 to 32767, and both 40000 and -40000 lie
  // outside.
  const std::vector<Case> cases{
      {"no glyphs", [](BitmapFont& f) { f.glyphs = {}; }},
      {"height 0", [](BitmapFont& f) { f.height = 0; }},
      {"spacing beyond 16 bits", [](BitmapFont& f) { f.spacing = 40000; }},
      {"picture wider than 255",
       [](BitmapFont& f) {
         // The pixel count is made to match the new width, 256 x 3, so only the width is wrong. It
         // is stored in one byte, which ends at 255.
         f.glyphs['5']->picture.width = 256;
         f.glyphs['5']->picture.pixels.assign(256 * 3, 0);
       }},
      {"picture of another height",
       [](BitmapFont& f) {
         // Four pixels fit a 2 x 2 picture, so the glyph agrees with itself and differs only from
         // the font's height of 3.
         f.glyphs['5']->picture.height = 2;
         f.glyphs['5']->picture.pixels.resize(4);
       }},
      {"pixels missing", [](BitmapFont& f) { f.glyphs['A']->picture.pixels.pop_back(); }},
      {"advance beyond 16 bits", [](BitmapFont& f) { f.glyphs['A']->advance = -40000; }},
  };
  for (const auto& c : cases) {
    // Each case damages a fresh copy, so no damage carries over to the next.
    BitmapFont font = sample_font();
    c.damage(font);
    EXPECT_THROW(serialize_font(font), std::invalid_argument)
        << c.what << ": a font the record cannot hold must not be written";
  }
}

}  // namespace
}  // namespace archive
