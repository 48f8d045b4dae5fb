// Amounts of credit and the one rule that keeps them whole: credits + win always fits the field.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "machine/state.h"

namespace machine {

inline constexpr int32_t kMaxAmount = std::numeric_limits<int32_t>::max();

// Whether `credits` plus a win of `win` still fits one amount field. The rules refuse, before it
// starts, every stake, run and double-up whose result could fail this; so every collect moves
// the whole win, and nothing wraps, is lost, or is left on a meter that cannot be emptied.
inline bool fits_whole(int64_t credits, int64_t win) {
  return credits + win <= kMaxAmount;
}

// Moves the whole win into the credits. It always fits: see fits_whole.
inline void collect_into_credits(MachineState& s) {
  s.credits += s.win;
  s.win = 0;
}

// The most lamp 1..24 can pay a bet of one in any run (0 for lamps 7 and 19): its fixed
// multiplier, or the largest odds multiplier of the phases in which a run can stop on it.
int32_t largest_multiplier(int lamp);

// The largest win a lamp run can pay on this table: each bet times the largest multiplier of its
// slot's lamps.
int64_t largest_win(const std::array<int32_t, kSlots>& bets);

// The slot 1..8 whose bet lamp `lamp` (1..24) pays, or 0 for the lamps that pay nothing (and for
// any other number).
int paying_slot(int lamp);

// Whether the credits are so high that no stake can be taken: once the win is collected, not
// even one credit on slot 8 (the least any stake can win, five times) would leave room for its
// win, so every wheel bet, max bet and re-bet is refused. The board says so ("CREDIT FULL").
bool credit_full(const MachineState& s);

}  // namespace machine
