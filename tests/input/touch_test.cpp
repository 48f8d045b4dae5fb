// Touches: taps and swipes, a table of what goes in and the form's pointer events that come out.
#include "input/touch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/input/recorder.h"

namespace input {
namespace {

using testing::Recorder;

// Touches of the first finger: d(x, y, css_y, ms), m(css_y), u(ms), c() cancelled; of another
// finger: d2(x, y, css_y, ms), m2(css_y), u2(ms); and a mouse moving the pointer: mouse(x, y).
struct Touch {
  // Selects the call in translate(): 'd', 'm', 'u' and 'c' drive the translator, while 'p', which
  // mouse() makes, falls to the switch's default branch.
  char what;
  // Separates touches that overlap: d, m, u and c use 0, while d2, m2 and u2 use 1.
  int64_t finger = 0;
  // Board position, set only when a finger comes down or the mouse moves. Later moves of a finger
  // carry none, so its notches are expected where it came down.
  int x = 0, y = 0;
  // The finger's height in CSS pixels, independent of the board's y: swipes are measured by its
  // change, so a row may start it at 0 or 100 with the same y.
  double css_y = 0;
  // Matters only for 'd' and 'u', since the translator's move() and cancel() take no time.
  uint32_t ms = 0;
};
Touch d(int x, int y, double css_y, uint32_t ms) {
  return {'d', 0, x, y, css_y, ms};
}
Touch m(double css_y) {
  return {'m', 0, 0, 0, css_y, 0};
}
Touch u(uint32_t ms) {
  return {'u', 0, 0, 0, 0, ms};
}
Touch c() {
  return {'c', 0, 0, 0, 0, 0};
}
Touch d2(int x, int y, double css_y, uint32_t ms) {
  return {'d', 1, x, y, css_y, ms};
}
Touch m2(double css_y) {
  return {'m', 1, 0, 0, css_y, 0};
}
Touch u2(uint32_t ms) {
  return {'u', 1, 0, 0, 0, ms};
}
Touch mouse(int x, int y) {
  return {'p', 0, x, y, 0, 0};
}

// The form's events for `in`, the pointer resting at (0, 0) to begin with.
std::vector<std::string> translate(const std::vector<Touch>& in) {
  // The default Recorder writes each notch with the pointer position last recorded, which is how
  // the rows tell which slot a notch landed on.
  Recorder r;
  // Reads the recorder's position afresh at each call, so the translator sees moves made by the
  // mouse as well as its own. The recorder is declared first because both the translator and the
  // lambda hold on to it.
  TouchTranslator t(r, [&r] { return std::pair{r.at_x, r.at_y}; });
  for (const Touch& e : in) {
    switch (e.what) {
      case 'd':
        t.down(e.finger, e.x, e.y, e.css_y, e.ms);
        break;
      case 'm':
        t.move(e.finger, e.css_y);
        break;
      case 'u':
        t.up(e.finger, e.ms);
        break;
      case 'c':
        t.cancel(e.finger);
        break;
      // A mouse move goes straight to the recorder, bypassing the translator. It still shows up in
      // the output as a "move", and it changes the position that the translator puts back after a
      // notch.
      default:
        r.mouse_move(e.x, e.y);
        break;
    }
  }
  return r.calls;
}

TEST(Touch, TapsAndSwipes) {
  struct Case {
    const char* what;
    std::vector<Touch> in;
    std::vector<std::string> out;
  };
  // Notches are counted from where the swipe stands. From 100, a move to 123 gives none, 124 gives
  // the first, 150 the second (due at 148), and 171 falls one short of the third at 172. Moves
  // during a pinch give no notch but still shift the starting point: after m(190) and the other
  // finger's lift, 200 gives none and 214 gives one. The press of a possible second tap is held
  // back: lifting raises it after "dbl", a swipe raises it alone before the first notch, and a
  // cancel drops it.
  const std::vector<Case> cases = {
      {"a tap is a move and a click there",
       {d(320, 570, 500, 0), u(80)},
       {"move 320,570", "down 320,570", "up 320,570"}},
      {"two quick taps close together: the double-click before the second press, as it lifts",
       {d(200, 300, 300, 0), u(60), d(210, 305, 304, 200), u(260)},
       {"move 200,300", "down 200,300", "up 200,300", "move 210,305", "dbl", "down 210,305",
        "up 210,305"}},
      {"a third tap starts a new pair",
       {d(200, 300, 0, 0), u(50), d(200, 300, 0, 150), u(200), d(200, 300, 0, 300), u(350)},
       {"move 200,300", "down 200,300", "up 200,300", "move 200,300", "dbl", "down 200,300",
        "up 200,300", "move 200,300", "down 200,300", "up 200,300"}},
      {"taps too far apart in time are two clicks",
       {d(200, 300, 0, 0), u(50), d(200, 300, 0, 600), u(650)},
       {"move 200,300", "down 200,300", "up 200,300", "move 200,300", "down 200,300",
        "up 200,300"}},
      {"taps too far apart in place are two clicks",
       {d(100, 300, 0, 0), u(50), d(140, 300, 0, 100), u(150)},
       {"move 100,300", "down 100,300", "up 100,300", "move 140,300", "down 140,300",
        "up 140,300"}},
      {"a swipe down over slot 3: one notch each 24 CSS px (71 px: two), at slot 3",
       {d(129, 500, 100, 0), m(110), m(123), m(124), m(150), m(171), u(300)},
       {"move 129,500", "down 129,500", "wheel-down at 129,500", "wheel-down at 129,500",
        "up 129,500"}},
      {"a swipe up turns the wheel away, which does nothing on the board",
       {d(129, 500, 100, 0), m(70), m(40), u(300)},
       {"move 129,500", "down 129,500", "wheel-up", "wheel-up", "up 129,500"}},
      {"a swipe that does not begin on a bet button turns nothing",
       {d(200, 300, 100, 0), m(200), u(300)},
       {"move 200,300", "down 200,300", "up 200,300"}},
      {"two swipes in a row on a slot never make a double-click",
       {d(34, 500, 0, 0), m(30), u(100), d(34, 500, 0, 150), m(30), u(250)},
       {"move 34,500", "down 34,500", "wheel-down at 34,500", "up 34,500", "move 34,500",
        "down 34,500", "wheel-down at 34,500", "up 34,500"}},
      {"a second finger is ignored",
       {d(320, 570, 0, 0), d2(34, 500, 0, 10), m(50), u(100)},
       {"move 320,570", "down 320,570", "up 320,570"}},
      {"a light tap on a bet button, then a swipe there: no double-click, only the notches",
       {d(129, 500, 100, 0), m(105), u(50), d(129, 500, 100, 350), m(130), m(160), u(600)},
       {"move 129,500", "down 129,500", "up 129,500", "move 129,500", "down 129,500",
        "wheel-down at 129,500", "wheel-down at 129,500", "up 129,500"}},
      {"a tap, then a second finger while the next tap is down: no double-click",
       {d(200, 300, 0, 0), u(50), d(200, 300, 0, 150), d2(260, 300, 0, 160), u2(170), u(200)},
       {"move 200,300", "down 200,300", "up 200,300", "move 200,300", "down 200,300",
        "up 200,300"}},
      {"a pinch on a bet button stakes nothing",
       {d(129, 500, 100, 0), d2(200, 300, 100, 10), m(180), m2(20), m(260), u2(300), u(310)},
       {"move 129,500", "down 129,500", "up 129,500"}},
      {"once the other finger lifts, the swipe stakes again from where it is",
       {d(129, 500, 100, 0), d2(200, 300, 100, 10), m(190), u2(300), m(200), m(214), u(400)},
       {"move 129,500", "down 129,500", "wheel-down at 129,500", "up 129,500"}},
      {"the mouse moves over slot 7 during a swipe on slot 3: the notches stay on slot 3",
       {d(129, 500, 100, 0), m(125), mouse(317, 519), m(150), u(300)},
       {"move 129,500", "down 129,500", "wheel-down at 129,500", "move 317,519", "move 129,500",
        "wheel-down at 129,500", "move 317,519", "up 129,500"}},
      {"a cancelled touch, then one tap: no double-click",
       {d(200, 300, 0, 0), c(), d(200, 300, 0, 100), u(150)},
       {"move 200,300", "down 200,300", "up 200,300", "move 200,300", "down 200,300",
        "up 200,300"}},
      {"a swipe of a billion pixels is a thousand notches at most",
       {d(129, 500, 0, 0), m(1e9), u(100)},
       [] {
         // Built by a lambda called on the spot, because the thousand equal entries sit between a
         // press and a release.
         std::vector<std::string> out = {"move 129,500", "down 129,500"};
         // Without the limit, 1e9 / 24 would be over 41 million notches from a single move.
         out.insert(out.end(), 1000, "wheel-down at 129,500");
         out.push_back("up 129,500");
         return out;
       }()},
      {"a finger at no number of pixels turns nothing",
       {d(129, 500, 0, 0), m(std::nan("")), m(30), u(100)},
       {"move 129,500", "down 129,500", "wheel-down at 129,500", "up 129,500"}},
      {"the second tap of a pair cancelled: nothing pressed, no double-click",
       {d(200, 300, 0, 0), u(50), d(200, 300, 0, 150), c(), d(200, 300, 0, 250), u(300)},
       {"move 200,300", "down 200,300", "up 200,300", "move 200,300", "move 200,300",
        "down 200,300", "up 200,300"}},
  };
  for (const Case& c : cases) {
    // The lists are compared whole, so an extra or misplaced event fails as surely as a missing
    // one. Each row gets a new translator, so no tap or swipe carries over to the next, and a
    // failing row does not stop the rest.
    EXPECT_EQ(translate(c.in), c.out) << c.what;
  }
}

}  // namespace
}  // namespace input
