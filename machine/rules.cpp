// The machine's construction and the pointer handlers that route presses to the rules.
#include "machine/rules.h"

#include "machine/regions.h"

namespace machine {

namespace {

// The timers' design intervals. Timer1's 401 (not 400, not 451) is meant: it is why the first
// tick of the first lamp run after start comes 401 ms after the launch and every later one 551.
constexpr int kTimer1DesignMs = 401;
constexpr int kTimer2DesignMs = 50;

}  // namespace

Machine::Machine(const Clock& clock, Ports& ports)
    : Timer1(clock, kTimer1DesignMs, [this] { Timer1Timer(); }),
      Timer2(clock, kTimer2DesignMs, [this] { Timer2Timer(); }),
      ports_(ports) {}

void Machine::set_start_values() {
  machine::set_start_values(state);
}

bool Machine::FormMouseMove(int x, int y) {
  state.mouse_x = x;
  state.mouse_y = y;
  return any_button_at(x, y);
}

void Machine::FormMouseDown(int x, int y) {
  // Any mouse button acts; the start branch comes first, then big and small with the same point.
  if (start_button.contains(x, y) && !state.busy) {
    if (state.win > 0) {
      collect_win();
    } else {
      start_key();
    }
  }
  if (big_button.contains(x, y)) {
    begin_double(kChoiceBig);
  } else if (small_button.contains(x, y)) {
    begin_double(kChoiceSmall);
  }
}

}  // namespace machine
