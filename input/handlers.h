// The receiving end of every hand: the form's pointer handlers, plus the capture the window must
// take. Each hand's translator raises these and nothing else.
#pragma once

namespace input {

class PointerHandlers {
 public:
  virtual ~PointerHandlers() = default;
  virtual void mouse_move(int x, int y) = 0;
  virtual void mouse_down(int x, int y) = 0;
  virtual void mouse_up(int x, int y) = 0;
  virtual void double_click() = 0;
  virtual void wheel_down() = 0;
  virtual void wheel_up() = 0;
  // Keep delivering moves and the release while the left button is held after a press inside.
  virtual void capture(bool on) = 0;
};

}  // namespace input
