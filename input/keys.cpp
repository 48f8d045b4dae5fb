// Key presses turned into the pointer events they stand for.
#include "input/keys.h"

#include "machine/regions.h"

namespace input {
namespace {

// A point well inside a region (its regions are at least 39 x 27 pixels, so the middle is inside
// the strict bounds).
std::pair<int, int> middle(const machine::Region& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The keys that act by what they type, never by where they sit.
bool board_letter(int32_t k) {
  return k == ' ' || k == '\r' || k == kKeyPadEnter || k == 'b' || k == 's' || k == 'm';
}

// The slot 1..8 of a digit key: one that types the digit, the keypad's, or the top row's digit
// key whatever it types in this layout; 0 for any other key.
int slot_of(const RawEvent& e) {
  const int32_t k = e.key;
  if (k >= '1' && k <= '8') {
    return static_cast<int>(k - '1') + 1;
  }
  if (k >= kKeyPad1 && k < kKeyPad1 + 8) {
    return static_cast<int>(k - kKeyPad1) + 1;
  }
  if (e.scancode >= kScanTopRow1 && e.scancode < kScanTopRow1 + 8 && !board_letter(k) &&
      !(k >= '0' && k <= '9')) {
    return static_cast<int>(e.scancode - kScanTopRow1) + 1;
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

bool KeyTranslator::handle(const RawEvent& e) {
  if (e.kind != EventKind::key_down) {
    return false;
  }
  if ((e.mods & (kModCtrl | kModAlt | kModSystem)) != 0) {
    return false;
  }
  const int32_t k = e.key;
  // A held digit repeats like a wheel turned on; a held button is one press, as with a mouse.
  if (const int slot = slot_of(e); slot != 0) {
    notch_on_slot(slot);
    return true;
  }
  if (e.repeat) {
    return board_letter(k);
  }
  switch (k) {
    case ' ':
    case '\r':
    case kKeyPadEnter: {
      const auto [x, y] = middle(machine::start_button);
      press_at(x, y);
      return true;
    }
    case 'b': {
      const auto [x, y] = middle(machine::big_button);
      press_at(x, y);
      return true;
    }
    case 's': {
      const auto [x, y] = middle(machine::small_button);
      press_at(x, y);
      return true;
    }
    case 'm':
      to_.double_click();
      return true;
    default:
      return false;
  }
}

}  // namespace input
