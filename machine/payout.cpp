// The payout of a stopped lamp run: the odds multipliers and the table of 24 lamps.
#include <algorithm>
#include <array>

#include "machine/amounts.h"
#include "machine/rules.h"

namespace machine {

namespace {

enum class Pays { kFixed, kOddsA, kOddsB, kNothing };

struct PayoutRow {
  int slot;  // 1..8; unused for kNothing
  Pays pays;
  int multiplier;  // for kFixed
  const char* cue;
};

// Row n - 1 is lamp n. Each slot pays with its own cue R_11..R_18, except lamps 23 and 24: the
// cue of lamp 23 (slot 5) is R_11 and that of lamp 24 (slot 1) is R_18. Both odd cues are meant
// and kept as the machine has always sounded.
constexpr std::array<PayoutRow, kLamps> kPayout{{
    {1, Pays::kFixed, 100, "R_11"},  // 1
    {8, Pays::kFixed, 5, "R_18"},    // 2
    {6, Pays::kFixed, 2, "R_16"},    // 3
    {6, Pays::kOddsB, 0, "R_16"},    // 4
    {4, Pays::kOddsA, 0, "R_14"},    // 5
    {4, Pays::kFixed, 2, "R_14"},    // 6
    {0, Pays::kNothing, 0, ""},      // 7
    {8, Pays::kFixed, 5, "R_18"},    // 8
    {7, Pays::kFixed, 2, "R_17"},    // 9
    {7, Pays::kOddsB, 0, "R_17"},    // 10
    {5, Pays::kOddsB, 0, "R_15"},    // 11
    {5, Pays::kFixed, 2, "R_15"},    // 12
    {2, Pays::kOddsA, 0, "R_12"},    // 13
    {8, Pays::kFixed, 5, "R_18"},    // 14
    {8, Pays::kFixed, 2, "R_18"},    // 15
    {6, Pays::kOddsB, 0, "R_16"},    // 16
    {3, Pays::kOddsA, 0, "R_13"},    // 17
    {3, Pays::kFixed, 2, "R_13"},    // 18
    {0, Pays::kNothing, 0, ""},      // 19
    {8, Pays::kFixed, 5, "R_18"},    // 20
    {2, Pays::kFixed, 2, "R_12"},    // 21
    {7, Pays::kOddsB, 0, "R_17"},    // 22
    {5, Pays::kOddsB, 0, "R_11"},    // 23: R_11, not the R_15 of the other slot-5 lamps
    {1, Pays::kFixed, 50, "R_18"},   // 24: R_18, not the R_11 of lamp 1
}};

constexpr int kLargestOddsA = 40;
constexpr int kLargestOddsB = 20;

}  // namespace

int64_t largest_win(const std::array<int32_t, kSlots>& bets) {
  int64_t most = 0;
  for (const PayoutRow& row : kPayout) {
    if (row.pays == Pays::kNothing) {
      continue;
    }
    const int multiplier = row.pays == Pays::kOddsA   ? kLargestOddsA
                           : row.pays == Pays::kOddsB ? kLargestOddsB
                                                      : row.multiplier;
    most = std::max(most, int64_t{bets[row.slot - 1]} * multiplier);
  }
  return most;
}

int paying_slot(int lamp) {
  if (lamp < 1 || lamp > kLamps) {
    return 0;
  }
  const PayoutRow& row = kPayout[lamp - 1];
  return row.pays == Pays::kNothing ? 0 : row.slot;
}

void Machine::take_allscore() {
  // Both multipliers follow the left indicator's phase; the right one always shows the same.
  switch (state.odds_phase_a) {
    case 1:
      state.odds_a = 40;
      state.odds_b = 10;
      break;
    case 2:
      state.odds_a = 30;
      state.odds_b = 20;
      break;
    case 3:
      state.odds_a = 20;
      state.odds_b = 15;
      break;
    default:
      break;
  }
  if (state.lamp_pos >= 1 && state.lamp_pos <= kLamps) {
    const PayoutRow& row = kPayout[state.lamp_pos - 1];
    if (row.pays == Pays::kNothing) {
      state.win = 0;
    } else {
      const int32_t bet = state.bets[row.slot - 1];
      if (bet >= 1) {
        const int32_t multiplier = row.pays == Pays::kOddsA   ? state.odds_a
                                   : row.pays == Pays::kOddsB ? state.odds_b
                                                              : row.multiplier;
        ports_.play_cue(row.cue);
        // Replaces the win (it is 0 here: the start key collected it). start_key launched this
        // run only if its largest win fits the credits whole, and bets added before its first
        // tick were held to the same, so this fits too.
        state.win = bet * multiplier;
      }
    }
  }
  end_run(state);
}

}  // namespace machine
