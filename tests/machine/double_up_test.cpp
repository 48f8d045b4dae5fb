// Tests of the double-up: outcomes, pacing, cues and the choice that is judged.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/rules.h"
#include "tests/machine/rules_rig.h"

namespace machine {
namespace {

using testing::kBig;
using testing::kSmall;
using testing::Rig;
using testing::Tick;
using testing::win_40;

// ---------------------------------------------------------------------------------------------
// Double-up

// The gaps of a double-up with target t, as its pacing table gives them.
std::vector<int64_t> double_gaps(int64_t first, int t) {
  // The first gap is passed in because it depends on the interval Timer2 was left with: 50 before
  // the first double-up, 600 after an earlier one.
  std::vector<int64_t> g{first};
  // There are t + 12 gaps in all. For t = 0 they are the first one, 50, then 100, 150 and so on up
  // to 550; a higher target only puts more gaps of 50 in front of the same slowing end.
  for (int k = 1; k < t + 12; ++k) {
    g.push_back(k <= t + 1 ? 50 : 50 * (k - t));
  }
  return g;
}

TEST(DoubleUp, NothingWithoutAWin) {
  Rig r;
  r.press_double(kBig);
  r.press_double(kSmall);
  EXPECT_FALSE(r.m.Timer2.enabled()) << "no double-up without a win";
  // The recorded bounds show whether a random number was asked for at all, which an unused draw
  // would not reveal.
  EXPECT_TRUE(r.ports.bounds.empty()) << "no draw without a win";
  EXPECT_TRUE(r.ports.cues.empty()) << "no cue without a win";
}

TEST(DoubleUp, OutcomesOnFirstAndLaterRuns) {
  struct Gamble {
    int target;
    int choice;
  };
  struct Case {
    const char* what;
    std::vector<Gamble> gambles;  // all but the last must be won
  };
  // Later gambles need earlier wins, so each longer case opens with target 0 and small, which wins
  // on a first double-up.
  const Case cases[] = {
      {"first, t0, small", {{0, kSmall}}},
      {"first, t0, big", {{0, kBig}}},
      {"first, t1, big", {{1, kBig}}},
      {"first, t2, small", {{2, kSmall}}},
      {"first, t3, big", {{3, kBig}}},
      {"second, t1, big", {{0, kSmall}, {1, kBig}}},
      {"second, t1, small", {{0, kSmall}, {1, kSmall}}},
      {"second, t2, big", {{0, kSmall}, {2, kBig}}},
      {"third, t3, small", {{0, kSmall}, {1, kBig}, {3, kSmall}}},
  };
  for (const Case& c : cases) {
    Rig r;
    win_40(r);
    int32_t stake = 40;
    for (size_t i = 0; i < c.gambles.size(); ++i) {
      const Gamble& g = c.gambles[i];
      // Position 0 occurs only before the first double-up; after that the indicator rests on 1 or
      // 2. It has to be read before the press, because the run moves it.
      const bool first = r.s().bigsmall_pos == 0;
      // The position that will be judged, as the outcome rule states it.
      const int shown = r.s().bigsmall_pos;
      // Take target 0 and then target 1. The first judges position 1, so small wins and the
      // indicator ends on 2. The second is odd, so it judges the shown 2 and big wins; an even
      // target would have judged 1.
      const int judged =
          first ? (g.target % 2 == 0 ? 1 : 2) : (g.target % 2 == 1 ? shown : 3 - shown);
      const bool wins = (judged == 1) == (g.choice == kSmall);
      // The ticks and cues of the lamp run or the gamble before must go, or the gaps and the cue
      // count below would include them.
      r.ticks.clear();
      r.ports.cues.clear();
      r.ports.draws.push_back(g.target);
      const int64_t pressed = r.now_ms();
      r.press_double(g.choice);
      ASSERT_TRUE(r.m.Timer2.enabled()) << c.what << ": the press must start a double-up";
      EXPECT_EQ(r.s().win, stake) << c.what << ": the win stays on the meter during the run";
      r.settle();
      EXPECT_EQ(r.gaps(2, pressed), double_gaps(first ? 50 : 600, g.target))
          << c.what << ": gaps of gamble " << i;
      // A run has t + 12 ticks: the first t are silent, the next 11 play R_1 and the last plays
      // the result. The count is therefore 11 whatever the target.
      EXPECT_EQ(r.ports.count_cue("R_1"), 11) << c.what << ": R_1 on ticks t+1 .. t+11";
      EXPECT_EQ(r.ports.cues.back(), wins ? "R_19" : "R_20") << c.what << ": result cue";
      EXPECT_EQ(r.s().win, wins ? stake * 2 : 0) << c.what << ": result of gamble " << i;
      EXPECT_EQ(r.s().bigsmall_pos, 3 - judged)
          << c.what << ": the indicator shows the other position from the judged one";
      EXPECT_EQ(r.m.Timer2.interval(), 600) << c.what << ": the last tick leaves 600";
      EXPECT_EQ(r.s().double_speed, 50) << c.what << ": speed back at rest";
      EXPECT_EQ(r.s().double_ticks, 0) << c.what << ": ticks reset";
      EXPECT_TRUE(r.s().new_round && !r.s().busy && !r.s().armed) << c.what << ": end_run";
      // The doubled win is the next gamble's stake, so two wins in a row go from 40 to 80 to 160.
      stake = r.s().win;
      if (i + 1 < c.gambles.size()) {
        // After a loss the win is 0 and the next press would start nothing, so a badly written
        // case is stopped here with a clear message.
        ASSERT_TRUE(wins) << c.what << ": the case must win all but its last gamble";
      }
    }
  }
}

TEST(DoubleUp, TheLastChoiceBeforeTheLastTickIsJudged) {
  Rig r;
  win_40(r);
  r.ports.draws.push_back(0);  // first double-up, t 0: position 1 judged, small pays
  r.press_double(kBig);
  // Two ticks bring the run under way, so the second press comes in the middle of it and not
  // before its start.
  r.step();
  r.step();
  // A second target is ready in case the press draws again. A restart would then show as more than
  // 12 ticks in total, not as a missing number.
  r.ports.draws.push_back(0);
  r.press_double(kSmall);
  EXPECT_EQ(r.s().double_ticks, 2) << "a second press must not reset the run";
  r.settle();
  int ticks = 0;
  for (const Tick& t : r.ticks) {
    // Counts Timer2 only, because the list can also hold the lamp run's ticks. With target 0 a
    // whole double-up has 0 + 12 of them.
    ticks += t.timer == 2 ? 1 : 0;
  }
  EXPECT_EQ(ticks, 12) << "the run is not restarted by the second press";
  EXPECT_EQ(r.s().win, 80) << "the small choice made last is judged and wins";
}

TEST(DoubleUp, StartPressAfterAWonDoubleUpCollects) {
  Rig r;
  win_40(r);
  r.ports.draws.push_back(0);
  r.press_double(kSmall);
  r.settle();
  ASSERT_EQ(r.s().win, 80) << "small wins at t 0 on the first double-up";
  const int32_t credits = r.s().credits;
  r.ports.cues.clear();
  // The last round's table is still there, but with a win on the meter this press only collects;
  // it takes no stake and launches nothing.
  r.press_start();
  EXPECT_EQ(r.s().credits, credits + 80) << "the start press collects the doubled win";
  EXPECT_EQ(r.ports.cues, std::vector<std::string>{"R_1"}) << "the collect plays R_1";
  EXPECT_FALSE(r.m.Timer1.enabled()) << "the collect starts nothing";
}

// ---------------------------------------------------------------------------------------------
// Mended faults

TEST(MendedFaults, BetsStakedWhileADoubleUpIsLaunchedStayPaidWhenItSettles) {
  // A win of 40, big pressed; before the double-up's first tick a notch clears the table (and so
  // collects the 40: the double-up goes on with 0) and two more stake 2 credits on slot 1. When
  // the double-up settles, those paid bets must not become the last round's table, which the
  // next start press would charge again, or a notch clear unplayed.
  struct Case {
    const char* what;
    int action;       // 0 start press, 1 wheel notch on slot 1, 2 double-click
    int32_t credits;  // left after the stakes
  };
  const Case cases[] = {
      {"the start press launches it without a charge", 0, 0},
      {"the start press with 1 credit left launches it", 0, 1},
      {"a notch adds a paid bet instead of clearing", 1, 0},
      {"a double-click adds paid bets instead of clearing", 2, 0},
  };
  for (const Case& c : cases) {
    Rig r;
    win_40(r);
    r.ports.draws.push_back(0);
    r.press_double(kBig);
    // Between the press and the first tick Timer2 is already on while busy is still false. In this
    // gap the notches below are still accepted.
    ASSERT_TRUE(r.m.Timer2.enabled() && !r.s().busy) << c.what << ": launched, not ticking yet";
    r.notch(1);
    ASSERT_EQ(r.s().win, 0) << c.what << ": the clearing notch collects the stake";
    r.notch(1, 2);
    ASSERT_EQ(r.s().bets[0], 2) << c.what << ": two paid bets on slot 1";
    // One credit is less than the 2 already staked, so a second charge for the table could not be
    // paid. The cases with 0 keep the balance left by the play.
    if (c.credits > 0) {
      r.s().credits = c.credits;
    }
    r.settle();
    ASSERT_FALSE(r.m.Timer2.enabled()) << c.what << ": the double-up settled";
    // Target 0 on the first double-up judges position 1, so big loses even though nothing is left
    // to lose.
    EXPECT_EQ(r.ports.cues.back(), "R_20") << c.what << ": big lost (0 stays 0)";
    // If the ended run marked the table as the last round's, the next notch would clear the two
    // paid credits, or the start press would charge them again.
    EXPECT_FALSE(r.s().new_round) << c.what << ": the paid bets are not the last round's";
    EXPECT_TRUE(r.s().armed) << c.what << ": the paid bets stay armed";
    EXPECT_FALSE(r.s().busy) << c.what << ": the double-up's run has ended";
    const int32_t credits = r.s().credits;
    r.ports.draws.push_back(1);  // from lamp 2, target 1 stops on lamp 24: slot 1 pays x50
    switch (c.action) {
      case 0:
        r.press_start();
        EXPECT_EQ(r.s().credits, credits) << c.what << ": the paid table is not charged again";
        EXPECT_EQ(r.s().bets[0], 2) << c.what << ": the table as it was paid";
        break;
      case 1:
        r.notch(1);
        EXPECT_EQ(r.s().credits, credits - 1) << c.what << ": one credit for one more bet";
        EXPECT_EQ(r.s().bets[0], 3) << c.what << ": the paid bets stay and one is added";
        r.press_start();
        break;
      case 2:
        // Enough for the 792 of a max bet whatever was left: 208 remain, and slot 1 goes from 2 to
        // 101.
        r.s().credits = 1000;
        r.m.FormDblClick();
        EXPECT_EQ(r.s().credits, 1000 - 7 * 99 - 99) << c.what << ": 99 on every slot";
        EXPECT_EQ(r.s().bets[0], 2 + 99) << c.what << ": the paid bets stay";
        r.press_start();
        break;
    }
    ASSERT_TRUE(r.m.Timer1.enabled()) << c.what << ": the paid table launches";
    // Read after the press, so it holds what each action left on slot 1: 2, 3 or 101 credits,
    // which at x50 must pay 100, 150 or 5050.
    const int32_t bet = r.s().bets[0];
    // Taken once the run is launched, so it covers a charge made during the run; a charge by the
    // start press itself is checked in case 0 above.
    const int32_t before_run = r.s().credits;
    r.settle();
    EXPECT_EQ(r.s().lamp_pos, 24) << c.what << ": the run stops on lamp 24";
    EXPECT_EQ(r.s().win, bet * 50) << c.what << ": the run plays the paid bets";
    EXPECT_EQ(r.s().credits, before_run) << c.what << ": the run charged nothing";
  }
}

}  // namespace
}  // namespace machine
