// One event of a hand, as the program received it and before it means anything to the board:
// plain data, the same on every target, so that the translation can be driven without a window.
// The program turns its window system's events into these (board/sdl_input.h).
#pragma once

#include <cstdint>

namespace input {

enum class EventKind : uint8_t {
  none,
  mouse_move,    // x, y
  mouse_down,    // x, y, button, clicks
  mouse_up,      // x, y, button
  wheel,         // wheel, unit
  key_down,      // key, scancode, mods, repeat
  touch_down,    // x, y, css_y, finger
  touch_move,    // css_y, finger
  touch_up,      // finger: lifted
  touch_cancel,  // finger: taken away by the system (a gesture of its own, an incoming call)
};

// The mouse buttons as the board counts them; other buttons (the side buttons of some mice) keep
// their own number from 4 on and raise nothing.
enum MouseButton : int { kButtonLeft = 1, kButtonMiddle = 2, kButtonRight = 3 };

enum class WheelUnit : uint8_t {
  // A desktop wheel's notches: whole ones from a mouse wheel, fractions from a high-resolution
  // wheel or a trackpad.
  notch,
  // Whole notches already counted from a page's reports (sessions recorded before the page's
  // reports were kept as they came).
  counted,
  // A page's wheel report as the browser gave it, in WheelEvent.deltaMode's unit: the hands
  // count them into notches (WheelNotches), so that a replay counts them the same way.
  pixel,
  line,
  page,
};

// Key codes: a printable key is the character it types, lower case ('1', 'b', ' ', '\r'); the
// keypad's keys and every other key have codes of their own from kKeyPad1 on.
enum Key : int32_t {
  kKeyUnknown = 0,
  kKeyPad0 = 0x10000,
  kKeyPad1 = 0x10001,  // ... kKeyPad1 + 8 is keypad 9
  kKeyPadEnter = 0x1000D,
};

// Scan codes: the physical key, numbered as USB keyboards number them (SDL does the same on
// every system). The top row's digit keys are the same keys on every common layout, whatever
// they type (on a French keyboard the top row types & é " ' ( - è _ and the digits with Shift).
inline constexpr int32_t kScanTopRow1 = 30;  // ... kScanTopRow1 + 7 is the top row's 8

// Modifier keys held with a key.
enum Modifier : uint16_t { kModShift = 1, kModCtrl = 2, kModAlt = 4, kModSystem = 8 };

struct RawEvent {
  EventKind kind = EventKind::none;
  uint32_t ms = 0;   // when it happened, on the program's millisecond clock
  int x = 0, y = 0;  // the window pixel of the mouse or of a finger coming down
  int button = 0;    // mouse: MouseButton, or the device's own number
  int clicks = 0;    // mouse press: its place in a series of clicks (1, 2, ...)
  double wheel = 0;  // wheel: the amount, positive towards the player, in `unit`s
  WheelUnit unit = WheelUnit::notch;
  int32_t key = 0;       // key: Key
  int32_t scancode = 0;  // key: the physical key, as the window system numbers it
  uint16_t mods = 0;     // key: Modifier bits
  bool repeat = false;   // key: an auto-repeat of a held key
  int64_t finger = 0;    // touch: which finger
  double css_y = 0;      // touch: the finger's height in CSS pixels (growing downwards)
};

}  // namespace input
