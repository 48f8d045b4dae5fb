// Window-message timer model: countdown restarts, the shortest period, drift-free rescheduling
// and no burst of missed ticks after a stall.
#include "machine/timers.h"

#include <algorithm>
#include <utility>

namespace machine {

WindowTimer::WindowTimer(const Clock& clock, int design_interval_ms, std::function<void()> on_timer)
    : clock_(clock), interval_(design_interval_ms), on_timer_(std::move(on_timer)) {}

int64_t WindowTimer::period_us(int interval_ms) {
  return int64_t{std::max(interval_ms, kShortestPeriodMs)} * 1000;
}

void WindowTimer::set_enabled(bool on) {
  if (on == enabled_) {
    return;
  }
  enabled_ = on;
  restart();
}

void WindowTimer::set_interval(int ms) {
  if (ms == interval_) {
    return;
  }
  interval_ = ms;
  restart();
}

void WindowTimer::restart() {
  ++generation_;
  // An interval of 0 (or less) sets no countdown at all.
  if (enabled_ && interval_ > 0 && on_timer_) {
    due_ = clock_.now_us() + period_us(interval_);
  } else {
    due_.reset();
  }
}

void WindowTimer::fire_at(int64_t at) {
  if (!due_) {
    return;
  }
  const uint64_t before = generation_;
  on_timer_();
  if (generation_ == before && due_) {
    due_ = at + period_us(interval_);
  }
}

// Both read each due time as a flag and a value that is always set (0 for a timer not counting
// down). The result never depends on the value of an empty std::optional, but the optimiser is
// free to compare that value before it tests the flag, and memcheck then reports a jump on an
// uninitialised value; with a set value there is nothing uninitialised to compare.
std::optional<int64_t> TimerPair::next_due_us() const {
  const bool has_a = t1_.due_us().has_value();
  const bool has_b = t2_.due_us().has_value();
  const int64_t a = t1_.due_us().value_or(0);
  const int64_t b = t2_.due_us().value_or(0);
  if (has_a && has_b) {
    return std::min(a, b);
  }
  if (has_a) {
    return a;
  }
  if (has_b) {
    return b;
  }
  return std::nullopt;
}

WindowTimer* TimerPair::next_due_by(int64_t until_us) const {
  const bool has_a = t1_.due_us().has_value();
  const bool has_b = t2_.due_us().has_value();
  const int64_t a = t1_.due_us().value_or(0);
  const int64_t b = t2_.due_us().value_or(0);
  if (has_a && a <= until_us && (!has_b || a <= b)) {
    return &t1_;
  }
  if (has_b && b <= until_us) {
    return &t2_;
  }
  return nullptr;
}

}  // namespace machine
