// The board drawing on composed frames: meters, bets, lamp and indicator positions, lit buttons
// at the region bounds. Small plain pictures make every position exact.
#include "draw/render.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "archive/assets.h"
#include "draw/board_art.h"
#include "machine/state.h"

namespace draw {
namespace {

// Draws whole board frames into a canvas and reads single pixels back, so that each position is
// checked exactly. The fixture tests use made-up pictures of one colour each, so a pixel's value
// tells which picture was drawn there; they change the machine state, clear the canvas, render,
// then compare. The artwork tests at the end load the built archive instead. They draw text over
// the real background and compare it with a bare copy, so the pixels that differ are the text.
constexpr uint32_t kBoard = 0xFF000000;  // black, so lightened pictures keep their colour
constexpr uint32_t kLamp = 0xFFF0F0F0;
constexpr uint32_t kOdds = 0xFF00F000;
constexpr uint32_t kDouble = 0xFFF00000;
constexpr uint32_t kStart = 0xFF0000A0;
constexpr uint32_t kBig = 0xFF00A000;
constexpr uint32_t kSmall = 0xFFA00000;

// The width is widened to size_t before the multiplication, so the product is not computed in int.
// A width of 0 gives an empty pixel list, which the font's space uses.
archive::Image solid(int w, int h, uint32_t p) {
  return archive::Image{w, h, std::vector<uint32_t>(size_t(w) * h, p)};
}

// GoogleTest builds a new fixture for each test, so changes to the state or the artwork never
// reach the next one. The artwork holds pointers to the fixture's own pictures and font, which
// live as long as it does.
class RenderTest : public ::testing::Test {
 protected:
  RenderTest() {
    // Every glyph is one pixel; digits and the space advance by 3, so the n-th character of a
    // text at x sits at x + 3n.
    font_.spacing = 1;
    font_.height = 1;
    for (char c = '0'; c <= '9'; ++c) {
      // A width of 2 and the font's spacing of 1 make the step of 3 that the expected positions
      // count on.
      font_.glyphs[static_cast<unsigned char>(c)] = archive::Glyph{2, solid(1, 1, kWhite)};
    }
    // The space advances like a digit but has no pixels, so padding shows up as untouched
    // background.
    font_.glyphs[' '] = archive::Glyph{2, solid(0, 1, 0)};
    // The words' font is not given here; the test of the credit label sets it for each of its
    // cases.
    art_ = BoardArt{&background_, &lamp_, &odds_, &double_, &start_, &big_, &small_, &font_};
    machine::set_start_values(s_);
  }

  uint32_t at(int x, int y) {
    canvas_.clear(0);
    AsphyreDevice1Render(canvas_, art_, s_);
    return canvas_.pixel(x, y);
  }

  archive::Image background_ = solid(kFrameWidth, kFrameHeight, kBoard);
  archive::Image lamp_ = solid(3, 3, kLamp), odds_ = solid(2, 2, kOdds),
                 double_ = solid(2, 2, kDouble);
  archive::Image start_ = solid(2, 2, kStart), big_ = solid(2, 2, kBig),
                 small_ = solid(2, 2, kSmall);
  archive::BitmapFont font_;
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
  // 232 and 235 are the two padding spaces; 250 is 232 + 6 * 3, one step past the last of the six
  // characters.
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
  // Reading one corner per lamp is enough, since a lamp picture drawn there would cover its
  // corner.
  for (const Point& p : lamp_table) {
    EXPECT_EQ(canvas_.pixel(p.x, p.y), kBoard) << "no lamp is lit before the first run";
  }
  // These are the three mirrored pairs that phases 1 to 3 light: 74 and 309, 121 and 261, 167 and
  // 215.
  for (int x : {74, 121, 167, 215, 261, 309}) {
    EXPECT_EQ(canvas_.pixel(x, odds_y), kBoard) << "no odds indicator before the first run";
  }
  EXPECT_EQ(canvas_.pixel(123, 285), kBoard);
  EXPECT_EQ(canvas_.pixel(244, 285), kBoard);
  EXPECT_EQ(canvas_.pixel(265, 555), kBoard) << "pointer at (0, 0) lights no button";
}

// Padding only fills short numbers up and never cuts long ones. Seven digits in the six-character
// credit meter start at 232 and run on to 250, and a bet of 104 loses its leading space and starts
// at 112 itself.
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

// Each case sets one kind of light and leaves the others at 0. The corners prove that the light is
// where it belongs, and the count over the whole frame proves that nothing else is lit.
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
    // The two phases move together here, so each odds case expects two indicators, one from each
    // side.
    s_.odds_phase_a = s_.odds_phase_b = c.phase;
    s_.bigsmall_pos = c.bigsmall;
    canvas_.clear(0);
    AsphyreDevice1Render(canvas_, art_, s_);
    int lit_pixels = 0;
    for (int y = 0; y < kFrameHeight; ++y) {
      for (int x = 0; x < kFrameWidth; ++x) {
        const uint32_t p = canvas_.pixel(x, y);
        // The comparison adds 1 for a pixel in any of the three light colours; text and background
        // count as 0.
        lit_pixels += p == kLamp || p == kOdds || p == kDouble;
      }
    }
    int expected = 0;
    for (const Point& p : c.lit) {
      // The kind of light follows from whichever field is not 0, which works only while a case
      // sets a single kind.
      const uint32_t want = c.lamp ? kLamp : c.phase ? kOdds : kDouble;
      EXPECT_EQ(canvas_.pixel(p.x, p.y), want) << c.what << ": nothing lit at its corner";
      // A lamp is 3 by 3 pixels and the other lights are 2 by 2, so an odds case expects 4 + 4 =
      // 8.
      expected += c.lamp ? 9 : 4;
    }
    EXPECT_EQ(lit_pixels, expected) << c.what << ": lit pixels elsewhere too";
  }
}

// The cases step over the edges one pixel at a time. START is lit from x 268 to 373 and still at y
// 587, while BIG is lit at y 586 but no longer at 587. The lights are read at their pictures'
// corners, wherever the pointer is.
TEST_F(RenderTest, LitButtonsFollowTheStrictRegionBounds) {
  struct Case {
    int x, y;
    uint32_t start, big, small;
  };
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
    EXPECT_EQ(canvas_.pixel(265, 555), c.start)
        << "start light with pointer at " << c.x << "," << c.y;
    EXPECT_EQ(canvas_.pixel(24, 559), c.big) << "big light with pointer at " << c.x << "," << c.y;
    EXPECT_EQ(canvas_.pixel(89, 559), c.small)
        << "small light with pointer at " << c.x << "," << c.y;
  }
}

// What counts is the credits and the win together: 5 below the top with a win of 2 is 3 below, so
// the word appears just as it does for 3 below without a win.
TEST_F(RenderTest, TheCreditLabelReadsFullExactlyWhenNoStakeCanBeTaken) {
  // One pixel a letter, each 3 pixels after the last, as the digits.
  archive::BitmapFont words;
  words.spacing = 1;
  words.height = 1;
  // Three glyphs are enough for the four letters, as the L is used twice.
  for (char c : std::string_view("FUL")) {
    words.glyphs[static_cast<unsigned char>(c)] = archive::Glyph{2, solid(1, 1, kWhite)};
  }
  archive::BitmapFont lacking_l = words;
  // Without its L the font must draw nothing at all, not a cut-off "FU".
  lacking_l.glyphs['L'].reset();
  constexpr int32_t kTop = 2147483647;
  struct Case {
    const char* what;
    int32_t credits, win;
    const archive::BitmapFont* font;
    bool drawn;
  };
  const Case cases[] = {
      {"4 below the top: a credit on slot 8 still fits", kTop - 4, 0, &words, false},
      {"3 below the top", kTop - 3, 0, &words, true},
      {"the meter full", kTop, 0, &words, true},
      {"3 below the top once the win is collected", kTop - 5, 2, &words, true},
      {"a font without the L", kTop, 0, &lacking_l, false},
      {"no words' font in the archive", kTop, 0, nullptr, false},
  };
  for (const Case& c : cases) {
    s_.credits = c.credits;
    s_.win = c.win;
    art_.words = c.font;
    canvas_.clear(0);
    AsphyreDevice1Render(canvas_, art_, s_);
    int letters = 0;
    // The whole line is scanned, so letters at a wrong x are counted too; the check of the four
    // positions follows.
    for (int x = 0; x < kFrameWidth; ++x) {
      letters += canvas_.pixel(x, credit_full_word.y) == kTextColour ? 1 : 0;
    }
    EXPECT_EQ(letters, c.drawn ? 4 : 0) << c.what << ": the letters of FULL on the label's line";
    if (c.drawn) {
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(canvas_.pixel(credit_full_word.x + 3 * i, credit_full_word.y), kTextColour)
            << c.what << ": letter " << i << " of FULL";
      }
    }
  }
}

}  // namespace
}  // namespace draw

namespace draw {
namespace {

// The board's own artwork and font: the largest values each field can hold (meters of ten
// digits, bets of three) are written inside their dark digit windows, with a pixel of the
// window all round, never over a frame, a picture or a label.
TEST(BoardArtwork, TheLargestNumbersFitTheirWindows) {
  std::string error;
  const std::optional<archive::Assets> assets =
      archive::load_assets(FM_BUILD_DIR "/res.asdb", error);
  ASSERT_TRUE(assets) << error;
  const std::optional<BoardArt> art = find_board_art(*assets);
  ASSERT_TRUE(art) << archive::check_board_needs(*assets);
  Canvas bare;
  bare.clear(0);
  bare.draw(*art->background, 0, 0, Effect::opaque);
  const uint32_t* bg = bare.pixels();
  // There is no range check here, so callers must pass a point inside the frame.
  auto under = [&](int x, int y) { return bg[size_t(y) * kFrameWidth + size_t(x)]; };

  struct Field {
    std::string what;
    std::string text;
    Point at;
  };
  std::vector<Field> fields = {
      {"credit meter", pad_number(2147483647, 6), credit_meter},
      {"win meter", pad_number(2147483647, 6), win_meter},
  };
  for (int k = 0; k < machine::kSlots; ++k) {
    fields.push_back({"bet of slot " + std::to_string(k + 1), pad_number(197, 2),
                      Point{bet_text_x[k], bet_text_y}});
  }
  for (const Field& f : fields) {
    // A new canvas for each field keeps the text of earlier fields from counting as ink.
    Canvas canvas;
    canvas.clear(0);
    canvas.draw(*art->background, 0, 0, Effect::opaque);
    canvas.draw_text(*art->font, f.text, f.at.x, f.at.y, kTextColour);
    // The text's pixels, and the window's colour: the background most of them lie on.
    std::vector<Point> ink;
    std::map<uint32_t, int> beneath;
    for (int y = 0; y < kFrameHeight; ++y) {
      for (int x = 0; x < kFrameWidth; ++x) {
        if (canvas.pixel(x, y) != under(x, y)) {
          ink.push_back({x, y});
          ++beneath[under(x, y)];
        }
      }
    }
    ASSERT_FALSE(ink.empty()) << f.what << ": no text was drawn";
    uint32_t window = 0;
    int most = 0;
    // The window is the most frequent colour under the ink. On a tie the lower colour value wins,
    // as the map is sorted and only a larger count replaces the choice.
    for (auto [colour, n] : beneath) {
      if (n > most) {
        window = colour;
        most = n;
      }
    }
    // Each mask tests the top three bits of one channel, so red, green and blue must all be below
    // 32: 0xFF1F1F1F passes, 0xFF200000 does not.
    const bool dark = (window & 0xE0) == 0 && (window & 0xE000) == 0 && (window & 0xE00000) == 0;
    EXPECT_TRUE(dark) << f.what << ": the digits stand mostly on " << std::hex << window
                      << ", not on a dark digit window";
    int outside = 0;
    std::string first;
    for (const Point& p : ink) {
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int x = p.x + dx, y = p.y + dy;
          // The range checks come first, so under() is never asked for a point off the frame; such
          // a point counts as outside the window.
          const bool on_window =
              x >= 0 && y >= 0 && x < kFrameWidth && y < kFrameHeight && under(x, y) == window;
          if (!on_window) {
            // A point next to several ink pixels is counted once for each of them, so the number
            // shows how bad the overlap is, not how many places differ.
            if (outside++ == 0) {
              first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
          }
        }
      }
    }
    EXPECT_EQ(outside, 0) << f.what << " \"" << f.text << "\" at (" << f.at.x << ", " << f.at.y
                          << "): " << outside << " text pixels (or their one-pixel margin) lie "
                          << "outside the digit window, the first at " << first;
  }
}

// The board's own artwork and words' font: "FULL" stands after the credit meter's label on the
// plain background, a pixel of it all round, touching neither the label, the title nor the meter.
TEST(BoardArtwork, TheFullWordStandsClearOfTheLabelAndTheMeter) {
  std::string error;
  const std::optional<archive::Assets> assets =
      archive::load_assets(FM_BUILD_DIR "/res.asdb", error);
  ASSERT_TRUE(assets) << error;
  const std::optional<BoardArt> art = find_board_art(*assets);
  // The words' font may be missing from the artwork, so it is checked before it is used below.
  ASSERT_TRUE(art && art->words) << "the board's archive has the words' font";
  Canvas bare;
  bare.clear(0);
  bare.draw(*art->background, 0, 0, Effect::opaque);
  Canvas canvas;
  canvas.clear(0);
  canvas.draw(*art->background, 0, 0, Effect::opaque);
  canvas.draw_text(*art->words, kCreditFullWord, credit_full_word.x, credit_full_word.y,
                   kTextColour);
  std::set<uint32_t> beneath;  // the background under the word and its one-pixel margin
  int ink = 0;
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x) {
      if (canvas.pixel(x, y) == bare.pixel(x, y)) {
        continue;
      }
      ++ink;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          beneath.insert(bare.pixel(x + dx, y + dy));
        }
      }
    }
  }
  // A few stray pixels could also lie on a single colour, so the check below means something only
  // once enough ink is there.
  EXPECT_GT(ink, 40) << "the word was drawn";
  // One differing pixel under the word or its margin adds a second colour and fails this.
  EXPECT_EQ(beneath.size(), 1u) << "the word and its margin must lie on one plain colour, not "
                                << "over the label, the title's frame or the meter";
}

}  // namespace
}  // namespace draw
