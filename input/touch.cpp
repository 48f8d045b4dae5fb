// Touches turned into the pointer events of a mouse: moves, presses, double-clicks and notches.
#include "input/touch.h"

#include <cmath>
#include <cstdlib>

#include "machine/regions.h"

namespace input {

void TouchTranslator::down(int x, int y, double css_y, uint32_t ms) {
  if (active_) {
    return;
  }
  active_ = true;
  x_ = x;
  y_ = y;
  slot_ = machine::bet_slot_at(x, y);
  start_css_y_ = last_css_y_ = css_y;
  travel_ = 0;
  swiped_ = false;
  // The pointer goes where the finger is; a press follows there, as a mouse moved and pressed.
  to_.mouse_move(x, y);
  const bool series = tap_before_ && ms - tap_end_ms_ <= kDoubleTapMs &&
                      std::abs(x - tap_x_) <= kDoubleTapBoardPx &&
                      std::abs(y - tap_y_) <= kDoubleTapBoardPx;
  taps_ = series ? taps_ + 1 : 1;
  // Every second press of a series is a double-click, raised before that press.
  if (taps_ % 2 == 0) {
    to_.double_click();
  }
  to_.mouse_down(x, y);
}

void TouchTranslator::move(double css_y) {
  if (!active_) {
    return;
  }
  if (std::fabs(css_y - start_css_y_) > kTapSlopCssPx) {
    swiped_ = true;
  }
  const double step = css_y - last_css_y_;
  last_css_y_ = css_y;
  if (slot_ == 0) {
    return;  // only a swipe that began on a bet button turns the wheel
  }
  // The pointer stays where the finger came down, on the bet button, so each notch acts there.
  travel_ += step;
  while (travel_ >= kSwipeNotchCssPx) {
    travel_ -= kSwipeNotchCssPx;
    to_.wheel_down();
  }
  while (travel_ <= -kSwipeNotchCssPx) {
    travel_ += kSwipeNotchCssPx;
    to_.wheel_up();
  }
}

void TouchTranslator::up(uint32_t ms) {
  if (!active_) {
    return;
  }
  active_ = false;
  to_.mouse_up(x_, y_);
  // A swipe ends any series of taps: two swipes in a row never make a max bet.
  tap_before_ = !swiped_;
  if (swiped_) {
    taps_ = 0;
  }
  tap_end_ms_ = ms;
  tap_x_ = x_;
  tap_y_ = y_;
}

}  // namespace input
