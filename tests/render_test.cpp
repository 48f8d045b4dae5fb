// The board drawing on composed frames: meters, bets, lamp and indicator positions, lit buttons
// at the region bounds. Small plain pictures make every position exact.
#include "board/render.h"

#include <gtest/gtest.h>

#include "machine/state.h"

namespace board {
namespace {

// The pictures differ in colour from one another, so reading a single pixel tells which of them
// the drawing put there.
constexpr uint32_t kBoard = 0xFF000000;  // black, so lightened pictures keep their colour
constexpr uint32_t kLamp = 0xFFF0F0F0;
constexpr uint32_t kOdds = 0xFF00F000;
constexpr uint32_t kDouble = 0xFFF00000;
constexpr uint32_t kStart = 0xFF0000A0;
constexpr uint32_t kBig = 0xFF00A000;
constexpr uint32_t kSmall = 0xFFA00000;

// Casting w first makes the product a size_t. A width of 0 gives an empty pixel vector, which the
// space glyph uses to advance without drawing.
Image solid(int w, int h, uint32_t p) { return Image{w, h, std::vector<uint32_t>(size_t(w) * h, p)}; }

class RenderTest : public ::testing::Test {
 protected:
  RenderTest() {
    // Every glyph is one pixel; digits and the space advance by 3, so the n-th character of a
    // text at x sits at x + 3n.
    font_.spacing = 1;
    font_.height = 1;
    for (char c = '0'; c <= '9'; ++c) {
      font_.glyphs[static_cast<unsigned char>(c)] = Glyph{2, solid(1, 1, kWhite)};
    }
    font_.glyphs[' '] = Glyph{2, solid(0, 1, 0)};
    // BoardArt takes the addresses of the fixture's own members, so the art is usable as long as
    // the fixture lives. The members are already constructed when this body runs.
    art_ = BoardArt{&background_, &lamp_, &odds_, &double_, &start_, &big_, &small_, &font_};
    machine::set_start_values(s_);
  }

  uint32_t at(int x, int y) {
    canvas_.clear(0);
    AsphyreDevice1Render(canvas_, art_, s_);
    return canvas_.pixel(x, y);
  }

  Image background_ = solid(kFrameWidth, kFrameHeight, kBoard);
  // The sizes feed the pixel counts in LampAndIndicatorPositions: a lit lamp covers 3 x 3 = 9
  // pixels, the other lights 2 x 2 = 4.
  Image lamp_ = solid(3, 3, kLamp), odds_ = solid(2, 2, kOdds), double_ = solid(2, 2, kDouble);
  Image start_ = solid(2, 2, kStart), big_ = solid(2, 2, kBig), small_ = solid(2, 2, kSmall);
  BitmapFont font_;
  BoardArt art_;
  machine::MachineState s_;
  Canvas canvas_;
};

TEST_F(RenderTest, FirstFrameShowsStartMetersAndNothingLit) {
  canvas_.clear(0);
  AsphyreDevice1Render(canvas_, art_, s_);
  // "  5000" at (232, 56): digits at 238, 241, 244, 247.
  for (int x : {238, 241, 244, 247}) {
    EXPECT_EQ(canvas_.pixel(x, 56), kTextColour) << "credit digit expected at x " << x;
  }
  // 232 and 235 are the two leading spaces; 250 = 232 + 3 * 6 is where a seventh character would
  // stand, which a six-character text must leave empty.
  for (int x : {232, 235, 250}) {
    EXPECT_EQ(canvas_.pixel(x, 56), kBoard) << "credit meter has no digit at x " << x;
  }
  // "     0" at (66, 56): the digit at 81.
  EXPECT_EQ(canvas_.pixel(81, 56), kTextColour) << "win meter 0 belongs behind five spaces";
  EXPECT_EQ(canvas_.pixel(66, 56), kBoard);
  // " 0" for each bet, at x + 3.
  for (int x : bet_text_x) {
    EXPECT_EQ(canvas_.pixel(x + 3, bet_text_y), kTextColour) << "bet 0 expected at x " << x + 3;
    EXPECT_EQ(canvas_.pixel(x, bet_text_y), kBoard) << "bet has a leading space at x " << x;
  }
  for (const Point& p : lamp_table) {
    EXPECT_EQ(canvas_.pixel(p.x, p.y), kBoard) << "no lamp is lit before the first run";
  }
  for (int x : {74, 121, 167, 215, 261, 309}) {
    EXPECT_EQ(canvas_.pixel(x, odds_y), kBoard) << "no odds indicator before the first run";
  }
  // These are the corners that the two double-up positions light later in
  // LampAndIndicatorPositions; with bigsmall_pos still at rest both must show plain board.
  EXPECT_EQ(canvas_.pixel(123, 285), kBoard);
  EXPECT_EQ(canvas_.pixel(244, 285), kBoard);
  EXPECT_EQ(canvas_.pixel(265, 555), kBoard) << "pointer at (0, 0) lights no button";
}

// Both values are one digit wider than their padded fields. The text must then grow to the right
// from the same x: 1234567 fills 232, 235 and so on to 250, and 104 fills 112, 115 and 118.
TEST_F(RenderTest, WideNumbersKeepEveryDigitFromTheSameStart) {
  s_.credits = 1234567;
  s_.bets[2] = 104;
  canvas_.clear(0);
  AsphyreDevice1Render(canvas_, art_, s_);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(canvas_.pixel(232 + 3 * i, 56), kTextColour) << "credit digit " << i << " missing";
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(canvas_.pixel(112 + 3 * i, 523), kTextColour) << "bet 104 digit " << i << " missing";
  }
}

// Each case sets one of the three inputs and leaves the others at 0, which means unlit. The whole
// frame is then scanned, so a light drawn at a wrong place is caught as well as a missing one.
TEST_F(RenderTest, LampAndIndicatorPositions) {
  struct Case {
    const char* what;
    int lamp, phase, bigsmall;
    std::vector<Point> lit;
  };
  const Case cases[] = {
      {"lamp 16", 16, 0, 0, {{20, 398}}},
      {"lamp 24", 24, 0, 0, {{122, 90}}},
      {"lamp 1", 1, 0, 0, {{174, 90}}},
      {"odds phase 1", 0, 1, 0, {{74, 454}, {309, 454}}},
      {"odds phase 2", 0, 2, 0, {{121, 454}, {261, 454}}},
      {"odds phase 3", 0, 3, 0, {{167, 454}, {215, 454}}},
      {"double-up position 1", 0, 0, 1, {{123, 285}}},
      {"double-up position 2", 0, 0, 2, {{244, 285}}},
  };
  for (const Case& c : cases) {
    s_.lamp_pos = c.lamp;
    s_.odds_phase_a = s_.odds_phase_b = c.phase;
    s_.bigsmall_pos = c.bigsmall;
    canvas_.clear(0);
    AsphyreDevice1Render(canvas_, art_, s_);
    int lit_pixels = 0;
    for (int y = 0; y < kFrameHeight; ++y) {
      for (int x = 0; x < kFrameWidth; ++x) {
        const uint32_t p = canvas_.pixel(x, y);
        lit_pixels += p == kLamp || p == kOdds || p == kDouble;
      }
    }
    int expected = 0;
    for (const Point& p : c.lit) {
      // The one non-zero input of the case decides which picture's colour belongs at the corner.
      const uint32_t want = c.lamp ? kLamp : c.phase ? kOdds : kDouble;
      EXPECT_EQ(canvas_.pixel(p.x, p.y), want) << c.what << ": nothing lit at its corner";
      expected += c.lamp ? 9 : 4;
    }
    // Equal totals also prove that whole pictures were drawn: odds phase 1 lights two indicators,
    // so 2 * 4 = 8 pixels are expected.
    EXPECT_EQ(lit_pixels, expected) << c.what << ": lit pixels elsewhere too";
  }
}

TEST_F(RenderTest, LitButtonsFollowTheStrictRegionBounds) {
  struct Case {
    int x, y;
    uint32_t start, big, small;
  };
  // The points come in pairs on either side of a bound. The start light needs x from 268 to 373
  // and still burns at y 587, while the big light is already off at 587 and burns at 586.
  const Case cases[] = {
      {267, 570, kBoard, kBoard, kBoard}, {268, 570, kStart, kBoard, kBoard},
      {373, 570, kStart, kBoard, kBoard}, {374, 570, kBoard, kBoard, kBoard},
      {300, 587, kStart, kBoard, kBoard}, {300, 588, kBoard, kBoard, kBoard},
      {300, 555, kBoard, kBoard, kBoard}, {50, 587, kBoard, kBoard, kBoard},
      {50, 586, kBoard, kBig, kBoard},    {24, 570, kBoard, kBoard, kBoard},
      {25, 570, kBoard, kBig, kBoard},    {143, 570, kBoard, kBoard, kSmall},
      {144, 570, kBoard, kBoard, kBoard}, {30, 520, kBoard, kBoard, kBoard},
  };
  for (const Case& c : cases) {
    s_.mouse_x = c.x;
    s_.mouse_y = c.y;
    canvas_.clear(0);
    AsphyreDevice1Render(canvas_, art_, s_);
    // The three probes are fixed corners of the button lights and do not move with the pointer; a
    // probe showing kBoard means that light was not drawn.
    EXPECT_EQ(canvas_.pixel(265, 555), c.start) << "start light with pointer at " << c.x << "," << c.y;
    EXPECT_EQ(canvas_.pixel(24, 559), c.big) << "big light with pointer at " << c.x << "," << c.y;
    EXPECT_EQ(canvas_.pixel(89, 559), c.small) << "small light with pointer at " << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace board
