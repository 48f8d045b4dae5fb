// Turns the mouse's raw events into the form's pointer events, with the window-system rules the
// game relies on: where events arrive, which buttons count, the double-click order and wheel
// notches.
#pragma once

#include <functional>
#include <utility>

#include "input/handlers.h"
#include "input/raw_event.h"
#include "machine/wheel.h"

namespace input {

class PointerTranslator {
 public:
  // `board_w` x `board_h` is the client area in board pixels; set_window_size gives the
  // client area in window coordinates when the window shows the board scaled.
  explicit PointerTranslator(PointerHandlers& to, int board_w = 400, int board_h = 600)
      : to_(to), width_(board_w), height_(board_h) {}

  // Window coordinates become board pixels as the frame is scaled into a window of this size
  // (frame_pixel_at, screen/frame_map.h): each position maps to the board pixel drawn there.
  void set_window_size(int w, int h) {
    window_w_ = w;
    window_h_ = h;
  }

  // The window system clamps the position of events that come from outside an uncaptured window
  // (the X server's implicit grab during a right or middle drag) to the window's border pixels. For
  // a position on the border the translator asks this probe whether the pointer is really over the
  // client area.
  void set_border_probe(std::function<bool()> probe) { probe_ = std::move(probe); }

  // Handles one raw event; anything that is not the mouse's (a move, a button, the wheel in
  // notches) is ignored.
  void handle(const RawEvent& e);

  bool left_held() const { return left_held_; }

  // The board pixel shown at window pixel (x, y).
  std::pair<int, int> to_board(int x, int y) const { return {to_board_x(x), to_board_y(y)}; }

 private:
  bool inside(int x, int y) const;
  int to_board_x(int x) const;
  int to_board_y(int y) const;

  PointerHandlers& to_;
  int width_, height_;
  int window_w_ = 0, window_h_ = 0;  // 0: the window is the board's size
  bool left_held_ = false;           // a left press inside the client area, not yet released
  machine::WheelAccumulator wheel_;
  std::function<bool()> probe_;
};

}  // namespace input
