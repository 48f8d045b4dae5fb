// Tests of the mended faults that cross the rule modules: paid tables under overlapping runs, and
// amounts that always collect whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "machine/amounts.h"
#include "machine/rules.h"
#include "tests/machine/rules_rig.h"

namespace machine {
namespace {

using testing::kSmall;
using testing::Rig;
using testing::win_40;

// ---------------------------------------------------------------------------------------------
// Mended faults

// A double-up that settles in the middle of a lamp run: its end_run sets new_round and clears
// busy while Timer1 still runs. Returns with the double-up just settled.
void double_up_settles_mid_run(Rig& r, bool fresh) {
  win_40(r);
  r.ports.draws.push_back(0);
  r.press_double(kSmall);  // Launched: the win stays on the meter
  if (fresh) {
    r.notch(8);     // clears the table and so collects the win
    r.notch(8, 4);  // fresh, paid bets
  } else {
    r.press_start();  // collects the win
  }
  r.ports.draws.push_back(3);
  r.press_start();  // launches the lamp run (charges the re-bet when not fresh)
  ASSERT_TRUE(r.m.Timer1.enabled() && r.m.Timer2.enabled()) << "both runs must be under way";
  for (int guard = 0; r.m.Timer2.enabled(); ++guard) {
    ASSERT_LT(guard, 1000) << "the double-up never settled";
    ASSERT_TRUE(r.step()) << "a timer must be counting down";
  }
  ASSERT_TRUE(r.m.Timer1.enabled()) << "the lamp run must still be going";
  ASSERT_FALSE(r.s().busy) << "the double-up's settlement cleared busy";
  ASSERT_TRUE(r.s().new_round) << "the double-up's settlement set new_round";
}

TEST(MendedFaults, DoubleUpSettlingMidRunLeavesThePaidTable) {
  struct Case {
    const char* what;
    bool fresh;
    int action;  // 0 start press, 1 wheel notch, 2 double-click
  };
  const Case cases[] = {
      {"re-bet run, start press", false, 0},  {"re-bet run, wheel notch", false, 1},
      {"re-bet run, double-click", false, 2}, {"fresh run, start press", true, 0},
      {"fresh run, wheel notch", true, 1},    {"fresh run, double-click", true, 2},
  };
  for (const Case& c : cases) {
    Rig r;
    double_up_settles_mid_run(r, c.fresh);
    const int32_t credits = r.s().credits;
    const std::array<int32_t, 8> bets = r.s().bets;
    ASSERT_GT(bets[7], 0) << c.what << ": the run is on slot 8";
    if (c.action == 0) {
      r.ports.draws.push_back(5);  // drawn only if the rules decide to
      r.press_start();
      r.ports.draws.clear();
    } else if (c.action == 1) {
      r.notch(2);
    } else {
      r.m.FormDblClick();
    }
    EXPECT_EQ(r.s().credits, credits) << c.what << ": the run must not be paid twice";
    EXPECT_EQ(r.s().bets, bets) << c.what << ": the paid table must not be cleared";
    r.settle();
    EXPECT_EQ(r.s().lamp_pos, 2) << c.what << ": the lamp run stops on lamp 2";
    EXPECT_EQ(r.s().win, bets[7] * 5) << c.what << ": the run pays on its paid bets";
  }
}

// Credits + win always fit one amount field: the rules refuse, before they begin, a stake, a run
// or a double-up whose result could not be collected whole. Every case starts from a state the
// rules can reach (credits + win within the field) and checks that it stays so.
TEST(MendedFaults, AmountsAlwaysCollectWhole) {
  constexpr int32_t kTop = kMaxAmount;
  struct Case {
    const char* what;
    int32_t credits;
    int32_t win;
    std::array<int32_t, kSlots> bets;
    bool new_round;
    int action;  // 0 start press, 1 small press, 2 wheel notch on slot 1, 3 double-click
    bool acts;   // whether the action is taken (a run or double-up starts, a stake is made)
  };
  const Case cases[] = {
      {"a collect moves the whole win", kTop - 25, 25, {}, true, 0, true},
      {"double-up whose double fits exactly", kTop - 2000, 1000, {}, true, 1, true},
      {"double-up whose double would not fit", kTop - 1999, 1000, {}, true, 1, false},
      {"double-up of a large win, credits low", 0, 1073741823, {}, true, 1, true},
      {"double-up of a win above half the field", 0, 1073741824, {}, true, 1, false},
      {"re-bet whose largest win fits exactly", kTop - 100 + 1, 0, {1}, true, 0, true},
      {"re-bet whose largest win would not fit", kTop - 100 + 2, 0, {1}, true, 0, false},
      {"a stake whose table could win past the top", kTop - 101, 0, {1}, false, 2, false},
      {"a stake whose table still fits", kTop - 200, 0, {1}, false, 2, true},
      {"no stake at all with the credits full", kTop, 0, {}, false, 2, false},
      // 99 on every slot costs 792; slot 1 could then win 9900.
      {"max bet whose table could win past the top", kTop - 9107, 0, {}, false, 3, false},
      {"max bet whose largest win fits exactly", kTop - 9108, 0, {}, false, 3, true},
  };
  for (const Case& c : cases) {
    Rig r;
    r.s().credits = c.credits;
    r.s().win = c.win;
    r.s().bets = c.bets;
    r.s().new_round = c.new_round;
    r.s().armed = !c.new_round && r.sum_bets() > 0;
    const MachineState before = r.s();
    r.ports.draws = {2, 2};
    switch (c.action) {
      case 0:
        r.press_start();
        if (c.win > 0) {
          EXPECT_EQ(r.s().credits, before.credits + before.win) << c.what << ": moved whole";
          EXPECT_EQ(r.s().win, 0) << c.what << ": nothing left on the win meter";
          break;
        }
        EXPECT_EQ(r.m.Timer1.enabled(), c.acts) << c.what << ": whether the run starts";
        EXPECT_EQ(r.s().credits, before.credits - (c.acts ? r.sum_bets() : 0))
            << c.what << ": a refused re-bet charges nothing";
        EXPECT_EQ(r.s().armed, c.acts) << c.what << ": a refused re-bet is not armed";
        break;
      case 1:
        r.press_double(kSmall);
        EXPECT_EQ(r.m.Timer2.enabled(), c.acts) << c.what << ": whether the double-up starts";
        break;
      case 2:
        r.notch(1);
        EXPECT_EQ(r.sum_bets() - c.bets[0], c.acts ? 1 : 0) << c.what << ": whether it stakes";
        EXPECT_EQ(r.ports.count_cue("R_2"), c.acts ? 1 : 0)
            << c.what << ": a refused stake is silent";
        break;
      case 3:
        r.m.FormDblClick();
        EXPECT_EQ(r.sum_bets(), c.acts ? 8 * 99 : 0) << c.what << ": whether it stakes";
        break;
    }
    if (!c.acts && c.win == 0) {
      EXPECT_EQ(r.s().credits, before.credits) << c.what << ": a refusal charges nothing";
    }
    r.settle();
    EXPECT_LE(int64_t{r.s().credits} + r.s().win, kTop)
        << c.what << ": credits + win must still fit after the runs settled";
    EXPECT_GE(r.s().win, 0) << c.what << ": the win must not wrap";
    if (c.action == 1 && c.acts) {
      EXPECT_EQ(r.s().win, 2 * c.win) << c.what << ": a won double-up pays exactly twice";
    }
  }
}

TEST(MendedFaults, ARunBesideADoubleUpMustFitItsWinDoubled) {
  // A double-up launched, its win collected, then a lamp run started before the double-up has
  // ticked: the double-up's settlement may double the run's win, so that must fit too.
  struct Case {
    int32_t credits_after_collect;
    bool runs;
  };
  const Case cases[] = {{kMaxAmount - 200, true}, {kMaxAmount - 199, false}};
  for (const Case& c : cases) {
    Rig r;
    r.s().new_round = true;
    r.s().bets = {1};
    r.s().win = 50;
    r.s().credits = c.credits_after_collect - 50 + 1;  // + 1: the re-bet's charge
    r.ports.draws = {0, 1};
    r.press_double(kSmall);
    ASSERT_TRUE(r.m.Timer2.enabled()) << "the double-up starts";
    r.press_start();
    ASSERT_EQ(r.s().win, 0) << "the start press collects the win under the double-up";
    r.press_start();
    EXPECT_EQ(r.m.Timer1.enabled(), c.runs)
        << "credits " << c.credits_after_collect << ": whether the lamp run starts";
  }
}

TEST(MendedFaults, CreditFullWhenNotEvenOneCreditOnSlot8CouldBeStaked) {
  // One credit on slot 8 can win 5, so it needs 4 credits of room once the win is collected.
  struct Case {
    const char* what;
    int32_t credits;
    int32_t win;
    bool full;
  };
  const Case cases[] = {
      {"4 below the top", kMaxAmount - 4, 0, false},
      {"3 below the top", kMaxAmount - 3, 0, true},
      {"at the top", kMaxAmount, 0, true},
      {"3 below the top with the win", kMaxAmount - 5, 2, true},
      {"4 below the top with the win", kMaxAmount - 6, 2, false},
      {"the start", 5000, 0, false},
  };
  for (const Case& c : cases) {
    MachineState s;
    s.credits = c.credits;
    s.win = c.win;
    EXPECT_EQ(credit_full(s), c.full) << c.what;
  }
}

// From 2147483644 credits up, every stake is refused, silently, and nothing is lost: wheel bets
// and max bets on an empty table, and the re-bet of any table of the last round. One credit
// below that band a credit on slot 8 is still taken.
TEST(MendedFaults, InTheTopBandNoStakeIsTakenAndNothingIsLost) {
  std::vector<std::array<int32_t, kSlots>> tables;
  for (int k = 0; k < kSlots; ++k) {
    for (int32_t bet : {1, 2, 99, 197}) {
      std::array<int32_t, kSlots> table{};
      table[k] = bet;
      tables.push_back(table);
    }
  }
  std::mt19937 gen(16);
  for (int n = 0; n < 300; ++n) {
    std::array<int32_t, kSlots> table{};
    for (int32_t& bet : table) {
      bet = std::uniform_int_distribution<int>(0, 3)(gen) == 0
                ? std::uniform_int_distribution<int32_t>(1, 197)(gen)
                : 0;
    }
    table[7] = std::max(table[7], 1);  // never empty
    tables.push_back(table);
  }
  for (int64_t band = kMaxAmount - 3; band <= kMaxAmount; ++band) {
    const auto credits = static_cast<int32_t>(band);
    MachineState full;
    full.credits = credits;
    ASSERT_TRUE(credit_full(full)) << credits << " credits lie in the band";
    // An empty table being bet on: every slot, then a double-click, then a start press.
    Rig r;
    r.s().credits = credits;
    r.s().new_round = false;
    for (int slot = 1; slot <= kSlots; ++slot) {
      r.notch(slot, 2);
    }
    r.m.FormDblClick();
    r.press_start();
    EXPECT_EQ(r.s().credits, credits) << credits << ": nothing charged";
    EXPECT_EQ(r.sum_bets(), 0) << credits << ": nothing staked";
    EXPECT_TRUE(r.ports.cues.empty()) << credits << ": every refusal is silent";
    EXPECT_FALSE(r.m.Timer1.enabled()) << credits << ": no run";
    // The last round's table: the start press cannot re-bet it.
    for (const auto& table : tables) {
      Rig last;
      last.s().credits = credits;
      last.s().bets = table;
      last.press_start();
      ASSERT_EQ(last.s().credits, credits) << credits << ": a re-bet refused charges nothing";
      ASSERT_EQ(last.s().bets, table) << credits << ": the table stays";
      ASSERT_FALSE(last.m.Timer1.enabled()) << credits << ": no run";
      ASSERT_TRUE(last.ports.cues.empty()) << credits << ": the refusal is silent";
    }
  }
  Rig below;
  below.s().credits = kMaxAmount - 4;
  below.s().new_round = false;
  below.notch(8);
  EXPECT_EQ(below.s().bets[7], 1) << "4 below the top a credit on slot 8 is taken";
}

}  // namespace
}  // namespace machine
