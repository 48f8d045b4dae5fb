// Window-message timers as the rules expect them, kept on a clock that the caller supplies.
//
// A timer ticks every Interval ms while enabled. Writing the value a setting already holds does
// nothing; any other change restarts the countdown from "now", so the next tick comes one full
// interval after the change. Intervals below the shortest period run at that period.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace machine {

inline constexpr int kShortestPeriodMs = 10;

// Microseconds on a monotonic clock. The game gives real time; the headless driver and the
// tests give a virtual one. While a tick is delivered, "now" is the tick's own due time, so that
// a timer restarted from inside its tick keeps to its deadlines and does not drift.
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

  // Delivers the tick that is due: calls the handler, then, unless the handler restarted or
  // stopped the countdown, schedules the next tick one period after this one's due time.
  void fire();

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

  // Delivers every tick that falls due by `until_us`, in time order. `move_clock(t)` is called
  // with each tick's due time before that tick runs. Returns the number of ticks delivered.
  template <class MoveClock>
  int deliver_due(int64_t until_us, MoveClock&& move_clock) {
    int n = 0;
    while (WindowTimer* t = next_due_by(until_us)) {
      move_clock(*t->due_us());
      t->fire();
      ++n;
    }
    return n;
  }

 private:
  WindowTimer& t1_;
  WindowTimer& t2_;
};

}  // namespace machine
