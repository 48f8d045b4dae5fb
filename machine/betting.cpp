// Betting: one credit per wheel notch over a bet button, 99 on every slot per double-click.
#include "machine/amounts.h"
#include "machine/regions.h"
#include "machine/rules.h"

namespace machine {

namespace {

constexpr int32_t kWheelCap = 99;
constexpr int32_t kMaxBetStake = 99;
constexpr int32_t kMaxBetNeeds = kSlots * kMaxBetStake;  // 792, however many slots take it

// The cue of a wheel bet on slot 1..8.
constexpr const char* kSlotCue[kSlots] = {"R_2", "R_3", "R_4", "R_5", "R_6", "R_7", "R_8", "R_9"};

}  // namespace

void Machine::FormMouseWheelDown() {
  add_bet();
  all_at_max_start();
}

void Machine::FormDblClick() {
  max_bet();
}

void Machine::add_bet() {
  // The wheel acts at the position of the last mouse-move, not where the wheel event says.
  const int slot = bet_slot_at(state.mouse_x, state.mouse_y);
  if (slot == 0) {
    return;
  }
  // This guard comes before the clearing: with no credits a notch does not even clear the table.
  if (state.busy || state.credits < 1) {
    return;
  }
  if (state.new_round) {
    // Deliberate fix: while Timer1 runs, the table on it has been paid for that run (a re-bet
    // just launched, or a double-up that settled mid-run); clearing it would make the paid run
    // settle on bets of 0. The clearing waits until the run has settled.
    if (!Timer1.enabled()) {
      clear_table(state);
    }
    return;
  }
  const int k = slot - 1;
  if (state.bets[k] >= kWheelCap) {
    state.at_max[k] = true;
    return;
  }
  // Deliberate fix: no stake that would let the table win more than the credits can take whole.
  std::array<int32_t, kSlots> staked = state.bets;
  staked[k] += 1;
  if (!run_fits(staked, int64_t{state.credits} - 1)) {
    return;
  }
  ports_.play_cue(kSlotCue[k]);
  state.credits -= 1;
  state.bets[k] += 1;
  state.armed = true;
}

void Machine::max_bet() {
  if (state.busy || state.credits < kMaxBetNeeds) {
    return;
  }
  if (state.new_round) {
    // Deliberate fix, as for the wheel: no clearing of a table paid for a run still under way.
    if (!Timer1.enabled()) {
      clear_table(state);
    }
    return;
  }
  // A slot below the wheel cap ends at its old bet plus 99 (up to 197); only the wheel stops at
  // 99. The 792 needed up front covers the most this can charge.
  std::array<int32_t, kSlots> staked = state.bets;
  int32_t cost = 0;
  for (int k = 0; k < kSlots; ++k) {
    if (staked[k] < kWheelCap) {
      staked[k] += kMaxBetStake;
      cost += kMaxBetStake;
    }
  }
  // Deliberate fix, as for the wheel: the whole max bet is refused when the table could then win
  // more than the credits can take whole.
  if (!run_fits(staked, int64_t{state.credits} - cost)) {
    return;
  }
  for (int k = 0; k < kSlots; ++k) {
    if (state.bets[k] >= kWheelCap) {
      state.at_max[k] = true;
    } else {
      state.credits -= kMaxBetStake;
      state.bets[k] += kMaxBetStake;
      state.armed = true;
    }
  }
}

void Machine::all_at_max_start() {
  for (bool flag : state.at_max) {
    if (!flag) {
      return;
    }
  }
  start_key();
}

}  // namespace machine
