// Wheel accumulation: a running total, one event per 120 units taken off its magnitude.
#include "machine/wheel.h"

#include <climits>

namespace machine {

inline constexpr int kNotch = 120;

int WheelAccumulator::feed(int amount) {
  // Keep the total well inside int range whatever a device reports.
  long long t = static_cast<long long>(total_) + amount;
  long long events = t / kNotch;  // truncates towards zero: the sign of the total stays
  t -= events * kNotch;
  total_ = static_cast<int>(t);
  if (events > INT_MAX) {
    return INT_MAX;
  }
  if (events < -INT_MAX) {
    return -INT_MAX;
  }
  return static_cast<int>(events);
}

}  // namespace machine
