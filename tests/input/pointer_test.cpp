// The mouse's raw events in, the form's pointer events out: a table of event sequences.
#include "input/pointer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "screen/frame_map.h"
#include "tests/input/recorder.h"

namespace input {
namespace {

using screen::frame_pixel_at;
using screen::scale_frame;

// Pointer events with a plain "wheel-down".
struct Recorder : testing::Recorder {
  Recorder() : testing::Recorder(false) {}
};

RawEvent motion(int x, int y) {
  RawEvent e;
  e.kind = EventKind::mouse_move;
  e.x = x;
  e.y = y;
  return e;
}

RawEvent button(bool down, int which, int x, int y, int clicks = 1) {
  RawEvent e;
  e.kind = down ? EventKind::mouse_down : EventKind::mouse_up;
  e.button = which;
  e.x = x;
  e.y = y;
  e.clicks = clicks;
  return e;
}

// A wheel report of `towards` notches towards the player (negative: away).
RawEvent wheel(double towards, WheelUnit unit = WheelUnit::notch) {
  RawEvent e;
  e.kind = EventKind::wheel;
  e.wheel = towards;
  e.unit = unit;
  return e;
}

constexpr int L = kButtonLeft, R = kButtonRight, M = kButtonMiddle;
constexpr int kSide1 = 4, kSide2 = 5;  // a mouse's side buttons

// The form's events that a translator raises for `in`.
std::vector<std::string> translate(const std::vector<RawEvent>& in) {
  Recorder r;
  PointerTranslator t(r);
  for (const RawEvent& e : in) {
    t.handle(e);
  }
  return r.calls;
}

TEST(PointerTranslation, EventSequences) {
  struct Case {
    const char* what;
    std::vector<RawEvent> in;
    std::vector<std::string> out;
  };
  const std::vector<Case> cases = {
      {"moves inside arrive, moves outside do not",
       {motion(10, 20), motion(-5, 20), motion(400, 10), motion(399, 599)},
       {"move 10,20", "move 399,599"}},
      {"a left drag keeps moves and the release coming outside",
       {button(true, L, 300, 570), motion(-30, 700), button(false, L, -30, 700), motion(-31, 700)},
       {"capture", "down 300,570", "move -30,700", "release", "up -30,700"}},
      {"a right drag does not extend the area",
       {button(true, R, 300, 570), motion(-30, 700), button(false, R, -30, 700)},
       {"down 300,570"}},
      {"left, right and middle press; side buttons raise nothing",
       {button(true, M, 1, 1), button(true, kSide1, 1, 1), button(true, kSide2, 1, 1),
        button(false, M, 1, 1), button(true, R, 2, 2), button(false, R, 2, 2)},
       {"down 1,1", "up 1,1", "down 2,2", "up 2,2"}},
      {"a left double press raises down, up, double-click, down, up",
       {button(true, L, 300, 570, 1), button(false, L, 300, 570, 1), button(true, L, 300, 570, 2),
        button(false, L, 300, 570, 2)},
       {"capture", "down 300,570", "release", "up 300,570", "dbl", "capture", "down 300,570",
        "release", "up 300,570"}},
      {"a third press of a series is an ordinary press, the fourth a double-click again",
       {button(true, L, 5, 5, 3), button(false, L, 5, 5, 3), button(true, L, 5, 5, 4)},
       {"capture", "down 5,5", "release", "up 5,5", "dbl", "capture", "down 5,5"}},
      {"right and middle double presses raise no double-click",
       {button(true, R, 5, 5, 1), button(true, R, 5, 5, 2), button(true, M, 5, 5, 2)},
       {"down 5,5", "down 5,5", "down 5,5"}},
      {"presses outside the client area reach nothing",
       {button(true, L, -1, 5), button(true, R, 5, 600)},
       {}},
      {"one notch towards the player is one wheel-down", {wheel(1)}, {"wheel-down"}},
      {"two notches in one report raise two", {wheel(2)}, {"wheel-down", "wheel-down"}},
      {"away from the player raises wheel-up", {wheel(-1)}, {"wheel-up"}},
      {"a third of a notch three times is one notch",
       {wheel(1.0f / 3), wheel(1.0f / 3), wheel(1.0f / 3)},
       {"wheel-down"}},
      {"up and down cancel in the running total", {wheel(-0.5f), wheel(0.5f), wheel(0.5f)}, {}},
      {"the wheel acts wherever the pointer is", {motion(-50, -50), wheel(1)}, {"wheel-down"}},
      {"an absurd report counts as a thousand notches at most",
       {wheel(1e30f)},
       std::vector<std::string>(1000, "wheel-down")},
      {"not a number turns nothing", {wheel(std::nan(""))}, {}},
      {"notches a page has counted are not the mouse's", {wheel(3, WheelUnit::counted)}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(translate(c.in), c.out) << c.what;
  }
}

// The window system clamps events from a right or middle drag outside the window to the border
// pixels; there the translator asks where the pointer really is.
TEST(PointerTranslation, BorderPositionsAreCheckedWithTheProbe) {
  struct Case {
    const char* what;
    bool really_inside;
    std::vector<RawEvent> in;
    std::vector<std::string> out;
  };
  const std::vector<Case> cases = {
      {"a right drag clamped to the border while the pointer is outside",
       false,
       {button(true, R, 300, 570), motion(0, 599), button(false, R, 0, 599)},
       {"down 300,570"}},
      {"the pointer really on the border pixels",
       true,
       {motion(0, 599), button(true, M, 399, 0), button(false, M, 399, 0)},
       {"move 0,599", "down 399,0", "up 399,0"}},
      {"a left drag outside is captured: its moves and release come wherever they are",
       false,
       {button(true, L, 300, 570), motion(0, 599), button(false, L, 0, 599)},
       {"capture", "down 300,570", "move 0,599", "release", "up 0,599"}},
  };
  for (const Case& c : cases) {
    Recorder r;
    PointerTranslator t(r);
    t.set_border_probe([&] { return c.really_inside; });
    for (const RawEvent& e : c.in) {
      t.handle(e);
    }
    EXPECT_EQ(r.calls, c.out) << c.what;
  }
}

TEST(PointerTranslation, ScaledWindowMapsBackToBoardPixels) {
  Recorder r;
  PointerTranslator t(r);
  t.set_window_size(800, 1200);  // the window shows the board at twice its size
  t.handle(motion(600, 1140));
  t.handle(button(true, R, 798, 1198));
  t.handle(motion(800, 10));
  EXPECT_EQ(r.calls, (std::vector<std::string>{"move 300,570", "down 399,599"}))
      << "positions must come back in board pixels, and the client area is the board";
}

// At every scale Windows offers, the pointer over any window pixel comes back as the board
// pixel the scaled frame shows there: a frame whose every pixel holds its own position is
// scaled into the window as the game presents it, and a move to each window pixel of whole
// rows and columns must name the pixel shown under it.
TEST(PointerTranslation, EveryWindowPixelMapsToTheBoardPixelShownThere) {
  constexpr int kW = 400, kH = 600;
  std::vector<uint32_t> frame(kW * kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      frame[static_cast<std::size_t>(y * kW + x)] = static_cast<uint32_t>(y << 16 | x);
    }
  }
  for (const int dpi : {96, 120, 144, 168, 192, 216}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    const int w = kW * dpi / 96, h = kH * dpi / 96;
    std::vector<uint32_t> shown;
    scale_frame(frame.data(), kW, kH, w, h, shown);
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
        << "the scaled frame fills the window";
    Recorder r;
    PointerTranslator t(r);
    t.set_window_size(w, h);
    int misses = 0;
    std::string first_miss;
    auto check = [&](int x, int y) {
      r.calls.clear();
      t.handle(motion(x, y));
      const uint32_t p = shown[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                               static_cast<std::size_t>(x)];
      const std::string want = "move " + std::to_string(p & 0xFFFF) + "," + std::to_string(p >> 16);
      const std::string got = r.calls.empty() ? "nothing" : r.calls.front();
      if (got != want && misses++ == 0) {
        first_miss = "window pixel (" + std::to_string(x) + "," + std::to_string(y) +
                     ") shows board pixel " + want.substr(5) + " but the pointer maps to " + got;
      }
    };
    for (const int y : {0, 1, h / 3, h / 2, h - 2, h - 1}) {
      for (int x = 0; x < w; ++x) {
        check(x, y);
      }
    }
    for (const int x : {0, 1, w / 3, w / 2, w - 2, w - 1}) {
      for (int y = 0; y < h; ++y) {
        check(x, y);
      }
    }
    EXPECT_EQ(misses, 0) << first_miss;
  }
}

// The press reported at 120 dots an inch: window pixel (431, 649) shows slot 8's first column
// inside its bet button, board (345, 519), and must act there.
TEST(PointerTranslation, SlotEightAt125PercentIsFoundWhereItIsShown) {
  Recorder r;
  PointerTranslator t(r);
  t.set_window_size(500, 750);
  t.handle(button(true, R, 431, 649));
  EXPECT_EQ(r.calls, (std::vector<std::string>{"down 345,519"}))
      << "the press must land on the board pixel drawn under the pointer";
}

}  // namespace
}  // namespace input
