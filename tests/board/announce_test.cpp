// The game's news in words: what the announcer says as the board changes.
#include "board/announce.h"

#include <gtest/gtest.h>

#include "machine/amounts.h"
#include "machine/regions.h"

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
  EXPECT_EQ(a.next(s), "Table cleared; win 0, credits 10207");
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
