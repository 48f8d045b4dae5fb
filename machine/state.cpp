// Start values and the two shared operations on the machine state.
#include "machine/state.h"

#include "machine/amounts.h"

namespace machine {

void set_start_values(MachineState& s) {
  s.lamp_speed = 451;
  s.credits = 5000;
  s.armed = false;
  s.busy = false;
  s.new_round = true;
  s.double_speed = 50;
}

void clear_table(MachineState& s) {
  collect_into_credits(s);
  s.bets.fill(0);
  s.new_round = false;
}

void end_run(MachineState& s) {
  s.busy = false;
  s.armed = false;
  s.new_round = true;
  s.at_max.fill(false);
}

}  // namespace machine
