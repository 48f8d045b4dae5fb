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

// Said from what the rules judged: a doubled win means the side chosen, a lost one the other.
// The indicator itself is no witness: its last tick moves it on past the judged position.
std::string double_settled(const machine::MachineState& s) {
  const bool big = s.bigsmall_choice == machine::kChoiceBig;
  const bool won = s.win > 0;
  return std::string("Double-up on ") + (big ? "big" : "small") + ": it stops on " +
         (big == won ? "big" : "small") + "; " + (won ? "win doubled, " : "win lost, ") + meters(s);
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
  // The table is cleared (and the win collected) by the first notch or double-click of a round:
  // that alone ends the last round's table, and no bet ever goes down otherwise. The notches
  // after it in the same moment stake on the fresh table.
  bool cleared = before.new_round && !now.new_round;
  bool had_bets = false;
  for (int k = 0; k < machine::kSlots; ++k) {
    cleared = cleared || now.bets[k] < before.bets[k];
    had_bets = had_bets || before.bets[k] != 0;
  }
  std::string staked;
  for (int k = 0; k < machine::kSlots; ++k) {
    const int32_t was = cleared ? 0 : before.bets[k];
    if (now.bets[k] != was) {
      staked += std::string(staked.empty() ? "" : ", ") + "slot " + std::to_string(k + 1) + " " +
                std::to_string(now.bets[k]);
    }
  }
  std::string text;
  auto say = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
  if (before.win != 0 && now.win == 0) {
    say("win collected");
  }
  if (cleared && had_bets) {
    say("table cleared");
  }
  if (!staked.empty()) {
    say("bets " + staked);
  }
  if (!text.empty()) {
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
    text += "; ";
  }
  // The rules' words start with a capital only for the first part.
  std::string m = meters(now);
  if (text.empty()) {
    m[0] = 'W';
  }
  return text + m;
}

}  // namespace board
