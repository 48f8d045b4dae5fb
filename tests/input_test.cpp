// The board's other ways in: keys, touches and the fixed-size wheel count, each a table of what
// goes in and the form's pointer events that come out; and the announcements in words.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/announce.h"
#include "board/keys.h"
#include "board/touch.h"
#include "board/wheel_notches.h"
#include "machine/amounts.h"
#include "machine/regions.h"

namespace board {
namespace {

// Checks how keys and touches become pointer calls by letting the translators drive a handler that
// writes each call down as a string. The tests compare the whole list, so a wrong order fails as
// surely as a lost or extra call. The handler also keeps the position of the last move, which the
// key tests hand back to the translator as the current pointer. Wheel counting is judged by the
// numbers it returns, and the announcer by feeding one object a series of machine states, where
// each sentence depends on the state given before.
class Recorder : public PointerHandlers {
 public:
  // Only a move changes the kept position; a press carries its own point and leaves at_x and at_y
  // alone. That is why START can be pressed at 320,571 while the pointer still counts as resting
  // at 5,7.
  void mouse_move(int x, int y) override {
    add("move", x, y);
    at_x = x;
    at_y = y;
  }
  void mouse_down(int x, int y) override { add("down", x, y); }
  void mouse_up(int x, int y) override { add("up", x, y); }
  void double_click() override { calls.push_back("dbl"); }
  // The call has no coordinates, so the last move's position is written instead. A translator that
  // turned the wheel before moving to the slot would show the old position here and fail the
  // comparison.
  void wheel_down() override {
    calls.push_back("wheel-down at " + std::to_string(at_x) + "," + std::to_string(at_y));
  }
  void wheel_up() override { calls.push_back("wheel-up"); }
  void capture(bool on) override { calls.push_back(on ? "capture" : "release"); }
  std::vector<std::string> calls;
  int at_x = 0, at_y = 0;  // the pointer as the rules record it

 private:
  void add(const char* what, int x, int y) {
    calls.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
  }
};

SDL_Event key(SDL_Keycode k, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  // The braces zero the whole event, so the fields not set below hold no leftover memory. A
  // nonzero repeat marks a key-down that comes from holding the key.
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

TEST(Keys, EachKeyIsThePointerEventItStandsFor) {
  struct Case {
    const char* what;
    std::vector<SDL_Event> in;
    std::vector<std::string> out;
  };
  // The pointer rests at (5, 7), on no button; the bet buttons' middles are 34,519 (slot 1) ...
  // 364,519 (slot 8); START's is 320,571, BIG's 53,573, SMALL's 116,573.
  const std::vector<Case> cases = {
      {"1 is a notch on slot 1, the pointer taken there and back",
       {key(SDLK_1)},
       {"move 34,519", "wheel-down at 34,519", "move 5,7"}},
      {"8 is a notch on slot 8",
       {key(SDLK_8)},
       {"move 364,519", "wheel-down at 364,519", "move 5,7"}},
      {"4 on the keypad is a notch on slot 4",
       {key(SDLK_KP_4)},
       {"move 176,519", "wheel-down at 176,519", "move 5,7"}},
      {"a held digit repeats its notch",
       {key(SDLK_3), key(SDLK_3, KMOD_NONE, 1)},
       {"move 129,519", "wheel-down at 129,519", "move 5,7", "move 129,519",
        "wheel-down at 129,519", "move 5,7"}},
      {"9 and 0 are no slot", {key(SDLK_9), key(SDLK_0), key(SDLK_KP_9)}, {}},
      {"Space presses START", {key(SDLK_SPACE)}, {"down 320,571", "up 320,571"}},
      {"Enter presses START", {key(SDLK_RETURN)}, {"down 320,571", "up 320,571"}},
      {"keypad Enter presses START", {key(SDLK_KP_ENTER)}, {"down 320,571", "up 320,571"}},
      {"B presses BIG", {key(SDLK_b)}, {"down 53,573", "up 53,573"}},
      {"S presses SMALL", {key(SDLK_s)}, {"down 116,573", "up 116,573"}},
      {"Shift+S is still S", {key(SDLK_s, KMOD_LSHIFT)}, {"down 116,573", "up 116,573"}},
      {"M is the double-click alone", {key(SDLK_m)}, {"dbl"}},
      {"a held START is one press",
       {key(SDLK_SPACE), key(SDLK_SPACE, KMOD_NONE, 1)},
       {"down 320,571", "up 320,571"}},
      {"Ctrl, Alt and the system key leave every key to the system",
       {key(SDLK_1, KMOD_LCTRL), key(SDLK_s, KMOD_RCTRL), key(SDLK_b, KMOD_LALT),
        key(SDLK_m, KMOD_LGUI), key(SDLK_RETURN, KMOD_RALT)},
       {}},
      {"other keys do nothing",
       {key(SDLK_TAB), key(SDLK_F5), key(SDLK_LEFT), key(SDLK_BACKSPACE), key(SDLK_a)},
       {}},
  };
  for (const Case& c : cases) {
    Recorder r;
    // A resting point other than 0,0 lets the test tell a real return from a move to the origin or
    // from a position that was not kept.
    r.at_x = 5;
    r.at_y = 7;
    // The lambda holds the recorder by reference and reads the position when it is called, not
    // when it is built. For key 1 the translator must get 5,7 before it moves to 34,519, or it
    // could not move back afterwards.
    KeyTranslator keys(r, [&r] { return std::pair{r.at_x, r.at_y}; });
    for (const SDL_Event& e : c.in) {
      keys.handle(e);
    }
    EXPECT_EQ(r.calls, c.out) << c.what;
    EXPECT_EQ(r.at_x, 5) << c.what << ": the pointer did not come back";
    EXPECT_EQ(r.at_y, 7) << c.what << ": the pointer did not come back";
  }
}

TEST(Keys, TheirPointsLieInsideTheirButtons) {
  Recorder r;
  // The pointer is reported at 0,0 whatever the recorder has seen, so every notch must end with a
  // move back there, a point that lies on no bet button.
  KeyTranslator keys(r, [] { return std::pair{0, 0}; });
  for (int slot = 1; slot <= 8; ++slot) {
    r.calls.clear();
    keys.notch_on_slot(slot);
    EXPECT_EQ(machine::bet_slot_at(r.at_x, r.at_y), 0) << "slot " << slot << ": not back at 0,0";
    // This has to stop the test, because the next lines index the first call.
    ASSERT_GE(r.calls.size(), 1u);
    int x = 0, y = 0;
    // After the notch the recorder is back at 0,0, so the point used for the slot is taken from
    // the text of the first call. sscanf returns 2 only when both numbers were read.
    ASSERT_EQ(std::sscanf(r.calls[0].c_str(), "move %d,%d", &x, &y), 2) << r.calls[0];
    EXPECT_EQ(machine::bet_slot_at(x, y), slot)
        << "the notch of key " << slot << " is at " << x << "," << y;
  }
  const std::vector<std::pair<SDL_Keycode, machine::Region>> presses = {
      {SDLK_SPACE, machine::start_button},
      {SDLK_b, machine::big_button},
      {SDLK_s, machine::small_button}};
  for (const auto& [k, region] : presses) {
    r.calls.clear();
    // A press makes no move first, so its point stands in the first call as a down. The at(0)
    // below throws if the key produced no call at all, which fails the test instead of reading
    // past the list.
    keys.handle(key(k));
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(r.calls.at(0).c_str(), "down %d,%d", &x, &y), 2) << r.calls[0];
    EXPECT_TRUE(region.contains(x, y))
        << "key " << SDL_GetKeyName(k) << " presses outside its button at " << x << "," << y;
  }
}

// Touches: d(x, y, css_y, ms), m(css_y), u(ms).
struct Touch {
  // One of d, m or u; it decides which of the other fields the loop below passes on. The rest stay
  // 0 and are not used.
  char what;
  int x = 0, y = 0;
  // The finger's height on the page in CSS pixels, kept apart from the board point x, y: swipes
  // are measured in it, while the slot is found from the board point.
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
  // In the swipe over slot 3 the finger starts at 100: 123 is 23 px and gives nothing, 124 is 24
  // px and gives the first notch, 150 the second, and 171 is 71 px, one short of the third at 72.
  // Taps 200 ms and 11 px or so apart pair up, while 600 ms or 40 px is too far. In the triple tap
  // the second has used up the first, so the third starts afresh.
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
    // A new recorder and translator for each case, so that the last tap of one case cannot pair
    // with the first of the next.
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

// The recorded-pattern fixtures of tests/fixtures/wheel: each gives its reports and the notches
// they must make. The browser tests replay the same files through the page.
TEST(WheelNotches, OneNotchPerNotchOfEveryDevice) {
  const std::filesystem::path dir = std::filesystem::path(FM_SOURCE_DIR) / "tests/fixtures/wheel";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path());
    ASSERT_TRUE(in) << "cannot read " << entry.path();
    // Counts read from a file cannot be negative, so -1 still standing after the loop shows that
    // the expect line was not there.
    int want_down = -1, want_up = -1, down = 0, up = 0;
    WheelNotches count;
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') {
        continue;
      }
      std::istringstream words(line);
      // Such a line may stand anywhere in the file, since the counts are compared only after the
      // last line. It must be caught before the number parsing below, which would reject it.
      if (line.rfind("expect", 0) == 0) {
        std::string w1, w2, w3;
        words >> w1 >> w2 >> want_down >> w3 >> want_up;
        continue;
      }
      double dy = 0, dx = 0;
      int mode = 0;
      // A failed assertion leaves the whole test, not just this file, so the recordings after it
      // are not checked in that run.
      ASSERT_TRUE(words >> dy >> mode >> dx) << entry.path() << ": bad line " << line;
      const int n = count.feed(dy, mode);
      (n > 0 ? down : up) += n > 0 ? n : -n;
    }
    ASSERT_GE(want_down, 0) << entry.path() << " has no expect line";
    EXPECT_EQ(down, want_down) << entry.path().filename() << ": notches towards the player";
    EXPECT_EQ(up, want_up) << entry.path().filename() << ": notches away from the player";
    // Counted only after a file has gone through its checks; the total is tested below because an
    // empty directory would otherwise pass without comparing anything.
    ++files;
  }
  EXPECT_GE(files, 9) << "the wheel fixtures are missing from " << dir;
}

TEST(WheelNotches, EdgeReports) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, int>> in;
    int want;  // the sum of the notches
  };
  // With 100 pixels to a notch, 50, -50 and 50 leave 50 and no turn. The amount 1e12 shows the
  // limit: it would be far more than an int can hold in notches, yet one report gives at most
  // 1000, in either direction. 1.0 / 0.0 is infinity, which is dropped like the NaN.
  const std::vector<Case> cases = {
      {"half a notch each way cancels", {{50, 0}, {-50, 0}, {50, 0}}, 0},
      {"a partial notch and a wheel's click: the click alone", {{60, 0}, {120, 0}}, 1},
      {"a report of no amount", {{0, 0}, {0, 1}, {0, 2}}, 0},
      {"not a number turns nothing", {{std::nan(""), 0}, {1.0 / 0.0, 0}}, 0},
      {"a huge report is a thousand notches", {{1e12, 0}}, 1000},
      {"a huge report away", {{-1e12, 2}}, -1000},
      {"three one-line reports make a notch", {{1, 1}, {1, 1}, {1, 1}}, 1},
      {"an unknown unit counts as pixels", {{100, 7}}, 1},
  };
  for (const Case& c : cases) {
    // The counter keeps partial notches between reports, so sharing it would let one case's
    // remainder change the next sum.
    WheelNotches count;
    int sum = 0;
    for (const auto& [dy, mode] : c.in) {
      sum += count.feed(dy, mode);
    }
    EXPECT_EQ(sum, c.want) << c.what;
  }
}

machine::MachineState at_rest() {
  machine::MachineState s;
  machine::set_start_values(s);
  return s;
}

TEST(Announcer, SaysWhatChangedInWords) {
  machine::MachineState s = at_rest();
  // One announcer serves the whole test, and it compares each state with the one before. The steps
  // are therefore a chain: adding, dropping or swapping one changes the sentences expected after
  // it.
  Announcer a;
  EXPECT_EQ(a.next(s), "") << "the start is not announced";
  s.mouse_x = 30;
  EXPECT_EQ(a.next(s), "") << "a move is no news";
  // bets counts from 0 and the spoken slots from 1, so index 2 is slot 3.
  s.bets[2] = 1;
  s.credits -= 1;
  EXPECT_EQ(a.next(s), "Bets slot 3 1; win 0, credits 4999");
  // Eight slots at 99 each cost 792, which takes the credits from 4999 to 4207. Slot 3 goes from 1
  // to 100 and is read out as 100, so the sentence gives the new amounts and not what was added.
  for (int k = 0; k < 8; ++k) {
    s.bets[k] += 99;
  }
  s.credits -= 792;
  EXPECT_EQ(a.next(s),
            "Bets slot 1 99, slot 2 99, slot 3 100, slot 4 99, slot 5 99, slot 6 99, "
            "slot 7 99, slot 8 99; win 0, credits 4207");
  // A lamp run: said only when it stops, on lamp 17 (slot 3's).
  s.busy = true;
  s.lamp_pos = 3;
  EXPECT_EQ(a.next(s), "") << "a run going on is not announced";
  s.lamp_pos = 17;
  EXPECT_EQ(a.next(s), "");
  // The drop of busy from true to false is what brings the sentence. The win is set by hand to fit
  // the table: 100 credits on slot 3 at x30 give 3000.
  s.busy = false;
  s.win = 3000;
  EXPECT_EQ(a.next(s), "Lamp 17 stops: slot 3 pays 3000; win 3000, credits 4207");
  // A double-up that doubles.
  s.busy = true;
  // Ticks above zero mark this run as a double-up; during the lamp run above they stayed at their
  // start value.
  s.double_ticks = 1;
  s.bigsmall_pos = 1;
  EXPECT_EQ(a.next(s), "");
  s.busy = false;
  s.double_ticks = 0;
  s.bigsmall_pos = 2;
  s.bigsmall_choice = machine::kChoiceBig;
  s.win = 6000;
  EXPECT_EQ(a.next(s), "Double-up on big: it stops on big; win doubled, win 6000, credits 4207");
  // The win must be added before it is set to 0, or nothing would be collected: 4207 and 6000 make
  // 10207. Both changes reach the announcer in one call, which reads them together as a collect.
  s.credits += s.win;
  s.win = 0;
  EXPECT_EQ(a.next(s), "Win collected; win 0, credits 10207");
  // A lamp that pays nothing.
  s.busy = true;
  EXPECT_EQ(a.next(s), "");
  s.busy = false;
  // The bets are still on the table, but lamp 7 belongs to no slot, so the sentence names none.
  s.lamp_pos = 7;
  EXPECT_EQ(a.next(s), "Lamp 7 stops: no slot pays; win 0, credits 10207");
  // All eight slots fall to 0 at once, which is told as a cleared table and not as a list of
  // slots.
  s.bets = {};
  EXPECT_EQ(a.next(s), "Table cleared; win 0, credits 10207");
}

TEST(Announcer, PayingSlotsOfTheLamps) {
  // Lamps 7 and 19 pay nothing; the others pay the slots of the payout table.
  const int want[25] = {0, 1, 8, 6, 6, 4, 4, 0, 8, 7, 7, 5, 5, 2, 8, 8, 6, 3, 3, 0, 8, 2, 7, 5, 1};
  // Entry 0 of the table is there so that lamp n stands at index n; lamp 0 itself pays no slot.
  // The two checks after the loop try the numbers just outside 0 to 24, which must give 0 as well.
  for (int lamp = 0; lamp <= 24; ++lamp) {
    EXPECT_EQ(machine::paying_slot(lamp), want[lamp]) << "lamp " << lamp;
  }
  EXPECT_EQ(machine::paying_slot(25), 0) << "no lamp 25";
  EXPECT_EQ(machine::paying_slot(-1), 0) << "no lamp -1";
}

}  // namespace
}  // namespace board
