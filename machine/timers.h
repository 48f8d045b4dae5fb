// Window-message timers as the rules expect them, kept on a clock that the caller supplies.
//
// A timer ticks every Interval ms while enabled. Writing the value a setting already holds does
// nothing; any other change restarts the countdown from "now", so the next tick comes one full
// interval after the change. Intervals below the shortest period run at that period.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

namespace machine {

inline constexpr int kShortestPeriodMs = 10;

// Microseconds on a monotonic clock. The game gives real time; the headless driver and the
// tests give a virtual one. While a tick is delivered, "now" is the time it is delivered at
// (see TimerPair), so that a timer restarted from inside its tick counts from there.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t now_us() const = 0;
};

// A clock that moves only when told: the headless driver's virtual time, and the tests'.
class ManualClock : public Clock {
 public:
  int64_t now_us() const override { return now; }
  int64_t now = 0;
};

class WindowTimer {
 public:
  WindowTimer(const Clock& clock, int design_interval_ms, std::function<void()> on_timer);

  bool enabled() const { return enabled_; }
  int interval() const { return interval_; }
  void set_enabled(bool on);
  void set_interval(int ms);

  // When the next tick falls due, if the timer is counting down.
  std::optional<int64_t> due_us() const { return due_; }

  // Delivers the tick that is due at its own due time: calls the handler, then, unless the
  // handler restarted or stopped the countdown, schedules the next tick one period later.
  void fire() {
    if (due_) {
      fire_at(*due_);
    }
  }
  // The same, for a tick delivered at `at` (its due time, or later after a stall): the next
  // tick is due one period after `at`.
  void fire_at(int64_t at);

  static int64_t period_us(int interval_ms);

 private:
  void restart();

  const Clock& clock_;
  bool enabled_ = false;
  int interval_;
  std::optional<int64_t> due_;
  uint64_t generation_ = 0;
  std::function<void()> on_timer_;
};

// The machine's two timers and the order in which their ticks are delivered.
class TimerPair {
 public:
  TimerPair(WindowTimer& t1, WindowTimer& t2) : t1_(t1), t2_(t2) {}

  // The earliest due time of the two, if either counts down.
  std::optional<int64_t> next_due_us() const;

  // The timer whose tick is due first (Timer1 first on a tie), or null when none is due by
  // `until_us`.
  WindowTimer* next_due_by(int64_t until_us) const;

  // The loop of a program that may have been stopped: delivers the ticks due by `now_us`, in
  // the order of their due times. A tick late by at most its period runs at its due time, so
  // that runs keep their deadlines and do not drift. A tick later than that is delivered once,
  // at `now_us`, and the next one counts from there: like a window-message timer, which never
  // queues more than one pending tick, a stall never ends in a burst of missed ticks.
  // Time never goes back: once a late tick has run at `now_us`, a tick of the other timer that
  // fell due before `now_us` runs at `now_us` too (late as well, by less than its period), and
  // counts its next tick from there.
  // `on_tick(timer, at)` is called before each tick runs and must move the clock to `at`.
  // Returns the number of ticks delivered.
  template <class OnTick>
  int deliver_due(int64_t now_us, OnTick&& on_tick) {
    int n = 0;
    int64_t last_at = std::numeric_limits<int64_t>::min();
    while (WindowTimer* t = next_due_by(now_us)) {
      const int64_t due = *t->due_us();
      const int64_t on_time = now_us - due > WindowTimer::period_us(t->interval()) ? now_us : due;
      const int64_t at = std::max(on_time, last_at);
      on_tick(static_cast<const WindowTimer&>(*t), at);
      t->fire_at(at);
      last_at = at;
      ++n;
    }
    return n;
  }

  // Virtual time that passes without a stall, to `until_us`: every tick due by then runs at its
  // own due time, in time order. `on_tick` as above.
  template <class OnTick>
  int run_until(int64_t until_us, OnTick&& on_tick) {
    int n = 0;
    while (WindowTimer* t = next_due_by(until_us)) {
      n += deliver_due(*t->due_us(), on_tick);
    }
    return n;
  }

 private:
  WindowTimer& t1_;
  WindowTimer& t2_;
};

}  // namespace machine
