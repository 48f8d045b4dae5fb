// Wheel reports of any device turned into notches of one fixed size, so that a player gets one
// credit per notch of their device: a mouse wheel's one notch (100 or 120 pixels, 3 lines or a
// page in one report) is exactly one, and a trackpad or a high-resolution wheel, which report a
// notch as many small amounts, add their amounts up to notches. A leftover part of a notch never
// costs the player one: a leftover in the other direction, or one older than a short pause, is
// dropped before the next report counts.
#pragma once

#include <cstdint>

namespace input {

class WheelNotches {
 public:
  // One notch, in CSS pixels.
  static constexpr double kNotchPx = 100.0;
  // A report of whole lines is a third of a notch a line (wheels turn 3 lines a notch); a page
  // is one notch.
  static constexpr double kLinePx = kNotchPx / 3.0;
  static constexpr double kPagePx = kNotchPx;

  // A leftover older than this is dropped: the turn it belonged to has ended.
  static constexpr uint32_t kPauseMs = 500;

  // The units of a report, as the browser's WheelEvent.deltaMode.
  enum Mode { kPixel = 0, kLine = 1, kPage = 2 };

  // One report at `ms`: its vertical amount (positive towards the player) in `mode`'s units.
  // Returns the notches it completes: positive towards the player, negative away. Sideways
  // amounts are not given here: they turn nothing.
  int feed(double delta_y, int mode, uint32_t ms);

 private:
  double total_ = 0;      // the part of a notch reported so far, in pixels (signed)
  uint32_t last_ms_ = 0;  // when the last report came
};

}  // namespace input
