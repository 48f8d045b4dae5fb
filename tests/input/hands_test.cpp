// The one door of every hand: each raw event reaches its translator, in the order it came.
#include "input/hands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/input/recorder.h"

namespace input {
namespace {

using testing::Recorder;

// Feeds lists of raw events to Hands and compares the pointer calls that come out with the
// expected ones, as text and in order. The helpers build key, mouse, touch and wheel events; a
// recorder stands in for the form and also tells Hands where the pointer is.
RawEvent event(EventKind kind, int x = 0, int y = 0) {
  RawEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  return e;
}

// The sign gives the direction: positive notches turn the wheel down, negative ones up.
RawEvent counted(int notches) {
  RawEvent e = event(EventKind::wheel);
  e.unit = WheelUnit::counted;
  e.wheel = notches;
  return e;
}

RawEvent report(double amount, WheelUnit unit, uint32_t ms) {
  RawEvent e = event(EventKind::wheel);
  e.unit = unit;
  e.wheel = amount;
  e.ms = ms;
  return e;
}

TEST(Hands, EachEventReachesItsHand) {
  struct Case {
    const char* what;
    int window_w, window_h;  // 0: the board's size
    std::vector<RawEvent> in;
    std::vector<std::string> out;
  };
  RawEvent key_s = event(EventKind::key_down);
  key_s.key = 's';
  // In a window of 800 by 1200 both coordinates are halved, so 600,1140 arrives as 300,570.
  RawEvent press = event(EventKind::mouse_down, 600, 1140);
  press.button = kButtonRight;
  RawEvent finger = event(EventKind::touch_down, 258, 1000);
  finger.css_y = 100;
  // The lift carries no position of its own, yet its "up" is expected at 129,500, where the finger
  // went down.
  RawEvent lift = event(EventKind::touch_up);
  lift.ms = 80;
  RawEvent notch = event(EventKind::wheel);
  notch.wheel = 1;
  const std::vector<Case> cases = {
      {"notches a page counted are that many wheel events",
       0,
       0,
       {counted(2), counted(-1)},
       {"wheel-down at 0,0", "wheel-down at 0,0", "wheel-up"}},
      {"a page's reports are counted into notches: a trackpad's small amounts add up, a line "
       "report is a third",
       0,
       0,
       {report(40, WheelUnit::pixel, 0), report(40, WheelUnit::pixel, 16),
        report(30, WheelUnit::pixel, 32), report(-3, WheelUnit::line, 48),
        report(1, WheelUnit::page, 64)},
       {"wheel-down at 0,0", "wheel-up", "wheel-down at 0,0"}},
      {"a page's leftover older than a pause is dropped",
       0,
       0,
       {report(60, WheelUnit::pixel, 0), report(60, WheelUnit::pixel, 1000)},
       {}},
      {"a key presses its button", 0, 0, {key_s}, {"down 116,573", "up 116,573"}},
      {"the mouse and a finger in a window twice the board's size come in board pixels",
       800,
       1200,
       {press, finger, lift},
       {"down 300,570", "move 129,500", "down 129,500", "up 129,500"}},
      {"a wheel notch acts where the pointer is",
       0,
       0,
       {event(EventKind::mouse_move, 34, 519), notch},
       {"move 34,519", "wheel-down at 34,519"}},
      {"an event of no kind does nothing", 0, 0, {event(EventKind::none)}, {}},
      {"a session's absurd count is a thousand notches at most",
       0,
       0,
       {counted(2000000000)},
       std::vector<std::string>(1000, "wheel-down at 0,0")},
  };
  for (const Case& c : cases) {
    // Each case gets a new recorder and new Hands, so no wheel leftover, finger or pointer
    // position carries over.
    Recorder r;
    // The position is read when asked for, not copied at the start, so a notch after a move can
    // act at the new place.
    Hands hands(r, [&r] { return std::pair{r.at_x, r.at_y}; });
    hands.set_window_size(c.window_w, c.window_h);
    for (const RawEvent& e : c.in) {
      hands.handle(e);
    }
    // The whole list is compared, so an extra call fails as well as a missing one, and an empty
    // list demands silence.
    EXPECT_EQ(r.calls, c.out) << c.what;
  }
}

}  // namespace
}  // namespace input
