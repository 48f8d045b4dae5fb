// Tests of the window-message timer rules and of the wheel accumulator.
#include "machine/timers.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <utility>
#include <vector>

#include "machine/wheel.h"

namespace machine {
namespace {

// One timer on a fake clock (and an idle partner for TimerPair); records the ms of every tick.
// `on_tick` may act on the timer from inside its tick.
struct TimerRig {
  // The partner has Interval 0 and is never enabled, so it never falls due and every tick
  // delivered comes from `timer`. The handler captures `this`, so a rig has to stay where it was
  // built.
  explicit TimerRig(int design_ms)
      : timer(clock, design_ms, [this] { tick(); }), other(clock, 0, {}) {}

  // The time is recorded before `on_tick` runs, so a tick whose handler disables the timer still
  // counts. The test for an empty `on_tick` is needed because calling an empty std::function
  // throws.
  void tick() {
    ticks.push_back(clock.now / 1000);
    if (on_tick) {
      on_tick(timer);
    }
  }
  // The clock is moved to each tick's due time as it is delivered, so one long advance records the
  // same times as many short ones. The last line then carries the clock from the last tick to the
  // end of the wait; without it a later change to the timer would count from too early a time.
  // Arguments are in ms, the clock in microseconds.
  void advance_to_ms(int64_t ms) {
    TimerPair pair(timer, other);
    pair.deliver_due(ms * 1000, [&](int64_t t) { clock.now = t; });
    clock.now = ms * 1000;
  }

  // Declared before the timers, since members are built in this order and both timers are handed
  // the clock.
  ManualClock clock;
  WindowTimer timer;
  WindowTimer other;
  std::vector<int64_t> ticks;
  std::function<void(WindowTimer&)> on_tick;
};

// The clock stands at 100 when the timer is enabled, so the ticks are at 100 + 401 = 501, then 902
// and 1303; the next, 1704, lies beyond the wait.
TEST(WindowTimer, EnablingStartsACountdownOfTheCurrentInterval) {
  TimerRig r(401);
  r.advance_to_ms(100);
  r.timer.set_enabled(true);
  r.advance_to_ms(1400);
  EXPECT_EQ(r.ticks, (std::vector<int64_t>{501, 902, 1303})) << "ticks every 401 ms from enabling";
}

TEST(WindowTimer, SettingRules) {
  struct Case {
    const char* what;
    int64_t change_at;  // ms after enabling at 0
    int new_interval;   // 0: set Enabled true again instead
    std::vector<int64_t> ticks;
  };
  // A restart at 150 with 300 gives 450 and 750, and 1050 is past the end at 800. Without a
  // restart the countdown from 0 goes on, and the tick at 800 shows that one due exactly at the
  // limit is still delivered.
  const Case cases[] = {
      {"changed Interval restarts from the change", 150, 300, {450, 750}},
      {"the same Interval does not restart", 150, 200, {200, 400, 600, 800}},
      {"enabling an enabled timer does not restart", 150, 0, {200, 400, 600, 800}},
  };
  for (const Case& c : cases) {
    TimerRig r(200);
    r.timer.set_enabled(true);
    r.advance_to_ms(c.change_at);
    if (c.new_interval == 0) {
      r.timer.set_enabled(true);
    } else {
      r.timer.set_interval(c.new_interval);
    }
    r.advance_to_ms(800);
    EXPECT_EQ(r.ticks, c.ticks) << c.what;
  }
}

TEST(WindowTimer, DisabledKeepsItsIntervalAndSetsNoCountdown) {
  TimerRig r(401);
  r.timer.set_enabled(true);
  r.timer.set_interval(551);
  r.timer.set_enabled(false);
  EXPECT_EQ(r.timer.interval(), 551) << "a disabled timer keeps its Interval";
  EXPECT_FALSE(r.timer.due_us().has_value()) << "a disabled timer has no countdown";
  r.advance_to_ms(5000);
  EXPECT_TRUE(r.ticks.empty()) << "a disabled timer never ticks";
  // Enabling starts a fresh countdown from the present, 5000 + 551 = 5551; the time spent disabled
  // owes no ticks.
  r.timer.set_enabled(true);
  r.advance_to_ms(5551);
  EXPECT_EQ(r.ticks, (std::vector<int64_t>{5551})) << "enabled again with the kept 551";
}

TEST(WindowTimer, ShortIntervalsRunAtTheShortestPeriod) {
  struct Case {
    int interval;
    int64_t period;
  };
  // Intervals below 10 ms are raised to a period of 10; from 10 upwards the period is the Interval
  // itself, so 9 and 11 stand on either side of the limit.
  const Case cases[] = {{1, 10}, {9, 10}, {10, 10}, {11, 11}, {51, 51}};
  for (const Case& c : cases) {
    TimerRig r(c.interval);
    r.timer.set_enabled(true);
    r.advance_to_ms(c.period * 3);
    EXPECT_EQ(r.ticks, (std::vector<int64_t>{c.period, c.period * 2, c.period * 3}))
        << "Interval " << c.interval << " must tick every " << c.period << " ms";
  }
}

TEST(WindowTimer, IntervalZeroSetsNoCountdown) {
  TimerRig r(0);
  r.timer.set_enabled(true);
  EXPECT_FALSE(r.timer.due_us().has_value()) << "Interval 0 sets no countdown";
  r.advance_to_ms(1000);
  EXPECT_TRUE(r.ticks.empty()) << "Interval 0 never ticks";
  // The timer is still enabled, so a new Interval alone starts the countdown, from the clock's
  // 1000 to 1100.
  r.timer.set_interval(100);
  r.advance_to_ms(1100);
  EXPECT_EQ(r.ticks, (std::vector<int64_t>{1100})) << "a non-zero Interval starts it";
}

TEST(WindowTimer, NoDriftWhenATickSetsItsInterval) {
  // Each tick sets a new interval from inside the handler, as the lamp run does: the next tick
  // must come exactly one new interval after this tick's due time, however late it is handled.
  TimerRig r(100);
  // The ticks run 100, then 100 + 250 = 350, 360, 370 and 370 + 75 = 445. With the list used up
  // the handler sets nothing more and the 75 repeats, giving 520. The second 10 sets the Interval
  // already in force, so it also shows that an unchanged Interval keeps the rhythm.
  std::vector<int> intervals = {250, 10, 10, 75};
  size_t next = 0;
  r.on_tick = [&](WindowTimer& t) {
    if (next < intervals.size()) {
      t.set_interval(intervals[next++]);
    }
  };
  r.timer.set_enabled(true);
  r.advance_to_ms(1000);  // one long wait: every tick runs at its own due time
  // Fatal on failure, because the comparison below reads the first six ticks.
  ASSERT_GE(r.ticks.size(), 6u) << "ticks must keep coming";
  const std::vector<int64_t> expected = {100, 350, 360, 370, 445, 520};
  EXPECT_EQ(std::vector<int64_t>(r.ticks.begin(), r.ticks.begin() + 6), expected)
      << "ticks must fall exactly on their deadlines";
}

TEST(WindowTimer, DisablingInsideTheTickStopsIt) {
  TimerRig r(50);
  // Setting 600 restarts the countdown and disabling must then drop it; if it survived, a second
  // tick would come at 650, well within the wait.
  r.on_tick = [](WindowTimer& t) {
    t.set_interval(600);
    t.set_enabled(false);
  };
  r.timer.set_enabled(true);
  r.advance_to_ms(2000);
  EXPECT_EQ(r.ticks, (std::vector<int64_t>{50})) << "a tick that disables ends the ticking";
  EXPECT_EQ(r.timer.interval(), 600) << "the interval set before disabling is kept";
}

TEST(TimerPair, DeliversInTimeOrderTimer1FirstOnATie) {
  ManualClock clock;
  std::vector<std::pair<int, int64_t>> log;
  WindowTimer t1(clock, 30, [&] { log.push_back({1, clock.now / 1000}); });
  WindowTimer t2(clock, 20, [&] { log.push_back({2, clock.now / 1000}); });
  t1.set_enabled(true);
  t2.set_enabled(true);
  TimerPair pair(t1, t2);
  // The limit is 60 ms and is inclusive. Both timers fall due there, which makes the tie: Timer1
  // at 2 * 30 and Timer2 at 3 * 20.
  const int n = pair.deliver_due(60'000, [&](int64_t t) { clock.now = t; });
  const std::vector<std::pair<int, int64_t>> expected = {
      {2, 20}, {1, 30}, {2, 40}, {1, 60}, {2, 60}};
  EXPECT_EQ(log, expected) << "ticks in time order, Timer1 first on a tie";
  EXPECT_EQ(n, 5) << "deliver_due counts the ticks it delivered";
}

TEST(Wheel, Accumulation) {
  struct Case {
    const char* what;
    std::vector<int> reports;
    std::vector<int> events;  // events owed after each report (negative: wheel-down)
  };
  // A notch is 120, and what does not make a whole notch is kept with its sign. Three reports of
  // -100 leave -100 and owe nothing, then reach -200 (one event, -80 kept), then -180 (one event,
  // -60 kept).
  const Case cases[] = {
      {"one notch towards the player", {-120}, {-1}},
      {"two notches reported together", {-240}, {-2}},
      {"-40 three times: one on the third", {-40, -40, -40}, {0, 0, -1}},
      {"up then down cancel", {120, -120}, {1, -1}},
      {"small amounts up and down cancel", {-60, 60, -60}, {0, 0, 0}},
      {"a notch away from the player", {120}, {1}},
      {"rests carry over", {-100, -100, -100}, {0, -1, -1}},
  };
  for (const Case& c : cases) {
    WheelAccumulator w;
    std::vector<int> got;
    for (int amount : c.reports) {
      got.push_back(w.feed(amount));
    }
    EXPECT_EQ(got, c.events) << c.what;
  }
}

TEST(Wheel, LargeReportsDoNotOverflow) {
  struct Step {
    int report;
    int events;
    int rest;
  };
  // INT_MIN = -17895697 * 120 - 8; two of them leave -16; INT_MAX - 16 = 17895696 * 120 + 111;
  // 111 + INT_MAX = 17895697 * 120 + 118.
  const Step steps[] = {
      {INT_MIN, -17895697, -8},
      {INT_MIN, -17895697, -16},
      {INT_MAX, 17895696, 111},
      {INT_MAX, 17895697, 118},
  };
  // One accumulator takes all the steps, so each rest feeds the next report. The second INT_MIN
  // meets a rest of -8, and that sum lies outside the range of a 32-bit int.
  WheelAccumulator w;
  for (const Step& s : steps) {
    EXPECT_EQ(w.feed(s.report), s.events) << "events owed by a report of " << s.report;
    EXPECT_EQ(w.total(), s.rest) << "the rest kept after a report of " << s.report;
  }
}

}  // namespace
}  // namespace machine
