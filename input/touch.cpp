// Touches turned into the pointer events of a mouse: moves, presses, double-clicks and notches.
#include "input/touch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "machine/regions.h"

namespace input {

void TouchTranslator::down(int64_t finger, int x, int y, double css_y, uint32_t ms) {
  if (active_ || !others_.empty()) {
    // Another finger: a pinch or a second touch. It presses nothing, it ends any tap of the
    // first, and no swipe stakes while it is down.
    if (!(active_ && finger == finger_) &&
        std::find(others_.begin(), others_.end(), finger) == others_.end()) {
      others_.push_back(finger);
    }
    swiped_ = true;
    travel_ = 0;
    if (active_ && held_) {
      // The first finger's touch is no tap now: its press, without the double-click.
      held_ = false;
      to_.mouse_down(x_, y_);
      pressed_ = true;
    }
    return;
  }
  active_ = true;
  finger_ = finger;
  x_ = x;
  y_ = y;
  slot_ = machine::bet_slot_at(x, y);
  start_css_y_ = last_css_y_ = std::isfinite(css_y) ? css_y : 0.0;
  travel_ = 0;
  swiped_ = false;
  pressed_ = false;
  held_ = false;
  // The pointer goes where the finger is; a press follows there, as a mouse moved and pressed.
  to_.mouse_move(x, y);
  const bool series = tap_before_ && ms - tap_end_ms_ <= kDoubleTapMs &&
                      std::abs(x - tap_x_) <= kDoubleTapBoardPx &&
                      std::abs(y - tap_y_) <= kDoubleTapBoardPx;
  taps_ = series ? taps_ + 1 : 1;
  // Every second press of a series is a double-click, raised before that press; whether this one
  // is a tap is known only when the finger lifts, so its press waits until then.
  if (taps_ % 2 == 0) {
    held_ = true;
    return;
  }
  to_.mouse_down(x, y);
  pressed_ = true;
}

void TouchTranslator::move(int64_t finger, double css_y) {
  if (!active_ || finger != finger_ || !std::isfinite(css_y)) {
    return;  // (a position that is no number is no move)
  }
  if (std::fabs(css_y - start_css_y_) > kTapSlopCssPx) {
    swiped_ = true;
  }
  if (swiped_ && held_) {
    // Not a tap after all: its press, without the double-click.
    held_ = false;
    to_.mouse_down(x_, y_);
    pressed_ = true;
  }
  const double step = css_y - last_css_y_;
  last_css_y_ = css_y;
  if (slot_ == 0 || !others_.empty()) {
    return;  // only a one-finger swipe that began on a bet button turns the wheel
  }
  // A finger cannot travel further than a thousand notches in one move; anything said to is
  // taken as that, as a wheel's report is.
  travel_ = std::clamp(travel_ + step, -kMaxSwipeCssPx, kMaxSwipeCssPx);
  while (travel_ >= kSwipeNotchCssPx) {
    travel_ -= kSwipeNotchCssPx;
    notch(true);
  }
  while (travel_ <= -kSwipeNotchCssPx) {
    travel_ += kSwipeNotchCssPx;
    notch(false);
  }
}

void TouchTranslator::notch(bool towards) {
  // A notch acts where the rules last recorded the pointer: if a mouse has taken it away from
  // the swipe's bet button, it goes back there for the notch and returns, as a key's notch does.
  const auto [back_x, back_y] = pointer_at_();
  const bool away = back_x != x_ || back_y != y_;
  if (away) {
    to_.mouse_move(x_, y_);
  }
  if (towards) {
    to_.wheel_down();
  } else {
    to_.wheel_up();
  }
  if (away) {
    to_.mouse_move(back_x, back_y);
  }
}

bool TouchTranslator::forget_other(int64_t finger) {
  const auto it = std::find(others_.begin(), others_.end(), finger);
  if (it == others_.end()) {
    return false;
  }
  others_.erase(it);
  travel_ = 0;  // the first finger swipes on afresh, from where it is now
  return true;
}

void TouchTranslator::up(int64_t finger, uint32_t ms) {
  if (forget_other(finger) || !active_ || finger != finger_) {
    return;
  }
  active_ = false;
  if (held_) {
    // The second tap of a pair: the double-click, then its press.
    held_ = false;
    to_.double_click();
    to_.mouse_down(x_, y_);
    pressed_ = true;
  }
  if (pressed_) {
    to_.mouse_up(x_, y_);
  }
  // A swipe ends any series of taps: two swipes in a row never make a max bet.
  tap_before_ = !swiped_;
  if (swiped_) {
    taps_ = 0;
  }
  tap_end_ms_ = ms;
  tap_x_ = x_;
  tap_y_ = y_;
}

void TouchTranslator::cancel(int64_t finger) {
  if (forget_other(finger) || !active_ || finger != finger_) {
    return;
  }
  active_ = false;
  held_ = false;
  if (pressed_) {
    to_.mouse_up(x_, y_);
  }
  tap_before_ = false;
  taps_ = 0;
}

}  // namespace input
