// Words for the board's changes: bets, collects, and the end of each run.
#include "board/announce.h"

#include <string>

#include "machine/amounts.h"

namespace board {
namespace {

std::string meters(const machine::MachineState& s) {
  return "win " + std::to_string(s.win) + ", credits " + std::to_string(s.credits);
}

std::string lamp_settled(const machine::MachineState& s) {
  std::string text = "Lamp " + std::to_string(s.lamp_pos) + " stops: ";
  const int slot = machine::paying_slot(s.lamp_pos);
  if (slot == 0) {
    text += "no slot pays";
  } else {
    text += "slot " + std::to_string(slot) + " pays " + std::to_string(s.win);
  }
  return text + "; " + meters(s);
}

std::string double_settled(const machine::MachineState& s) {
  const char* choice = s.bigsmall_choice == machine::kChoiceBig ? "big" : "small";
  const char* stop = s.bigsmall_pos == 2 ? "big" : s.bigsmall_pos == 1 ? "small" : "nothing";
  return std::string("Double-up on ") + choice + ": it stops on " + stop + "; " +
         (s.win > 0 ? "win doubled, " : "win lost, ") + meters(s);
}

}  // namespace

std::string Announcer::next(const machine::MachineState& now) {
  if (!seen_) {
    seen_ = true;
    last_ = now;
    return {};
  }
  const machine::MachineState before = last_;
  last_ = now;
  if (now.busy) {
    if (!before.busy) {
      // Only the double-up counts its ticks in double_ticks.
      run_is_double_ = now.double_ticks != 0 || now.bigsmall_pos != before.bigsmall_pos;
    } else if (now.double_ticks != 0) {
      run_is_double_ = true;
    }
    return {};  // nothing is said while a run goes on
  }
  if (before.busy) {
    return run_is_double_ ? double_settled(now) : lamp_settled(now);
  }
  if (now.bets == before.bets && now.credits == before.credits && now.win == before.win) {
    return {};
  }
  std::string text;
  int changed = 0;
  for (int k = 0; k < machine::kSlots; ++k) {
    if (now.bets[k] != before.bets[k]) {
      ++changed;
    }
  }
  if (changed == machine::kSlots && now.bets == std::array<int32_t, machine::kSlots>{}) {
    text = "Table cleared; ";
  } else if (changed > 0) {
    text = "Bets";
    bool first = true;
    for (int k = 0; k < machine::kSlots; ++k) {
      if (now.bets[k] != before.bets[k]) {
        text += std::string(first ? " " : ", ") + "slot " + std::to_string(k + 1) + " " +
                std::to_string(now.bets[k]);
        first = false;
      }
    }
    text += "; ";
  } else if (before.win != 0 && now.win == 0) {
    text = "Win collected; ";
  }
  // The rules' words start with a capital only for the first part.
  std::string m = meters(now);
  if (text.empty()) {
    m[0] = 'W';
  }
  return text + m;
}

}  // namespace board
