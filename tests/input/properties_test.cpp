// Random streams of every hand's raw events, and what must hold of the form's events they give
// whatever a player does: a swipe is never a double-click, a pinch stakes nothing, a key is
// exactly the pointer event it stands for, and a wheel gives one notch per whole click. The
// streams are seeded: a failure names its seed. FM_PROPERTY_RUNS sets how many of each (a long
// run by hand: FM_PROPERTY_RUNS=100000).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "input/hands.h"
#include "input/wheel_notches.h"
#include "machine/regions.h"
#include "tests/input/recorder.h"

namespace input {
namespace {

using testing::Recorder;

int runs() {
  const char* n = std::getenv("FM_PROPERTY_RUNS");
  const int v = n != nullptr ? std::atoi(n) : 0;
  return v > 0 ? v : 300;
}

int count(const std::vector<std::string>& calls, const std::string& prefix) {
  int n = 0;
  for (const std::string& c : calls) {
    n += c.rfind(prefix, 0) == 0 ? 1 : 0;
  }
  return n;
}

RawEvent touch(EventKind kind, int64_t finger, int x, int y, double css_y, uint32_t ms) {
  RawEvent e;
  e.kind = kind;
  e.finger = finger;
  e.x = x;
  e.y = y;
  e.css_y = css_y;
  e.ms = ms;
  return e;
}

// One finger's touches, taps and swipes at random places and times, anywhere on the board and
// off it: a touch that travels beyond the tap slop raises no double-click, from its coming
// down to its lifting (or its cancelling).
TEST(InputProperties, ASwipeIsNeverADoubleClick) {
  for (int run = 0; run < runs(); ++run) {
    std::mt19937 rng(static_cast<uint32_t>(run));
    Recorder r;
    Hands hands(r, [&r] { return std::pair{r.at_x, r.at_y}; });
    uint32_t ms = 0;
    for (int t = 0; t < 12; ++t) {
      ms += std::uniform_int_distribution<uint32_t>(20, 700)(rng);
      const int x = std::uniform_int_distribution<int>(-20, 420)(rng);
      const int y = std::uniform_int_distribution<int>(400, 620)(rng);
      const double y0 = std::uniform_real_distribution<double>(0, 800)(rng);
      const bool swipe = rng() % 2 == 0;
      const size_t before = r.calls.size();
      hands.handle(touch(EventKind::touch_down, 0, x, y, y0, ms));
      double at = y0;
      const int moves = std::uniform_int_distribution<int>(0, 6)(rng);
      for (int m = 0; m < moves; ++m) {
        at = y0 + (swipe ? std::uniform_real_distribution<double>(-120, 120)(rng)
                         : std::uniform_real_distribution<double>(-9.9, 9.9)(rng));
        hands.handle(touch(EventKind::touch_move, 0, 0, 0, at, ms += 16));
      }
      const bool swiped = std::abs(at - y0) > 10;  // the last move at least
      const bool cancelled = rng() % 8 == 0;
      hands.handle(
          touch(cancelled ? EventKind::touch_cancel : EventKind::touch_up, 0, 0, 0, at, ms += 16));
      const std::vector<std::string> during(r.calls.begin() + long(before), r.calls.end());
      if (swiped || cancelled) {
        ASSERT_EQ(count(during, "dbl"), 0)
            << "seed " << run << ", touch " << t << ": a " << (swiped ? "swipe" : "cancelled touch")
            << " made a double-click";
      }
      ASSERT_EQ(count(during, "down"), count(during, "up"))
          << "seed " << run << ", touch " << t << ": a press without its release";
    }
  }
}

// Two or more fingers at once, moving every way: while more than one is down, no notch.
TEST(InputProperties, APinchStakesNothing) {
  for (int run = 0; run < runs(); ++run) {
    std::mt19937 rng(static_cast<uint32_t>(run) + 1000000u);
    Recorder r;
    Hands hands(r, [&r] { return std::pair{r.at_x, r.at_y}; });
    std::vector<int64_t> down;
    uint32_t ms = 0;
    for (int step = 0; step < 60; ++step) {
      ms += 10;
      const int64_t finger = std::uniform_int_distribution<int64_t>(0, 3)(rng);
      const bool is_down = std::find(down.begin(), down.end(), finger) != down.end();
      const size_t before = r.calls.size();
      const double y = std::uniform_real_distribution<double>(0, 900)(rng);
      if (!is_down) {
        // Fingers come down mostly on the bet buttons, where a swipe would stake.
        const auto& b = machine::bet_button[rng() % 8];
        hands.handle(touch(EventKind::touch_down, finger, (b.left + b.right) / 2,
                           (b.top + b.bottom) / 2, y, ms));
        down.push_back(finger);
      } else if (rng() % 4 == 0) {
        hands.handle(
            touch(rng() % 2 ? EventKind::touch_up : EventKind::touch_cancel, finger, 0, 0, y, ms));
        down.erase(std::find(down.begin(), down.end(), finger));
      } else {
        const bool pinch = down.size() > 1;
        hands.handle(touch(EventKind::touch_move, finger, 0, 0, y, ms));
        if (pinch) {
          const std::vector<std::string> during(r.calls.begin() + long(before), r.calls.end());
          ASSERT_EQ(count(during, "wheel"), 0)
              << "seed " << run << ", step " << step << ": a move with " << down.size()
              << " fingers down turned the wheel";
        }
      }
    }
  }
}

// Random keys, with random modifiers and repeats: each acts as exactly the pointer event it
// stands for, at its button, and leaves the pointer where it was.
TEST(InputProperties, AKeyIsExactlyThePointerEventItStandsFor) {
  const std::vector<int32_t> keys = {
      '1', '2',  '3',      '4',          '5',          '6',          '7',        '8',
      '9', '0',  ' ',      '\r',         'b',          's',          'm',        'a',
      'q', '\t', kKeyPad1, kKeyPad1 + 7, kKeyPad1 + 8, kKeyPadEnter, kKeyUnknown};
  auto middle = [](const machine::Region& r) {
    return std::to_string((r.left + r.right) / 2) + "," + std::to_string((r.top + r.bottom) / 2);
  };
  for (int run = 0; run < runs(); ++run) {
    std::mt19937 rng(static_cast<uint32_t>(run) + 2000000u);
    Recorder r;
    r.at_x = std::uniform_int_distribution<int>(0, 399)(rng);
    r.at_y = std::uniform_int_distribution<int>(0, 599)(rng);
    const std::string rest = std::to_string(r.at_x) + "," + std::to_string(r.at_y);
    Hands hands(r, [&r] { return std::pair{r.at_x, r.at_y}; });
    RawEvent e;
    e.kind = EventKind::key_down;
    e.key = keys[rng() % keys.size()];
    e.mods = static_cast<uint16_t>(rng() % 16);
    e.repeat = rng() % 3 == 0;
    hands.handle(e);
    std::vector<std::string> want;
    const bool system = (e.mods & (kModCtrl | kModAlt | kModSystem)) != 0;
    int slot = 0;
    if (e.key >= '1' && e.key <= '8') {
      slot = e.key - '0';
    } else if (e.key >= kKeyPad1 && e.key < kKeyPad1 + 8) {
      slot = e.key - kKeyPad1 + 1;
    }
    if (system) {
      // left to the system
    } else if (slot != 0) {
      const std::string at = middle(machine::bet_button[slot - 1]);
      want = {"move " + at, "wheel-down at " + at, "move " + rest};
    } else if (e.repeat) {
      // a held button is one press
    } else if (e.key == ' ' || e.key == '\r' || e.key == kKeyPadEnter) {
      want = {"down " + middle(machine::start_button), "up " + middle(machine::start_button)};
    } else if (e.key == 'b') {
      want = {"down " + middle(machine::big_button), "up " + middle(machine::big_button)};
    } else if (e.key == 's') {
      want = {"down " + middle(machine::small_button), "up " + middle(machine::small_button)};
    } else if (e.key == 'm') {
      want = {"dbl"};
    }
    ASSERT_EQ(r.calls, want) << "seed " << run << ": key " << e.key << " mods " << e.mods
                             << (e.repeat ? " repeated" : "");
  }
}

// A mouse wheel's whole clicks, in any unit a browser reports them, with a trackpad's small
// amounts either way between them: no leftover ever swallows a click (each gives its notch; at
// most one more, when the trackpad had turned most of a notch the same way just before).
TEST(InputProperties, AWheelGivesOneNotchPerWholeClick) {
  for (int run = 0; run < runs(); ++run) {
    std::mt19937 rng(static_cast<uint32_t>(run) + 3000000u);
    WheelNotches count;
    uint32_t ms = 0;
    for (int step = 0; step < 40; ++step) {
      ms += std::uniform_int_distribution<uint32_t>(5, 900)(rng);
      if (rng() % 3 == 0) {
        // A click towards the player: 100 or 120 pixels, 3 lines or a page.
        static const std::pair<double, int> kClicks[] = {{100, 0}, {120, 0}, {3, 1}, {1, 2}};
        const auto [dy, mode] = kClicks[rng() % 4];
        const int got = count.feed(dy, mode, ms);
        ASSERT_TRUE(got == 1 || got == 2)
            << "seed " << run << ", step " << step << ": a click of " << dy << " in mode " << mode
            << " gave " << got << " notches";
      } else {
        // A trackpad's crumb either way, less than a notch in all.
        const double dy = std::uniform_real_distribution<double>(-30, 30)(rng);
        const int got = count.feed(dy, 0, ms);
        ASSERT_LE(std::abs(got), 1) << "seed " << run << ": a crumb of " << dy << " gave " << got;
      }
    }
  }
}

}  // namespace
}  // namespace input
