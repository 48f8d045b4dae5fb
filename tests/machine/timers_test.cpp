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
  explicit TimerRig(int design_ms)
      : timer(clock, design_ms, [this] { tick(); }), other(clock, 0, {}) {}

  void tick() {
    ticks.push_back(clock.now / 1000);
    if (on_tick) {
      on_tick(timer);
    }
  }
  // Virtual time passes smoothly to `ms`: every tick runs at its own due time.
  void advance_to_ms(int64_t ms) {
    TimerPair pair(timer, other);
    pair.run_until(ms * 1000, [&](const WindowTimer&, int64_t t) { clock.now = t; });
    clock.now = ms * 1000;
  }
  // The clock jumps to `ms` (the program was stopped meanwhile); the loop then delivers what is
  // due, as the game's loop does when it wakes.
  void wake_at_ms(int64_t ms) {
    clock.now = ms * 1000;
    TimerPair pair(timer, other);
    pair.deliver_due(ms * 1000, [&](const WindowTimer&, int64_t t) { clock.now = t; });
    clock.now = ms * 1000;
  }

  ManualClock clock;
  WindowTimer timer;
  WindowTimer other;
  std::vector<int64_t> ticks;
  std::function<void(WindowTimer&)> on_tick;
};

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
  r.timer.set_enabled(true);
  r.advance_to_ms(5551);
  EXPECT_EQ(r.ticks, (std::vector<int64_t>{5551})) << "enabled again with the kept 551";
}

TEST(WindowTimer, ShortIntervalsRunAtTheShortestPeriod) {
  struct Case {
    int interval;
    int64_t period;
  };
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
  r.timer.set_interval(100);
  r.advance_to_ms(1100);
  EXPECT_EQ(r.ticks, (std::vector<int64_t>{1100})) << "a non-zero Interval starts it";
}

TEST(WindowTimer, NoDriftWhenATickSetsItsInterval) {
  // Each tick sets a new interval from inside the handler, as the lamp run does: the next tick
  // must come exactly one new interval after this tick's due time, however late it is handled.
  TimerRig r(100);
  std::vector<int> intervals = {250, 10, 10, 75};
  size_t next = 0;
  r.on_tick = [&](WindowTimer& t) {
    if (next < intervals.size()) {
      t.set_interval(intervals[next++]);
    }
  };
  r.timer.set_enabled(true);
  r.advance_to_ms(1000);  // one long wait: every tick runs at its own due time
  ASSERT_GE(r.ticks.size(), 6u) << "ticks must keep coming";
  const std::vector<int64_t> expected = {100, 350, 360, 370, 445, 520};
  EXPECT_EQ(std::vector<int64_t>(r.ticks.begin(), r.ticks.begin() + 6), expected)
      << "ticks must fall exactly on their deadlines";
}

TEST(WindowTimer, AfterAStallOneTickThenCountingFromNow) {
  // The program is stopped (a slow machine, SIGSTOP) and the clock jumps ahead: a window-message
  // timer never queues more than one pending tick, so a tick more than one interval late is
  // delivered once, at the new time, and the next one counts from there. Ticks late by less
  // keep their deadlines, so that a run does not drift.
  struct Case {
    const char* what;
    int interval;
    std::vector<int64_t> wake_ups_ms;  // the loop wakes and delivers what is due at each
    std::vector<int64_t> ticks;        // the clock each tick's handler sees
  };
  const Case cases[] = {
      {"on time: every tick at its due time", 100, {100, 200, 300}, {100, 200, 300}},
      {"late by less than an interval: due times kept", 100, {150, 260, 300}, {100, 200, 300}},
      {"a second's stall: one tick, the next an interval later",
       100,
       {1050, 1150, 1250},
       {1050, 1150, 1250}},
      {"stalled exactly one interval: still on time", 100, {200, 300}, {100, 200, 300}},
      {"shortest period: 10 ms ticks after 1 s", 1, {1000, 1010}, {1000, 1010}},
  };
  for (const Case& c : cases) {
    TimerRig r(c.interval);
    r.timer.set_enabled(true);
    for (int64_t at : c.wake_ups_ms) {
      r.wake_at_ms(at);
    }
    EXPECT_EQ(r.ticks, c.ticks) << c.what;
  }
}

TEST(WindowTimer, ALateTickThatSetsItsIntervalCountsFromNow) {
  // The lamp run sets Interval inside each tick: after a stall the new interval must count from
  // the late delivery, not from the missed due time (which would make the next tick due at once).
  TimerRig r(100);
  r.on_tick = [](WindowTimer& t) { t.set_interval(t.interval() == 100 ? 50 : 100); };
  r.timer.set_enabled(true);
  r.wake_at_ms(900);
  r.wake_at_ms(900);
  r.wake_at_ms(950);
  EXPECT_EQ(r.ticks, (std::vector<int64_t>{900, 950})) << "one tick at 900, the next 50 ms later";
}

// Both timers enabled at 0 on a manual clock; each tick is logged as (timer, ms).
struct PairRig {
  PairRig(int ms1, int ms2)
      : t1(clock, ms1,
           [this] {
             log.push_back({1, clock.now / 1000});
           }),
        t2(clock, ms2, [this] {
          log.push_back({2, clock.now / 1000});
        }) {
    t1.set_enabled(true);
    t2.set_enabled(true);
  }
  TimerPair pair() { return TimerPair(t1, t2); }
  void move(const WindowTimer&, int64_t at) { clock.now = at; }

  ManualClock clock;
  std::vector<std::pair<int, int64_t>> log;
  WindowTimer t1;
  WindowTimer t2;
};

TEST(TimerPair, AStallDeliversAtMostOneTickOfEachTimer) {
  PairRig r(10, 50);
  const int n =
      r.pair().deliver_due(1'000'000, [&](const WindowTimer& t, int64_t at) { r.move(t, at); });
  EXPECT_EQ(n, 2) << "a stall of a second must not deliver the missed ticks in a burst";
  const std::vector<std::pair<int, int64_t>> expected = {{1, 1000}, {2, 1000}};
  EXPECT_EQ(r.log, expected) << "one tick of each, at the time they are delivered";
  EXPECT_EQ(r.t1.due_us(), 1'010'000) << "Timer1 counts its next tick from the delivery";
  EXPECT_EQ(r.t2.due_us(), 1'050'000) << "Timer2 counts its next tick from the delivery";
}

TEST(TimerPair, AfterAStallTicksComeInDueOrderAndTimeNeverGoesBack) {
  // Both timers enabled at 0. The loop wakes at `wake_ms`: a tick more than its period late runs
  // at once; a tick of the other timer that fell due before the wake-up runs at its own due time
  // only if that does not come before a tick already delivered.
  struct Case {
    const char* what;
    int ms1, ms2;
    int64_t wake_ms;
    std::vector<std::pair<int, int64_t>> log;
    int64_t next1_ms, next2_ms;
  };
  const Case cases[] = {
      {"Timer1 late, Timer2 due just before", 10, 500, 501, {{1, 501}, {2, 501}}, 511, 1001},
      {"Timer2 late, Timer1 due just before", 500, 10, 501, {{2, 501}, {1, 501}}, 1001, 511},
      {"both late by less than a period", 300, 400, 450, {{1, 300}, {2, 400}}, 600, 800},
      {"both more than a period late", 10, 50, 1000, {{1, 1000}, {2, 1000}}, 1010, 1050},
  };
  for (const Case& c : cases) {
    PairRig r(c.ms1, c.ms2);
    int64_t last = 0;
    r.pair().deliver_due(c.wake_ms * 1000, [&](const WindowTimer& t, int64_t at) {
      EXPECT_GE(at, last) << c.what << ": a tick at " << at << " us came after one at " << last;
      last = at;
      r.move(t, at);
    });
    EXPECT_EQ(r.log, c.log) << c.what << ": the ticks, in due order, and when they ran";
    EXPECT_EQ(r.t1.due_us(), c.next1_ms * 1000) << c.what << ": Timer1's next tick";
    EXPECT_EQ(r.t2.due_us(), c.next2_ms * 1000) << c.what << ": Timer2's next tick";
  }
}

TEST(WindowTimer, DisablingInsideTheTickStopsIt) {
  TimerRig r(50);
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
  PairRig r(30, 20);
  const int n =
      r.pair().run_until(60'000, [&](const WindowTimer& t, int64_t at) { r.move(t, at); });
  const std::vector<std::pair<int, int64_t>> expected = {
      {2, 20}, {1, 30}, {2, 40}, {1, 60}, {2, 60}};
  EXPECT_EQ(r.log, expected) << "ticks in time order, Timer1 first on a tie";
  EXPECT_EQ(n, 5) << "run_until counts the ticks it delivered";
}

TEST(Wheel, Accumulation) {
  struct Case {
    const char* what;
    std::vector<int> reports;
    std::vector<int> events;  // events owed after each report (negative: wheel-down)
  };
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
  WheelAccumulator w;
  for (const Step& s : steps) {
    EXPECT_EQ(w.feed(s.report), s.events) << "events owed by a report of " << s.report;
    EXPECT_EQ(w.total(), s.rest) << "the rest kept after a report of " << s.report;
  }
}

}  // namespace
}  // namespace machine
