// Every hand into one door: a raw event of the mouse, the wheel, a key or a finger goes to its
// translator, and what comes out are the form's pointer events, in the order the events came.
#pragma once

#include <functional>
#include <utility>

#include "input/handlers.h"
#include "input/keys.h"
#include "input/pointer.h"
#include "input/raw_event.h"
#include "input/touch.h"
#include "input/wheel_notches.h"

namespace input {

class Hands {
 public:
  // `pointer_at` gives the pointer position the rules last recorded (mouse_x, mouse_y), where a
  // key's notch returns the pointer to.
  Hands(PointerHandlers& to, std::function<std::pair<int, int>()> pointer_at)
      : to_(to), pointer_(to), keys_(to, pointer_at), touch_(to, pointer_at) {}

  // Hands one raw event to its translator.
  void handle(const RawEvent& e);

  // The client area in window pixels (PointerTranslator::set_window_size): mouse and finger
  // positions are mapped to board pixels with it.
  void set_window_size(int w, int h) { pointer_.set_window_size(w, h); }
  void set_border_probe(std::function<bool()> probe) {
    pointer_.set_border_probe(std::move(probe));
  }

 private:
  // Whole notches of the wheel: towards the player the form's wheel-down events, away wheel-up.
  void notches(int n);

  PointerHandlers& to_;
  PointerTranslator pointer_;
  KeyTranslator keys_;
  TouchTranslator touch_;
  WheelNotches page_wheel_;  // the page's reports, counted
};

}  // namespace input
