// Key presses turned into the pointer events they stand for.
#include "board/keys.h"

#include "machine/regions.h"

namespace board {
namespace {

// A point well inside a region (its regions are at least 39 x 27 pixels, so the middle is inside
// the strict bounds).
std::pair<int, int> middle(const machine::Region& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The slot 1..8 of a digit key, on the main row or the keypad; 0 for any other key.
int slot_of(SDL_Keycode k) {
  if (k >= SDLK_1 && k <= SDLK_8) {
    return static_cast<int>(k - SDLK_1) + 1;
  }
  if (k >= SDLK_KP_1 && k <= SDLK_KP_8) {
    return static_cast<int>(k - SDLK_KP_1) + 1;
  }
  return 0;
}

}  // namespace

void KeyTranslator::press_at(int x, int y) {
  // A click without a move: the press acts at its own position (the start, big and small rules
  // test the press's point, not the recorded pointer), and the release does nothing.
  to_.mouse_down(x, y);
  to_.mouse_up(x, y);
}

void KeyTranslator::notch_on_slot(int slot) {
  // A notch acts where the rules last recorded the pointer. The key takes the pointer to the
  // slot's button for the notch and straight back, within one step: the rules see a move, the
  // notch and a move, as from a mouse, and the pointer the player sees (highlight, cursor,
  // a later notch of the real wheel) is where it was.
  const auto [back_x, back_y] = pointer_at_();
  const auto [x, y] = middle(machine::bet_button[slot - 1]);
  to_.mouse_move(x, y);
  to_.wheel_down();
  to_.mouse_move(back_x, back_y);
}

bool KeyTranslator::handle(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN) {
    return false;
  }
  if ((e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) {
    return false;
  }
  const SDL_Keycode k = e.key.keysym.sym;
  // A held digit repeats like a wheel turned on; a held button is one press, as with a mouse.
  if (const int slot = slot_of(k); slot != 0) {
    notch_on_slot(slot);
    return true;
  }
  if (e.key.repeat != 0) {
    return k == SDLK_SPACE || k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_b ||
           k == SDLK_s || k == SDLK_m;
  }
  switch (k) {
    case SDLK_SPACE:
    case SDLK_RETURN:
    case SDLK_KP_ENTER: {
      const auto [x, y] = middle(machine::start_button);
      press_at(x, y);
      return true;
    }
    case SDLK_b: {
      const auto [x, y] = middle(machine::big_button);
      press_at(x, y);
      return true;
    }
    case SDLK_s: {
      const auto [x, y] = middle(machine::small_button);
      press_at(x, y);
      return true;
    }
    case SDLK_m:
      to_.double_click();
      return true;
    default:
      return false;
  }
}

}  // namespace board
