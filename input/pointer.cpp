// Pointer event translation from the mouse's raw events to the form's handlers.
#include "input/pointer.h"

#include <algorithm>
#include <cmath>

#include "screen/frame_map.h"

namespace input {

int PointerTranslator::to_board_x(int x) const {
  return screen::frame_pixel_at(x, window_w_, width_);
}
int PointerTranslator::to_board_y(int y) const {
  return screen::frame_pixel_at(y, window_h_, height_);
}

namespace {
// Left, right and middle raise the form's events; the side buttons of some mice raise nothing.
bool counts(int button) {
  return button == kButtonLeft || button == kButtonRight || button == kButtonMiddle;
}
}  // namespace

bool PointerTranslator::inside(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    return false;
  }
  const bool border = x == 0 || y == 0 || x == width_ - 1 || y == height_ - 1;
  return !border || !probe_ || probe_();
}

void PointerTranslator::handle(const RawEvent& e) {
  switch (e.kind) {
    case EventKind::mouse_move: {
      const int x = to_board_x(e.x);
      const int y = to_board_y(e.y);
      if (left_held_ || inside(x, y)) {
        to_.mouse_move(x, y);
      }
      break;
    }
    case EventKind::mouse_down: {
      const int b = e.button;
      // Presses off the client area reach no handler.
      if (!counts(b)) {
        break;
      }
      const int x = to_board_x(e.x);
      const int y = to_board_y(e.y);
      if (!inside(x, y)) {
        break;
      }
      if (b == kButtonLeft) {
        // A press counts its place in a series of clicks 1, 2, 3, ...; every second one of a
        // series is a double-click, and the double-click event comes before that press's own
        // mouse-down.
        if (e.clicks >= 2 && e.clicks % 2 == 0) {
          to_.double_click();
        }
        if (!left_held_) {
          left_held_ = true;
          to_.capture(true);
        }
      }
      to_.mouse_down(x, y);
      break;
    }
    case EventKind::mouse_up: {
      const int b = e.button;
      if (!counts(b)) {
        break;
      }
      const int x = to_board_x(e.x);
      const int y = to_board_y(e.y);
      if (b == kButtonLeft && left_held_) {
        left_held_ = false;
        to_.capture(false);
        to_.mouse_up(x, y);  // the release of a captured press arrives wherever it happens
      } else if (inside(x, y)) {
        to_.mouse_up(x, y);
      }
      break;
    }
    case EventKind::wheel: {
      if (e.unit != WheelUnit::notch) {
        break;  // notches a page has counted go to the form directly (Hands)
      }
      // 120 units a notch, negative towards the player.
      // A device can report anything; a report beyond a thousand notches is taken as that.
      const double amount = std::isfinite(e.wheel) ? std::clamp(e.wheel, -1000.0, 1000.0) : 0.0;
      int n = wheel_.feed(-static_cast<int>(std::lround(amount * 120.0)));
      for (; n < 0; ++n) {
        to_.wheel_down();
      }
      for (; n > 0; --n) {
        to_.wheel_up();
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace input
