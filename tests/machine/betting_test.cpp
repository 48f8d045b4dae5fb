// Tests of betting: wheel bets, max bets, the all-at-max start, and bets while a run is launched.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "machine/amounts.h"
#include "machine/regions.h"
#include "machine/rules.h"
#include "tests/machine/rules_rig.h"

namespace machine {
namespace {

using testing::launch_rebet;
using testing::Rig;

// ---------------------------------------------------------------------------------------------
// Betting

TEST(Betting, FirstNotchOnlyClearsThenNotchesStakeWithTheSlotCue) {
  // Slot n plays R_ followed by n + 1, so slot 1 has R_2 and slot 8 has R_9; the array is read
  // with slot - 1.
  const char* cue[kSlots] = {"R_2", "R_3", "R_4", "R_5", "R_6", "R_7", "R_8", "R_9"};
  for (int slot = 1; slot <= kSlots; ++slot) {
    // Each slot needs a fresh rig, because only the first notch on a last round's table clears.
    // With a shared rig the first notch on slot 2 would already stake.
    Rig r;
    r.notch(slot);
    EXPECT_TRUE(r.ports.cues.empty()) << "the first notch only clears the table, no cue";
    EXPECT_EQ(r.s().credits, 5000) << "the clearing notch must not charge";
    // This flag decides what the next notch does: while it is set a notch clears, and once it is
    // down the same notch stakes.
    EXPECT_FALSE(r.s().new_round) << "clear_table ends the last round";
    EXPECT_FALSE(r.s().armed) << "the clearing notch stakes nothing, so it does not arm";
    r.notch(slot);
    EXPECT_EQ(r.s().credits, 4999) << "a wheel bet takes one credit (slot " << slot << ")";
    EXPECT_EQ(r.s().bets[slot - 1], 1) << "a wheel bet adds one to the slot";
    EXPECT_TRUE(r.s().armed) << "a paid bet arms the round";
    ASSERT_EQ(r.ports.cues.size(), 1u) << "one cue per stake";
    EXPECT_EQ(r.ports.cues[0], cue[slot - 1]) << "cue of slot " << slot;
  }
}

TEST(Betting, WheelStopsAt99AndSetsTheFlag) {
  Rig r;
  r.notch(3);  // clears
  r.notch(3, 99);
  EXPECT_EQ(r.s().bets[2], 99) << "99 notches stake 99";
  EXPECT_EQ(r.s().credits, 5000 - 99) << "99 notches take 99 credits";
  EXPECT_EQ(r.ports.count_cue("R_4"), 99) << "every stake on slot 3 plays R_4";
  // Reaching 99 is not enough for the flag. The all-at-max start relies on this difference: a slot
  // filled to the cap still needs one more notch before it counts.
  EXPECT_FALSE(r.s().at_max[2]) << "the flag is set only by a notch that finds the cap";
  r.notch(3);
  EXPECT_EQ(r.s().bets[2], 99) << "the hundredth notch stakes nothing";
  EXPECT_EQ(r.s().credits, 5000 - 99) << "the hundredth notch charges nothing";
  EXPECT_EQ(r.ports.cues.size(), 99u) << "the hundredth notch plays nothing";
  EXPECT_TRUE(r.s().at_max[2]) << "the hundredth notch sets at_max of slot 3";
}

TEST(Betting, WheelRefusals) {
  struct Case {
    const char* what;
    int32_t credits;
    bool busy;
    bool over_button;
  };
  const Case cases[] = {
      {"no credits: not even the clearing", 0, false, true},
      {"busy", 100, true, true},
      {"pointer between two bet buttons", 100, false, false},
  };
  for (const Case& c : cases) {
    Rig r;
    r.s().credits = c.credits;
    r.s().busy = c.busy;
    // The win and the bet are there to expose a wrong clearing, which would move 40 into the
    // credits and empty slot 1. The rig starts with new_round set, so a notch that was accepted
    // would clear.
    r.s().win = 40;
    r.s().bets[0] = 3;
    if (c.over_button) {
      r.move_to(bet_button[0]);
    } else {
      r.m.FormMouseMove(58, 500);
    }
    // The wheel call takes no position; the move just above decides which button, if any, it acts
    // on.
    r.m.FormMouseWheelDown();
    EXPECT_TRUE(r.s().new_round) << c.what << ": the table must stay the last round's";
    EXPECT_EQ(r.s().win, 40) << c.what << ": the win must stay on the meter";
    EXPECT_EQ(r.s().bets[0], 3) << c.what << ": the bets must stay";
    EXPECT_EQ(r.s().credits, c.credits) << c.what << ": nothing charged";
  }
}

TEST(Betting, NotchActsAtTheLastMovePosition) {
  Rig r;
  r.notch(3);  // clears
  r.move_to(bet_button[2]);
  r.m.FormMouseWheelDown();
  EXPECT_EQ(r.s().bets[2], 1) << "the notch acts where the last mouse-move was";
}

TEST(Betting, ClearingMovesTheWinIntoCredits) {
  Rig r;
  r.s().win = 40;
  // The eight bets add up to 36, yet the credits must end at 5040 and not 5076: clearing collects
  // the win but gives no played stake back.
  r.s().bets = {1, 2, 3, 4, 5, 6, 7, 8};
  r.notch(5);
  EXPECT_EQ(r.s().credits, 5040) << "the clearing collects the win";
  EXPECT_EQ(r.s().win, 0) << "the win meter shows 0 after the clearing";
  EXPECT_EQ(r.s().bets, (std::array<int32_t, 8>{})) << "the clearing empties the table";
  EXPECT_TRUE(r.ports.cues.empty()) << "the clearing plays no cue";
}

TEST(Betting, MaxBet) {
  struct Case {
    const char* what;
    int32_t credits;
    bool new_round;
    std::array<int32_t, 8> bets;
    std::array<int32_t, 8> bets_after;
    int32_t credits_after;
    bool all_flags;
  };
  // A max bet adds 99 to every slot for 8 x 99 = 792 credits, all or nothing. It does not fill up
  // to 99, so a slot with 5 ends at 104 and 792 credits end at 0. With 791 nothing happens, not
  // even the clearing of a last round's table. When every slot has 99 or more, nothing is taken
  // and the flags are set.
  const Case cases[] = {
      {"791 credits", 791, false, {5}, {5}, 791, false},
      {"792 credits", 792, false, {5}, {104, 99, 99, 99, 99, 99, 99, 99}, 0, false},
      {"all at cap",
       800,
       false,
       {99, 99, 99, 99, 120, 99, 99, 99},
       {99, 99, 99, 99, 120, 99, 99, 99},
       800,
       true},
      {"last round's table: only clears", 5000, true, {7, 7}, {}, 5000, false},
      {"last round's table, 791 credits: stays", 791, true, {7, 7}, {7, 7}, 791, false},
  };
  for (const Case& c : cases) {
    Rig r;
    r.s().credits = c.credits;
    // The rig starts on a last round's table, so the cases that should stake must take the flag
    // down first, or the double-click would only clear.
    r.s().new_round = c.new_round;
    r.s().bets = c.bets;
    r.m.FormDblClick();
    EXPECT_EQ(r.s().bets, c.bets_after) << c.what << ": bets after the max bet";
    EXPECT_EQ(r.s().credits, c.credits_after) << c.what << ": credits after the max bet";
    // Compares only whether all eight flags are set; a case that wants false would also accept
    // some of them being set.
    EXPECT_EQ(std::all_of(r.s().at_max.begin(), r.s().at_max.end(), [](bool f) { return f; }),
              c.all_flags)
        << c.what << ": at_max flags";
    EXPECT_TRUE(r.ports.cues.empty()) << c.what << ": a max bet plays no cue";
    EXPECT_FALSE(r.m.Timer1.enabled()) << c.what << ": a max bet never launches by itself";
  }
}

TEST(Betting, ThreeDoubleClicksAfterStart) {
  Rig r;
  r.m.FormDblClick();
  EXPECT_EQ(r.s().credits, 5000) << "the first double-click only clears the empty table";
  r.m.FormDblClick();
  EXPECT_EQ(r.s().credits, 5000 - 792) << "the second takes 792";
  r.m.FormDblClick();
  // 4208 credits are left, enough for five more max bets, so it is the full slots that stop this
  // one and not the money.
  EXPECT_EQ(r.s().credits, 5000 - 792) << "the third takes nothing";
  EXPECT_TRUE(std::all_of(r.s().at_max.begin(), r.s().at_max.end(), [](bool f) { return f; }))
      << "the third sets all eight at_max flags";
}

TEST(Betting, NearTheTopAStakeIsTakenExactlyWhenItsWinCanFit) {
  // One credit needs room beside the credits for the most its slot can really win: the odds
  // lamps of slots 6 and 7 stop only where they pay x10, those of slots 3 and 4 only at x30.
  struct Case {
    const char* what;
    int slot;
    int32_t credits;
    bool taken;
  };
  // The stake itself leaves the credits before the win has to fit. With 8 credits of room slot 6
  // has 9 after staking, one short of its 10; with 28 slot 4 has 29, one short of 30.
  const Case cases[] = {
      {"slot 6 at 2147483632: its win of 10 fits", 6, 2147483632, true},
      {"slot 7 at 2147483632: its win of 10 fits", 7, 2147483632, true},
      {"slot 3 at 2147483612: its win of 30 fits", 3, 2147483612, true},
      {"slot 4 at 2147483612: its win of 30 fits", 4, 2147483612, true},
      {"slot 6 with 8 credits of room: 10 would not fit", 6, kMaxAmount - 8, false},
      {"slot 4 with 28 credits of room: 30 would not fit", 4, kMaxAmount - 28, false},
  };
  for (const Case& c : cases) {
    Rig r;
    // Without this the notch would clear a last round's table, and the stake under test would not
    // be tried.
    r.s().new_round = false;
    r.s().credits = c.credits;
    r.notch(c.slot);
    EXPECT_EQ(r.s().bets[c.slot - 1], c.taken ? 1 : 0) << c.what << ": whether it stakes";
    EXPECT_EQ(r.s().credits, c.credits - (c.taken ? 1 : 0)) << c.what << ": the charge";
    EXPECT_EQ(r.ports.cues.size(), c.taken ? 1u : 0u) << c.what << ": a cue only for a stake";
  }
  // Every slot at the edge: taken with room for exactly its largest win, refused one below.
  for (int slot = 1; slot <= kSlots; ++slot) {
    std::array<int32_t, kSlots> one{};
    one[slot - 1] = 1;
    // For a largest win of 10 the room is 9: staking one credit makes it 10 and the win just fits.
    // The refused case holds one credit more, so the room after staking would be 9.
    const int64_t room = largest_win(one) - 1;  // the stake's credit comes off first
    for (const bool taken : {true, false}) {
      Rig r;
      r.s().new_round = false;
      r.s().credits = static_cast<int32_t>(kMaxAmount - room + (taken ? 0 : 1));
      r.notch(slot);
      EXPECT_EQ(r.s().bets[slot - 1], taken ? 1 : 0)
          << "slot " << slot << " with " << room + (taken ? 0 : -1) << " credits of room";
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The all-at-max start

TEST(AllAtMax, NotchAnywhereLaunchesOnceAllFlagsAreSet) {
  Rig r;
  // Three are needed: the first clears the table, the second stakes 99 on every slot, and the
  // third finds every slot full and sets the flags.
  r.m.FormDblClick();
  r.m.FormDblClick();
  r.m.FormDblClick();  // all eight flags
  ASSERT_FALSE(r.m.Timer1.enabled()) << "a max bet must not launch";
  const int32_t credits = r.s().credits;
  // The target must be queued before the notch, since the launch draws it at once.
  r.ports.draws.push_back(3);
  // Away from the buttons a notch would normally do nothing, so a launch from here shows that the
  // position no longer matters.
  r.m.FormMouseMove(5, 5);  // over no button
  r.m.FormMouseWheelDown();
  EXPECT_TRUE(r.m.Timer1.enabled()) << "a notch anywhere launches once all flags are set";
  EXPECT_EQ(r.s().target, 3) << "the all-at-max start draws the target";
  EXPECT_EQ(r.s().credits, credits) << "the all-at-max start never charges";
}

TEST(AllAtMax, TheNotchThatSetsTheEighthFlagLaunches) {
  Rig r;
  r.place({99, 99, 99, 99, 99, 99, 99, 99});
  // The table is full but no flag is set yet; each of these notches finds its slot at the cap and
  // sets one flag. The eighth then sets the last flag and launches in the same call, with no
  // further notch.
  for (int slot = 1; slot <= 7; ++slot) {
    r.notch(slot);
  }
  ASSERT_FALSE(r.m.Timer1.enabled()) << "seven flags do not launch";
  r.ports.draws.push_back(0);
  r.notch(8);
  EXPECT_TRUE(r.m.Timer1.enabled()) << "the notch that sets the eighth flag launches";
}

// ---------------------------------------------------------------------------------------------
// Mended faults

TEST(MendedFaults, BetActionsBeforeTheFirstTickDoNotClearAPaidTable) {
  struct Case {
    const char* what;
    bool wheel;  // else a double-click
  };
  const Case cases[] = {{"wheel notch", true}, {"double-click", false}};
  for (const Case& c : cases) {
    Rig r;
    launch_rebet(r, 3);  // the second run from lamp 2 with target 3 stops on lamp 2 again
    // Taken after the launch, so the rebet's own charge is already off and a later difference can
    // only come from the notch or the double-click.
    const int32_t credits = r.s().credits;
    if (c.wheel) {
      r.notch(4);
    } else {
      r.m.FormDblClick();
    }
    EXPECT_EQ(r.s().bets[7], 8) << c.what << ": the paid table must not be cleared";
    EXPECT_EQ(r.s().credits, credits) << c.what << ": nothing charged or collected";
    r.settle();
    EXPECT_EQ(r.s().lamp_pos, 2) << c.what << ": the run stops on lamp 2";
    // Lamp 2 pays slot 8 at x5, so the 8 credits paid there give 40. A table cleared in between
    // would give 0.
    EXPECT_EQ(r.s().win, 40) << c.what << ": the paid run pays on the bets it was paid for";
  }
}

TEST(MendedFaults, FreshBetsBeforeTheFirstTickStillCount) {
  Rig r;
  r.place({0, 0, 0, 0, 0, 0, 0, 1});
  r.ports.draws.push_back(2);
  r.press_start();
  r.notch(8, 2);
  r.m.FormDblClick();
  // The table was new when it was launched, so more bets are accepted until the first tick: 1
  // placed, 2 by notches and 99 by the double-click make 102, which at x5 pays 510.
  EXPECT_EQ(r.s().bets[7], 3 + 99) << "fresh tables still take paid bets while Launched";
  r.settle();
  EXPECT_EQ(r.s().win, 102 * 5) << "the extra bets count at the settlement";
}

}  // namespace
}  // namespace machine
