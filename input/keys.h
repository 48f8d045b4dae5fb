// The board's keys: each one stands for one pointer event at one of the board's buttons, so a
// player without a wheel or a mouse works the same rules in the same order.
//
//   1..8          one wheel notch towards the player over that slot's bet button: the key that
//                 types the digit, the keypad's, or the top row's digit key whatever the layout
//                 makes it type (a French keyboard's digits need Shift)
//   Space, Enter  a press on START
//   B, S          a press on BIG, on SMALL
//   M             a double-click (the max bet)
//
// A letter acts by the letter it types in the player's layout (B on a Dvorak keyboard is where it
// is printed, not where a US keyboard has it). Keys held with Ctrl, Alt or the system key belong
// to the system (and, on the page, to the
// browser) and do nothing here; so does every other key.
#pragma once

#include <functional>
#include <utility>

#include "input/handlers.h"
#include "input/raw_event.h"

namespace input {

class KeyTranslator {
 public:
  // `pointer_at` gives the pointer position the rules last recorded (mouse_x, mouse_y).
  KeyTranslator(PointerHandlers& to, std::function<std::pair<int, int>()> pointer_at)
      : to_(to), pointer_at_(std::move(pointer_at)) {}

  // Handles one raw event; anything that is not a key press of the board is ignored. Returns
  // whether the key was one of the board's.
  bool handle(const RawEvent& e);

  // The slot notch on its own: a wheel notch acting at slot `slot` (1..8).
  void notch_on_slot(int slot);

 private:
  void press_at(int x, int y);

  PointerHandlers& to_;
  std::function<std::pair<int, int>()> pointer_at_;
};

}  // namespace input
