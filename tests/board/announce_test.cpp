// The game's news in words: what the announcer says as the board changes.
#include "board/announce.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "machine/amounts.h"
#include "machine/regions.h"
#include "tests/machine/rules_rig.h"

namespace board {
namespace {

machine::MachineState at_rest() {
  machine::MachineState s;
  machine::set_start_values(s);
  return s;
}

TEST(Announcer, SaysWhatChangedInWords) {
  machine::MachineState s = at_rest();
  Announcer a;
  EXPECT_EQ(a.next(s), "") << "the start is not announced";
  s.mouse_x = 30;
  EXPECT_EQ(a.next(s), "") << "a move is no news";
  s.bets[2] = 1;
  s.credits -= 1;
  EXPECT_EQ(a.next(s), "Bets slot 3 1; win 0, credits 4999");
  for (int k = 0; k < 8; ++k) {
    s.bets[k] += 99;
  }
  s.credits -= 792;
  EXPECT_EQ(a.next(s),
            "Bets slot 1 99, slot 2 99, slot 3 100, slot 4 99, slot 5 99, slot 6 99, "
            "slot 7 99, slot 8 99; win 0, credits 4207");
  // A lamp run: said only when it stops, on lamp 17 (slot 3's).
  s.busy = true;
  s.lamp_pos = 3;
  EXPECT_EQ(a.next(s), "") << "a run going on is not announced";
  s.lamp_pos = 17;
  EXPECT_EQ(a.next(s), "");
  s.busy = false;
  s.win = 3000;
  EXPECT_EQ(a.next(s), "Lamp 17 stops: slot 3 pays 3000; win 3000, credits 4207");
  // A double-up that doubles.
  s.busy = true;
  s.double_ticks = 1;
  s.bigsmall_pos = 1;
  EXPECT_EQ(a.next(s), "");
  s.busy = false;
  s.double_ticks = 0;
  s.bigsmall_pos = 2;
  s.bigsmall_choice = machine::kChoiceBig;
  s.win = 6000;
  EXPECT_EQ(a.next(s), "Double-up on big: it stops on big; win doubled, win 6000, credits 4207");
  s.credits += s.win;
  s.win = 0;
  EXPECT_EQ(a.next(s), "Win collected; win 0, credits 10207");
  // A lamp that pays nothing.
  s.busy = true;
  EXPECT_EQ(a.next(s), "");
  s.busy = false;
  s.lamp_pos = 7;
  EXPECT_EQ(a.next(s), "Lamp 7 stops: no slot pays; win 0, credits 10207");
  s.bets = {};
  s.new_round = false;
  EXPECT_EQ(a.next(s), "Table cleared; win 0, credits 10207");
}

// The rules drive the board and the announcer hears every moment of it, as the loop does: after
// each event and each tick.
struct Played {
  machine::testing::Rig rig;
  Announcer announcer;
  std::vector<std::string> said;
  Played() { hear(); }
  void hear() {
    if (std::string news = announcer.next(rig.s()); !news.empty()) {
      said.push_back(news);
    }
  }
  // Every tick until the runs end, heard one by one; returns the judged position of a double-up:
  // the one shown before its last tick, which moves it on.
  int settle() {
    int shown_before_last = 0;
    for (int guard = 0; guard < 100000; ++guard) {
      const int shown = rig.s().bigsmall_pos;
      if (!rig.step()) {
        break;
      }
      if (!rig.s().busy) {
        shown_before_last = shown;
      }
      hear();
    }
    return shown_before_last;
  }
};

// Every double-up is said as the rules judged it: each of big and small, won and lost.
TEST(Announcer, DoubleUpsAreSaidAsTheRulesJudgedThem) {
  int seen[2][2] = {};  // [big][won]
  for (const int choice : {machine::testing::kBig, machine::testing::kSmall}) {
    for (int draw = 0; draw < 4; ++draw) {
      Played p;
      p.rig.place({0, 0, 0, 0, 0, 0, 0, 8});
      p.hear();
      p.rig.lamp_run(2);  // lamp 2 pays slot 8 five times: a win of 40
      p.hear();
      ASSERT_EQ(p.rig.s().win, 40);
      p.rig.ports.draws.push_back(draw);
      p.rig.press_double(choice);
      p.hear();
      const int judged = p.settle();
      ASSERT_TRUE(judged == 1 || judged == 2) << "the indicator stood on no side";
      const bool big = choice == machine::testing::kBig;
      const bool won = (judged == 2) == big;  // position 2 is big, 1 small
      ASSERT_EQ(p.rig.s().win, won ? 80 : 0) << "the rules' own settlement";
      ++seen[big][won];
      const std::string want = std::string("Double-up on ") + (big ? "big" : "small") +
                               ": it stops on " + (judged == 2 ? "big" : "small") + "; " +
                               (won ? "win doubled, win 80" : "win lost, win 0") + ", credits " +
                               std::to_string(p.rig.s().credits);
      ASSERT_FALSE(p.said.empty());
      EXPECT_EQ(p.said.back(), want) << "draw " << draw << ": the news must agree with the state";
    }
  }
  for (int big = 0; big < 2; ++big) {
    for (int won = 0; won < 2; ++won) {
      EXPECT_GT(seen[big][won], 0) << "the draws never made " << (big ? "big" : "small") << " "
                                   << (won ? "won" : "lost") << ": the test proves less";
    }
  }
}

// The first notch after a round clears its table and collects its win; the next ones stake.
TEST(Announcer, TheFirstNotchOfARoundIsSaidAsWhatItDid) {
  struct Case {
    const char* what;
    bool win;     // the round won (lamp 2) or not (lamp 7)
    int notches;  // on slot 4, heard as one moment
    std::string want;
  };
  const std::vector<Case> cases = {
      {"after a win: collected and cleared", true, 1,
       "Win collected, table cleared; win 0, credits 5032"},
      {"after nothing: cleared", false, 1, "Table cleared; win 0, credits 4992"},
      {"three notches at once: cleared, then two staked", true, 3,
       "Win collected, table cleared, bets slot 4 2; win 0, credits 5030"},
  };
  for (const Case& c : cases) {
    Played p;
    p.rig.place({0, 0, 0, 0, 0, 0, 0, 8});
    p.hear();
    p.rig.lamp_run(c.win ? 2 : 7);
    p.hear();
    p.rig.notch(4, c.notches);
    p.hear();
    ASSERT_FALSE(p.said.empty()) << c.what;
    EXPECT_EQ(p.said.back(), c.want) << c.what;
  }
  // A max bet on the table of a max bet: one double-click clears it, the next stakes the same
  // table again, and each is said.
  Played p;
  p.rig.m.FormDblClick();  // the start's table is empty: nothing to say
  p.rig.m.FormDblClick();
  p.hear();
  p.rig.lamp_run(7);
  p.hear();
  p.said.clear();
  p.rig.m.FormDblClick();
  p.hear();
  p.rig.m.FormDblClick();
  p.hear();
  const std::string all99 =
      "slot 1 99, slot 2 99, slot 3 99, slot 4 99, slot 5 99, slot 6 99, slot 7 99, slot 8 99";
  EXPECT_EQ(p.said, (std::vector<std::string>{"Table cleared; win 0, credits 4208",
                                              "Bets " + all99 + "; win 0, credits 3416"}))
      << "a max bet again is said, though the table looks the same";
}

TEST(Announcer, PayingSlotsOfTheLamps) {
  // Lamps 7 and 19 pay nothing; the others pay the slots of the payout table.
  const int want[25] = {0, 1, 8, 6, 6, 4, 4, 0, 8, 7, 7, 5, 5, 2, 8, 8, 6, 3, 3, 0, 8, 2, 7, 5, 1};
  for (int lamp = 0; lamp <= 24; ++lamp) {
    EXPECT_EQ(machine::paying_slot(lamp), want[lamp]) << "lamp " << lamp;
  }
  EXPECT_EQ(machine::paying_slot(25), 0) << "no lamp 25";
  EXPECT_EQ(machine::paying_slot(-1), 0) << "no lamp -1";
}

}  // namespace
}  // namespace board
