// The form's pointer events as text, for the input layer's tests: "move 34,519", "down 320,571",
// "dbl", "wheel-down at 34,519" (with the pointer the rules last recorded), "wheel-up",
// "capture", "release".
#pragma once

#include <string>
#include <vector>

#include "input/handlers.h"

namespace input::testing {

class Recorder : public PointerHandlers {
 public:
  // Without `wheel_at` a notch is plain "wheel-down".
  explicit Recorder(bool wheel_at = true) : wheel_at_(wheel_at) {}
  void mouse_move(int x, int y) override {
    add("move", x, y);
    at_x = x;
    at_y = y;
  }
  void mouse_down(int x, int y) override { add("down", x, y); }
  void mouse_up(int x, int y) override { add("up", x, y); }
  void double_click() override { calls.push_back("dbl"); }
  void wheel_down() override {
    calls.push_back(wheel_at_ ? "wheel-down at " + std::to_string(at_x) + "," + std::to_string(at_y)
                              : "wheel-down");
  }
  void wheel_up() override { calls.push_back("wheel-up"); }
  void capture(bool on) override { calls.push_back(on ? "capture" : "release"); }
  std::vector<std::string> calls;
  int at_x = 0, at_y = 0;  // the pointer as the rules record it

 private:
  void add(const char* what, int x, int y) {
    calls.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
  }
  bool wheel_at_;
};

}  // namespace input::testing
