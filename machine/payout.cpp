// The payout of a stopped lamp run: the odds multipliers and the table of 24 lamps.
#include <algorithm>
#include <array>

#include "machine/amounts.h"
#include "machine/ring.h"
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

struct Odds {
  int32_t a;
  int32_t b;
};

// The two odds multipliers, both chosen by the left indicator's phase 1..3 (index 0 is phase 1).
constexpr std::array<Odds, kOddsPhases> kOddsByPhase{{{40, 10}, {30, 20}, {20, 15}}};

constexpr int32_t row_multiplier(const PayoutRow& row, const Odds& odds) {
  switch (row.pays) {
    case Pays::kFixed:
      return row.multiplier;
    case Pays::kOddsA:
      return odds.a;
    case Pays::kOddsB:
      return odds.b;
    case Pays::kNothing:
      break;
  }
  return 0;
}

// Per lamp, the most its row can pay a bet of one: a fixed multiplier as it stands, an odds
// multiplier at the largest it takes in the phases a run can stop in on that lamp. The odds
// lamps of slots 6 and 7 are only ever lit in phase 1 (odds_b 10, not its largest 20), those of
// slots 3 and 4 only in phase 2 (odds_a 30, not 40): counting every odds lamp at the largest of
// its column would refuse stakes near the top whose wins fit.
constexpr std::array<int32_t, kLamps> kLargestMultiplier = [] {
  constexpr LampPhases lit = lit_phases();
  std::array<int32_t, kLamps> most{};
  for (int lamp = 1; lamp <= kLamps; ++lamp) {
    for (int phase = 1; phase <= kOddsPhases; ++phase) {
      if ((lit[lamp - 1] >> (phase - 1) & 1) != 0) {
        most[lamp - 1] =
            std::max(most[lamp - 1], row_multiplier(kPayout[lamp - 1], kOddsByPhase[phase - 1]));
      }
    }
  }
  return most;
}();

}  // namespace

int32_t largest_multiplier(int lamp) {
  return lamp >= 1 && lamp <= kLamps ? kLargestMultiplier[lamp - 1] : 0;
}

int64_t largest_win(const std::array<int32_t, kSlots>& bets) {
  int64_t most = 0;
  for (int lamp = 1; lamp <= kLamps; ++lamp) {
    const PayoutRow& row = kPayout[lamp - 1];
    if (row.pays != Pays::kNothing) {
      most = std::max(most, int64_t{bets[row.slot - 1]} * kLargestMultiplier[lamp - 1]);
    }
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

bool credit_full(const MachineState& s) {
  // The least room any stake needs: one credit on the slot whose largest win is the smallest
  // (slot 8, five times), which costs the one credit. Every other table a stake or a re-bet
  // could leave wins more beyond its cost (tested).
  int64_t least = kMaxAmount;
  for (int k = 0; k < kSlots; ++k) {
    std::array<int32_t, kSlots> one{};
    one[k] = 1;
    least = std::min(least, largest_win(one));
  }
  return !fits_whole(int64_t{s.credits} + s.win - 1, least);
}

void Machine::take_allscore() {
  // Both multipliers follow the left indicator's phase; the right one always shows the same.
  if (state.odds_phase_a >= 1 && state.odds_phase_a <= kOddsPhases) {
    const Odds& odds = kOddsByPhase[state.odds_phase_a - 1];
    state.odds_a = odds.a;
    state.odds_b = odds.b;
  }
  if (state.lamp_pos >= 1 && state.lamp_pos <= kLamps) {
    const PayoutRow& row = kPayout[state.lamp_pos - 1];
    if (row.pays == Pays::kNothing) {
      state.win = 0;
    } else {
      const int32_t bet = state.bets[row.slot - 1];
      if (bet >= 1) {
        const int32_t multiplier = row_multiplier(row, Odds{state.odds_a, state.odds_b});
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
