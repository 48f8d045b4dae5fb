// Turns wheel reports (120 units a notch, negative towards the player) into notch events.
#pragma once

namespace machine {

class WheelAccumulator {
 public:
  // Adds one report to the running total and returns the events it owes: a negative count is
  // that many wheel-down events, a positive one that many wheel-up events.
  int feed(int amount);
  int total() const { return total_; }

 private:
  int total_ = 0;
};

}  // namespace machine
