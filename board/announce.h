// The game's news in words, for screen readers: what changed on the board between two moments,
// said once when it settles ("Lamp 17 stops: slot 3 pays 30; win 30, credits 4990").
#pragma once

#include <string>

#include "machine/state.h"

namespace board {

class Announcer {
 public:
  // The state after an event or tick; returns the words for what changed since the last call,
  // or nothing when there is nothing to say (a run still going, the pointer moved).
  std::string next(const machine::MachineState& now);

 private:
  bool seen_ = false;
  machine::MachineState last_;
  bool run_is_double_ = false;  // the run going on is a double-up, not a lamp run
};

}  // namespace board
