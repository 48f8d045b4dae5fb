// The form's handlers on the rules alone: no cursor to set, no capture to take. What a replay,
// and a test that plays hands into the rules, hands the pointer events to.
#pragma once

#include "input/handlers.h"
#include "machine/rules.h"

namespace session {

class RulesForm : public input::PointerHandlers {
 public:
  explicit RulesForm(machine::Machine& m) : m_(m) {}
  void mouse_move(int x, int y) override { m_.FormMouseMove(x, y); }
  void mouse_down(int x, int y) override { m_.FormMouseDown(x, y); }
  void mouse_up(int, int) override { m_.FormMouseUp(); }
  void double_click() override { m_.FormDblClick(); }
  void wheel_down() override { m_.FormMouseWheelDown(); }
  void wheel_up() override {}
  void capture(bool) override {}

 private:
  machine::Machine& m_;
};

}  // namespace session
