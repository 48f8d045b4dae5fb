// Touches: taps and swipes, a table of what goes in and the form's pointer events that come out.
#include "input/touch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/input/recorder.h"

namespace input {
namespace {

using testing::Recorder;

// Touches: d(x, y, css_y, ms), m(css_y), u(ms).
struct Touch {
  char what;
  int x = 0, y = 0;
  double css_y = 0;
  uint32_t ms = 0;
};
Touch d(int x, int y, double css_y, uint32_t ms) {
  return {'d', x, y, css_y, ms};
}
Touch m(double css_y) {
  return {'m', 0, 0, css_y, 0};
}
Touch u(uint32_t ms) {
  return {'u', 0, 0, 0, ms};
}

TEST(Touch, TapsAndSwipes) {
  struct Case {
    const char* what;
    std::vector<Touch> in;
    std::vector<std::string> out;
  };
  const std::vector<Case> cases = {
      {"a tap is a move and a click there",
       {d(320, 570, 500, 0), u(80)},
       {"move 320,570", "down 320,570", "up 320,570"}},
      {"two quick taps close together: the double-click before the second press",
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
       {d(320, 570, 0, 0), d(34, 500, 0, 10), m(50), u(100)},
       {"move 320,570", "down 320,570", "up 320,570"}},
  };
  for (const Case& c : cases) {
    Recorder r;
    TouchTranslator t(r);
    for (const Touch& e : c.in) {
      if (e.what == 'd') {
        t.down(e.x, e.y, e.css_y, e.ms);
      } else if (e.what == 'm') {
        t.move(e.css_y);
      } else {
        t.up(e.ms);
      }
    }
    EXPECT_EQ(r.calls, c.out) << c.what;
  }
}

}  // namespace
}  // namespace input
