// The rig the rule tests share: recording ports, a machine on a manual clock, and the few
// rounds that several tests start from.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "machine/regions.h"
#include "machine/rules.h"

namespace machine::testing {

// Records every cue and caption; hands out the scripted draws in order.
class FakePorts : public Ports {
 public:
  void play_cue(std::string_view name) override { cues.emplace_back(name); }
  void set_caption(std::string_view text) override { captions.emplace_back(text); }
  int random_below(int bound) override {
    bounds.push_back(bound);
    if (draws.empty()) {
      ADD_FAILURE() << "the rules drew a number (below " << bound << ") the test did not script";
      return 0;
    }
    const int v = draws.front();
    draws.pop_front();
    EXPECT_LT(v, bound) << "a scripted draw must lie below the bound the rules ask for";
    return v;
  }
  int count_cue(const std::string& name) const {
    return static_cast<int>(std::count(cues.begin(), cues.end(), name));
  }

  std::vector<std::string> cues;
  std::vector<std::string> captions;
  std::vector<int> bounds;
  std::deque<int> draws;
};

struct Tick {
  int timer;  // 1 or 2
  int64_t ms;
};

constexpr int kBig = 0;
constexpr int kSmall = 1;

// A machine after a successful start-up, with a fake clock and recording ports.
struct Rig {
  Rig() { m.set_start_values(); }

  MachineState& s() { return m.state; }
  void move_to(const Region& r) { m.FormMouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
  void press(const Region& r) { m.FormMouseDown((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
  void press_start() { press(start_button); }
  void press_double(int choice) { press(choice == kBig ? big_button : small_button); }
  void notch(int slot, int times = 1) {
    move_to(bet_button[slot - 1]);
    for (int i = 0; i < times; ++i) {
      m.FormMouseWheelDown();
    }
  }
  // Empties the last round's table (if it is one) and stakes `bets` with wheel notches.
  void place(const std::array<int, kSlots>& bets) {
    if (s().new_round) {
      notch(1);
    }
    for (int k = 0; k < kSlots; ++k) {
      notch(k + 1, bets[k]);
    }
  }
  // Delivers the next due tick at its own time; false when no timer counts down.
  bool step() {
    TimerPair pair = m.timers();
    const auto due = pair.next_due_us();
    if (!due) {
      return false;
    }
    WindowTimer* t = pair.next_due_by(*due);
    clock.now = *due;
    ticks.push_back({t == &m.Timer1 ? 1 : 2, *due / 1000});
    t->fire();
    return true;
  }
  // Runs every started run to its end.
  void settle() {
    for (int guard = 0; step(); ++guard) {
      ASSERT_LT(guard, 100000) << "the runs never came to an end";
    }
  }
  // Launches a lamp run with `target` and lets it settle.
  void lamp_run(int target) {
    ports.draws.push_back(target);
    press_start();
    ASSERT_TRUE(m.Timer1.enabled()) << "the start press should have launched a lamp run";
    settle();
  }
  std::vector<int64_t> gaps(int timer, int64_t launched_ms) const {
    std::vector<int64_t> out;
    int64_t last = launched_ms;
    for (const Tick& t : ticks) {
      if (t.timer == timer) {
        out.push_back(t.ms - last);
        last = t.ms;
      }
    }
    return out;
  }
  int64_t now_ms() const { return clock.now / 1000; }
  int32_t sum_bets() {
    int32_t sum = 0;
    for (int32_t b : s().bets) {
      sum += b;
    }
    return sum;
  }

  ManualClock clock;
  FakePorts ports;
  Machine m{clock, ports};
  std::vector<Tick> ticks;
};

// Reaches the table of the last round with a win of 40 (8 on slot 8, lamp 2 pays x5).
inline void win_40(Rig& r) {
  r.place({0, 0, 0, 0, 0, 0, 0, 8});
  r.lamp_run(2);
  ASSERT_EQ(r.s().lamp_pos, 2) << "the first run with target 2 stops on lamp 2";
  ASSERT_EQ(r.s().win, 40) << "8 on slot 8 at lamp 2 pays 40";
}

// A re-bet run launched but not yet ticking: the table of 8 on slot 8 is paid once.
inline void launch_rebet(Rig& r, int target) {
  win_40(r);
  r.press_start();  // collects
  r.ports.draws.push_back(target);
  r.press_start();  // re-bets
  ASSERT_TRUE(r.m.Timer1.enabled() && !r.s().busy) << "the re-bet run must be Launched";
}

}  // namespace machine::testing
