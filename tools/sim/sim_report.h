// The headless driver's report of the whole machine: every state field and both timers as JSON.
#pragma once

#include <string>

#include "machine/rules.h"

namespace sim {

// One line of JSON, fields by their names in record order, then "timer1" and "timer2".
std::string state_json(const machine::Machine& m);

}  // namespace sim
