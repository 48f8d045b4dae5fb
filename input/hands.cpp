// The one door of every hand.
#include "input/hands.h"

#include <algorithm>
#include <cmath>

namespace input {

// Sorts each raw event by kind and passes it to the translator that keeps the state for it. A
// finger's position is mapped to board pixels through the pointer translator, on touch-down only;
// later touch events are matched by finger. Wheel reports in pixels, lines or pages are first
// turned into whole notches by page_wheel_, while a notch report goes to the pointer translator.
void Hands::handle(const RawEvent& e) {
  switch (e.kind) {
    case EventKind::key_down:
      keys_.handle(e);
      break;
    case EventKind::touch_down: {
      const auto [x, y] = pointer_.to_board(e.x, e.y);
      touch_.down(e.finger, x, y, e.css_y, e.ms);
      break;
    }
    case EventKind::touch_move:
      touch_.move(e.finger, e.css_y);
      break;
    case EventKind::touch_up:
      touch_.up(e.finger, e.ms);
      break;
    case EventKind::touch_cancel:
      touch_.cancel(e.finger);
      break;
    case EventKind::wheel:
      switch (e.unit) {
        // The finite test and the clamp come before the cast, since converting NaN or an
        // out-of-range double to int is undefined. The cast drops fractions: 2.7 gives 2 notches.
        case WheelUnit::counted:
          // A page counts a thousand notches a report at most; a session file may say anything.
          notches(std::isfinite(e.wheel) ? static_cast<int>(std::clamp(e.wheel, -1000.0, 1000.0))
                                         : 0);
          break;
        case WheelUnit::pixel:
          notches(page_wheel_.feed(e.wheel, WheelNotches::kPixel, e.ms));
          break;
        case WheelUnit::line:
          notches(page_wheel_.feed(e.wheel, WheelNotches::kLine, e.ms));
          break;
        case WheelUnit::page:
          notches(page_wheel_.feed(e.wheel, WheelNotches::kPage, e.ms));
          break;
        case WheelUnit::notch:
          pointer_.handle(e);
          break;
      }
      break;
    case EventKind::mouse_move:
    case EventKind::mouse_down:
    case EventKind::mouse_up:
      pointer_.handle(e);
      break;
    case EventKind::none:
      break;
  }
}

// At most one loop runs: -2 raises wheel_up twice, 0 raises nothing.
void Hands::notches(int n) {
  for (; n > 0; --n) {
    to_.wheel_down();
  }
  for (; n < 0; ++n) {
    to_.wheel_up();
  }
}

}  // namespace input
