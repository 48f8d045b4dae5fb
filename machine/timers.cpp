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

std::optional<int64_t> TimerPair::next_due_us() const {
  auto a = t1_.due_us();
  auto b = t2_.due_us();
  if (a && b) {
    return std::min(*a, *b);
  }
  return a ? a : b;
}

WindowTimer* TimerPair::next_due_by(int64_t until_us) const {
  auto a = t1_.due_us();
  auto b = t2_.due_us();
  if (a && *a <= until_us && (!b || *a <= *b)) {
    return &t1_;
  }
  if (b && *b <= until_us) {
    return &t2_;
  }
  return nullptr;
}

}  // namespace machine
