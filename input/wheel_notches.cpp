// The fixed-size notch count of wheel reports.
#include "input/wheel_notches.h"

#include <cmath>

namespace input {

int WheelNotches::feed(double delta_y, int mode, uint32_t ms) {
  if (!std::isfinite(delta_y)) {
    return 0;
  }
  const uint32_t since = ms - last_ms_;
  last_ms_ = ms;
  double px = mode == kLine   ? delta_y * kNotchPx / 3.0
              : mode == kPage ? delta_y * kPagePx
                              : delta_y;
  // A device can report anything; a report beyond a thousand notches is taken as that.
  px = std::fmax(-1000 * kNotchPx, std::fmin(1000 * kNotchPx, px));
  // A leftover in the other direction, or from a turn that has ended, is no part of this one: it
  // must not swallow a notch (a trackpad's last pixel back, then a mouse wheel's click).
  if ((px != 0 && (total_ < 0) != (px < 0)) || since > kPauseMs) {
    total_ = 0;
  }
  total_ += px;
  // (Thirds of a notch from line reports may fall a hair short of a whole one.)
  const double whole = std::trunc(total_ / kNotchPx + (total_ < 0 ? -1e-9 : 1e-9));
  // A report of a notch or more is a wheel's click (or several at once): it completes whole
  // notches, and its odd part (a 120-pixel notch against the 100 of the count) is no part of the
  // next one. Smaller reports add up.
  total_ = std::fabs(px) >= kNotchPx ? 0.0 : total_ - whole * kNotchPx;
  return static_cast<int>(whole);
}

}  // namespace input
