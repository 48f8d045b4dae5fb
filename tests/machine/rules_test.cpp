// Tests of the machine's construction and start values, and of the pointer handlers' routing.
#include "machine/rules.h"

#include <gtest/gtest.h>

#include "machine/regions.h"
#include "tests/machine/rules_rig.h"

namespace machine {
namespace {

using testing::Rig;

// ---------------------------------------------------------------------------------------------
// Start-up and pointer

TEST(StartUp, StartValuesAndTimersAtDesign) {
  // The rig's constructor has already called set_start_values, so these are the values every rig
  // test begins from.
  Rig r;
  EXPECT_EQ(r.s().credits, 5000) << "the machine starts with 5000 credits";
  EXPECT_EQ(r.s().lamp_speed, 451) << "lamp speed at rest is 451";
  EXPECT_EQ(r.s().double_speed, 50) << "double-up speed at rest is 50";
  // Rig::place relies on this flag: while it is set, place spends one extra notch on clearing the
  // table before it stakes.
  EXPECT_TRUE(r.s().new_round) << "the empty table counts as the last round's";
  // The timer's own interval is separate from lamp_speed, which starts at 451.
  EXPECT_EQ(r.m.Timer1.interval(), 401) << "Timer1's design interval is 401";
  EXPECT_EQ(r.m.Timer2.interval(), 50) << "Timer2's design interval is 50";
  EXPECT_FALSE(r.m.Timer1.enabled() || r.m.Timer2.enabled()) << "both timers start disabled";
}

TEST(Pointer, MoveRecordsPositionAndReportsTheHand) {
  struct Case {
    int x, y;
    bool hand;
  };
  // At heights 570 and 500 there are points both on and off a hand area, so the answer must depend
  // on x as well.
  const Case cases[] = {{300, 570, true}, {267, 570, false}, {50, 570, true}, {100, 570, true},
                        {30, 500, true},  {58, 500, false},  {0, 0, false},   {-5, 700, false}};
  for (const Case& c : cases) {
    // A fresh rig keeps one case's position from satisfying the next.
    Rig r;
    // The position is recorded even where no hand shows, negative coordinates included.
    EXPECT_EQ(r.m.FormMouseMove(c.x, c.y), c.hand) << "hand cursor at " << c.x << "," << c.y;
    EXPECT_EQ(r.s().mouse_x, c.x) << "mouse_x must record the move";
    EXPECT_EQ(r.s().mouse_y, c.y) << "mouse_y must record the move";
  }
}

TEST(Pointer, PressOnABetButtonDoesNothing) {
  Rig r;
  // With a credit staked a start press could launch a run, which gives the Timer1 check below its
  // meaning.
  r.place({1, 0, 0, 0, 0, 0, 0, 0});
  // A copy, not a reference, so the press cannot change it.
  const MachineState before = r.s();
  r.press(bet_button[0]);
  EXPECT_EQ(r.s().credits, before.credits) << "a press on a bet button must not charge";
  EXPECT_EQ(r.s().bets, before.bets) << "a press on a bet button must not stake";
  EXPECT_FALSE(r.m.Timer1.enabled()) << "a press on a bet button must not launch";
}

}  // namespace
}  // namespace machine
