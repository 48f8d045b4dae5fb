// Touch as a second way to work the board. A touch moves the pointer to where the finger comes
// down and presses there (so a tap is a click and two quick taps a double-click); a finger that
// comes down on a slot's bet button and swipes down turns the wheel there, one notch for every
// kSwipeNotchCssPx travelled. Up does nothing, as with the wheel.
#pragma once

#include <cstdint>

#include "input/handlers.h"

namespace input {

class TouchTranslator {
 public:
  // One notch per this many CSS pixels of swipe: a short deliberate swipe.
  static constexpr double kSwipeNotchCssPx = 24.0;
  // A finger that travels less than this is a tap (it may shake a little).
  static constexpr double kTapSlopCssPx = 10.0;
  // Two taps this close in time and place make a double-click (the usual system settings).
  static constexpr uint32_t kDoubleTapMs = 500;
  static constexpr int kDoubleTapBoardPx = 32;

  explicit TouchTranslator(PointerHandlers& to) : to_(to) {}

  // The finger comes down at board pixel (x, y), CSS pixel height `css_y`, at `ms`. A second
  // finger while one is down is ignored.
  void down(int x, int y, double css_y, uint32_t ms);
  // The finger is now at CSS pixel height `css_y` (CSS pixels grow downwards).
  void move(double css_y);
  // The finger leaves the screen (or the touch is cancelled) at `ms`.
  void up(uint32_t ms);

  bool active() const { return active_; }

 private:
  PointerHandlers& to_;
  bool active_ = false;
  int x_ = 0, y_ = 0;       // where the finger came down, in board pixels
  int slot_ = 0;            // the bet button it came down on, 0 for none
  double start_css_y_ = 0;  // its CSS height then
  double last_css_y_ = 0;   // and at the last move
  double travel_ = 0;       // swipe distance not yet turned into notches
  bool swiped_ = false;     // it travelled beyond the tap slop
  // The series of taps for the double-click: the last tap's end and place, and its count.
  bool tap_before_ = false;
  uint32_t tap_end_ms_ = 0;
  int tap_x_ = 0, tap_y_ = 0;
  int taps_ = 0;
};

}  // namespace input
