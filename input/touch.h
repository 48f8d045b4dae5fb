// Touch as a second way to work the board. The first finger moves the pointer to where it comes
// down and presses there (so a tap is a click and two quick taps a double-click); a finger that
// comes down on a slot's bet button and swipes down turns the wheel there, one notch for every
// kSwipeNotchCssPx travelled. Up does nothing, as with the wheel. Only taps make a double-click:
// the second press of a pair is held back until the finger lifts as a tap, so a tap followed by
// a swipe is never a max bet. While more than one finger is down (a pinch), no swipe stakes; a
// touch the system cancels (a gesture of its own, an incoming call) is no tap.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "input/handlers.h"

namespace input {

class TouchTranslator {
 public:
  // One notch per this many CSS pixels of swipe: a short deliberate swipe.
  static constexpr double kSwipeNotchCssPx = 24.0;
  // A finger that travels less than this is a tap (it may shake a little).
  static constexpr double kTapSlopCssPx = 10.0;
  // The most one move can turn: a thousand notches.
  static constexpr double kMaxSwipeCssPx = 1000 * kSwipeNotchCssPx;
  // Two taps this close in time and place make a double-click (the usual system settings).
  static constexpr uint32_t kDoubleTapMs = 500;
  static constexpr int kDoubleTapBoardPx = 32;

  // `pointer_at` gives the pointer position the rules last recorded (mouse_x, mouse_y): a
  // swipe's notches act on the slot where it began even if a mouse has moved the pointer since.
  TouchTranslator(PointerHandlers& to, std::function<std::pair<int, int>()> pointer_at)
      : to_(to), pointer_at_(std::move(pointer_at)) {}

  // `finger` comes down at board pixel (x, y), CSS pixel height `css_y`, at `ms`.
  void down(int64_t finger, int x, int y, double css_y, uint32_t ms);
  // `finger` is now at CSS pixel height `css_y` (CSS pixels grow downwards).
  void move(int64_t finger, double css_y);
  // `finger` leaves the screen at `ms`.
  void up(int64_t finger, uint32_t ms);
  // The system takes `finger`'s touch away: its press is let go, and it is no tap.
  void cancel(int64_t finger);

  bool active() const { return active_; }

 private:
  void notch(bool towards);
  bool forget_other(int64_t finger);

  PointerHandlers& to_;
  std::function<std::pair<int, int>()> pointer_at_;
  bool active_ = false;          // the first finger is down
  int64_t finger_ = 0;           // which one it is
  std::vector<int64_t> others_;  // the fingers down besides it
  int x_ = 0, y_ = 0;            // where it came down, in board pixels
  int slot_ = 0;                 // the bet button it came down on, 0 for none
  double start_css_y_ = 0;       // its CSS height then
  double last_css_y_ = 0;        // and at the last move
  double travel_ = 0;            // swipe distance not yet turned into notches
  bool swiped_ = false;          // it travelled beyond the tap slop, or another finger joined it
  bool pressed_ = false;         // its press has been raised
  bool held_ = false;            // its press is the second of a pair, held back until it lifts
  // The series of taps for the double-click: the last tap's end and place, and its count.
  bool tap_before_ = false;
  uint32_t tap_end_ms_ = 0;
  int tap_x_ = 0, tap_y_ = 0;
  int taps_ = 0;
};

}  // namespace input
