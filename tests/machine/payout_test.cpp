// Tests of the payout: the 24 lamps, the odds multipliers, and the largest win of a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/amounts.h"
#include "machine/rules.h"
#include "tests/machine/rules_rig.h"

namespace machine {
namespace {

using testing::Rig;

// ---------------------------------------------------------------------------------------------
// Payout

TEST(Payout, AllTwentyFourLamps) {
  // Slots and lamps count from 1 here, so bets[slot - 1] is the stake. Slot 0 marks lamps 7 and
  // 19, which belong to no slot.
  struct Row {
    int lamp, slot;
    int multiplier;  // 0: pays nothing (win := 0)
    // Listed per lamp because the cue does not always follow the slot: lamp 23 pays slot 5 with
    // R_11, lamp 24 pays slot 1 with R_18.
    const char* cue;
  };
  // Multipliers as they fall at each lamp's odds phase ((lamp - 1) mod 3) + 1.
  const Row rows[] = {
      {1, 1, 100, "R_11"}, {2, 8, 5, "R_18"},   {3, 6, 2, "R_16"},   {4, 6, 10, "R_16"},
      {5, 4, 30, "R_14"},  {6, 4, 2, "R_14"},   {7, 0, 0, ""},       {8, 8, 5, "R_18"},
      {9, 7, 2, "R_17"},   {10, 7, 10, "R_17"}, {11, 5, 20, "R_15"}, {12, 5, 2, "R_15"},
      {13, 2, 40, "R_12"}, {14, 8, 5, "R_18"},  {15, 8, 2, "R_18"},  {16, 6, 10, "R_16"},
      {17, 3, 30, "R_13"}, {18, 3, 2, "R_13"},  {19, 0, 0, ""},      {20, 8, 5, "R_18"},
      {21, 2, 2, "R_12"},  {22, 7, 10, "R_17"}, {23, 5, 20, "R_11"}, {24, 1, 50, "R_18"},
  };
  // Every slot holds a different stake, so a payout taken from the wrong slot shows in the win:
  // lamp 5 must give 4 * 30 = 120, where slot 3's stake would give 90.
  const std::array<int32_t, 8> bets = {1, 2, 3, 4, 5, 6, 7, 8};
  for (const Row& row : rows) {
    Rig r;
    r.s().bets = bets;
    r.s().win = 0;
    // The stop is staged by hand and take_allscore called directly, so no timer or draw takes
    // part. The phase must match the lamp, since it selects the odds: lamp 5 gives (5 - 1) % 3 + 1
    // = 2, where odds_a is 30.
    r.s().lamp_pos = row.lamp;
    r.s().odds_phase_a = r.s().odds_phase_b = (row.lamp - 1) % 3 + 1;
    // These four start opposite to what the checks below expect, so a payout that left them alone
    // would fail.
    r.s().at_max.fill(true);
    r.s().busy = true;
    r.s().armed = true;
    r.s().new_round = false;
    r.m.take_allscore();
    if (row.multiplier == 0) {
      EXPECT_EQ(r.s().win, 0) << "lamp " << row.lamp << " pays nothing";
      EXPECT_TRUE(r.ports.cues.empty()) << "lamp " << row.lamp << " plays no cue";
    } else {
      // Safe to index, because slot 0 occurs only with multiplier 0 and took the other branch.
      EXPECT_EQ(r.s().win, bets[row.slot - 1] * row.multiplier) << "win at lamp " << row.lamp;
      // Comparing the whole list also catches a second cue.
      EXPECT_EQ(r.ports.cues, std::vector<std::string>{row.cue}) << "cue at lamp " << row.lamp;
    }
    EXPECT_EQ(r.s().bets, bets) << "the bets stay on the table (lamp " << row.lamp << ")";
    EXPECT_FALSE(r.s().busy) << "end_run clears busy";
    EXPECT_FALSE(r.s().armed) << "end_run clears armed";
    EXPECT_TRUE(r.s().new_round) << "end_run sets new_round";
    EXPECT_TRUE(std::none_of(r.s().at_max.begin(), r.s().at_max.end(), [](bool f) { return f; }))
        << "end_run clears every at_max flag";

    // The same lamp with no bet on its slot: the win stays, no cue.
    Rig empty;
    // The other slots keep their stakes, so a win credited from any of them would show.
    empty.s().bets = bets;
    if (row.slot != 0) {
      empty.s().bets[row.slot - 1] = 0;
    }
    // A nonzero start tells a win left alone (123) from one set to 0.
    empty.s().win = 123;
    empty.s().lamp_pos = row.lamp;
    empty.s().odds_phase_a = empty.s().odds_phase_b = (row.lamp - 1) % 3 + 1;
    empty.m.take_allscore();
    EXPECT_EQ(empty.s().win, row.multiplier == 0 ? 0 : 123)
        << "lamp " << row.lamp << " without a bet on its slot must leave the win (7, 19 zero it)";
    EXPECT_TRUE(empty.ports.cues.empty()) << "lamp " << row.lamp << " without a bet: no cue";
  }
}

// The odds are set even at lamp 7, which pays nothing, so the phase can be varied freely without a
// payout mixing in.
TEST(Payout, OddsMultipliersFollowTheLeftPhase) {
  struct Case {
    int phase, odds_a, odds_b;
  };
  const Case cases[] = {{1, 40, 10}, {2, 30, 20}, {3, 20, 15}};
  for (const Case& c : cases) {
    Rig r;
    r.s().lamp_pos = 7;
    r.s().odds_phase_a = c.phase;
    // Always a different phase from the left one (1 to 2, 2 to 3, 3 to 1). Reading it for phase 1
    // would give 30 and 20 instead of 40 and 10.
    r.s().odds_phase_b = c.phase % 3 + 1;  // must not be read
    r.m.take_allscore();
    EXPECT_EQ(r.s().odds_a, c.odds_a) << "odds_a for phase " << c.phase;
    EXPECT_EQ(r.s().odds_b, c.odds_b) << "odds_b is chosen by the left phase " << c.phase;
  }
}

TEST(Payout, ThroughARealRun) {
  struct Case {
    const char* what;
    std::array<int, 8> bets;
    // The scripted draw. Each case has a fresh rig, and a first run stops on the lamp of its
    // target, with 0 meaning lamp 24.
    int target;
    int32_t win;
    const char* cue;
  };
  const Case cases[] = {
      {"3 on slot 5, lamp 23", {0, 0, 0, 0, 3}, 23, 60, "R_11"},
      {"2 on slot 1, lamp 24", {2}, 0, 100, "R_18"},
      {"2 on slot 1, lamp 1", {2}, 1, 200, "R_11"},
      {"7 on slot 2, lamp 13", {0, 7}, 13, 280, "R_12"},
  };
  for (const Case& c : cases) {
    Rig r;
    r.place(c.bets);
    // Drops the cues of the staking, leaving those of the run.
    r.ports.cues.clear();
    r.lamp_run(c.target);
    EXPECT_EQ(r.s().win, c.win) << c.what;
    ASSERT_FALSE(r.ports.cues.empty()) << c.what << ": cues of the run";
    EXPECT_EQ(r.ports.cues.back(), c.cue) << c.what << ": the payout cue comes last";
    EXPECT_EQ(r.ports.cues[r.ports.cues.size() - 2], "R_1")
        << c.what << ": the stop tick's R_1 comes right before the payout cue";
  }
}

// 98 wheel notches and a max bet of 99 put 197 on slot 1, and lamp 1 pays it 100 times: 19700.
TEST(Payout, LargestLampWin) {
  Rig r;
  r.place({98});
  r.m.FormDblClick();
  ASSERT_EQ(r.s().bets[0], 197) << "98 plus a max bet";
  r.lamp_run(1);
  EXPECT_EQ(r.s().win, 197 * 100) << "the largest win of a lamp run";
}

// ---------------------------------------------------------------------------------------------
// Mended faults

TEST(MendedFaults, LargestWinOfATable) {
  struct Case {
    const char* what;
    std::array<int32_t, kSlots> bets;
    int64_t largest;
  };
  // A slot's factor counts only the phases its lamps stop in: slot 3's best lamp, 17, stops in
  // phase 2, so odds_a gives 30 and not 40. In the last case slot 1 could win 100 and slot 8 could
  // win 495, so the result is 495 and not 595.
  const Case cases[] = {
      {"an empty table", {}, 0},
      {"slot 1 pays up to 100 times", {197}, 19700},
      {"slot 2 up to 40 times (odds_a)", {0, 3}, 120},
      {"slot 3 up to 30 times (odds_a where lamp 17 stops)", {0, 0, 2}, 60},
      {"slot 4 up to 30 times (odds_a where lamp 5 stops)", {0, 0, 0, 2}, 60},
      {"slot 5 up to 20 times (odds_b)", {0, 0, 0, 0, 7}, 140},
      {"slot 6 up to 10 times (odds_b where lamps 4, 16 stop)", {0, 0, 0, 0, 0, 3}, 30},
      {"slot 7 up to 10 times (odds_b where lamps 10, 22 stop)", {0, 0, 0, 0, 0, 0, 3}, 30},
      {"slot 8 up to 5 times", {0, 0, 0, 0, 0, 0, 0, 9}, 45},
      {"the largest slot counts, not the sum", {1, 0, 0, 0, 0, 0, 0, 99}, 495},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(largest_win(c.bets), c.largest) << c.what;
  }
}

}  // namespace
}  // namespace machine
