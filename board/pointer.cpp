// Pointer event translation from SDL to the form's handlers.
#include "board/pointer.h"

#include <algorithm>
#include <cmath>

#include "board/present.h"

namespace board {

int PointerTranslator::to_board_x(int x) const {
  return frame_pixel_at(x, window_w_, width_);
}
int PointerTranslator::to_board_y(int y) const {
  return frame_pixel_at(y, window_h_, height_);
}

namespace {
// Left, right and middle raise the form's events; the side buttons of some mice raise nothing.
bool counts(Uint8 button) {
  return button == SDL_BUTTON_LEFT || button == SDL_BUTTON_RIGHT || button == SDL_BUTTON_MIDDLE;
}
}  // namespace

bool PointerTranslator::inside(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    return false;
  }
  const bool border = x == 0 || y == 0 || x == width_ - 1 || y == height_ - 1;
  return !border || !probe_ || probe_();
}

void PointerTranslator::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION: {
      const int x = to_board_x(e.motion.x);
      const int y = to_board_y(e.motion.y);
      if (left_held_ || inside(x, y)) {
        to_.mouse_move(x, y);
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN: {
      const Uint8 b = e.button.button;
      // Presses off the client area reach no handler.
      if (!counts(b)) {
        break;
      }
      const int x = to_board_x(e.button.x);
      const int y = to_board_y(e.button.y);
      if (!inside(x, y)) {
        break;
      }
      if (b == SDL_BUTTON_LEFT) {
        // SDL counts clicks 1, 2, 3, ...; every second one of a series is a double-click, and
        // the double-click event comes before that press's own mouse-down.
        if (e.button.clicks >= 2 && e.button.clicks % 2 == 0) {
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
    case SDL_MOUSEBUTTONUP: {
      const Uint8 b = e.button.button;
      if (!counts(b)) {
        break;
      }
      const int x = to_board_x(e.button.x);
      const int y = to_board_y(e.button.y);
      if (b == SDL_BUTTON_LEFT && left_held_) {
        left_held_ = false;
        to_.capture(false);
        to_.mouse_up(x, y);  // the release of a captured press arrives wherever it happens
      } else if (inside(x, y)) {
        to_.mouse_up(x, y);
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      // 120 units a notch, positive away from the player; tilt (x) raises nothing.
      float amount = e.wheel.preciseY;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
        amount = -amount;
      }
      // A device can report anything; a report beyond a thousand notches is taken as that.
      amount = std::clamp(amount, -1000.0f, 1000.0f);
      int n = wheel_.feed(static_cast<int>(std::lround(amount * 120.0f)));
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

}  // namespace board
