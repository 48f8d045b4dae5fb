// Moving and doubling amounts of credit without ever passing the range of their fields.
#pragma once

#include <cstdint>
#include <limits>

#include "machine/state.h"

namespace machine {

inline constexpr int32_t kMaxAmount = std::numeric_limits<int32_t>::max();

// Moves the win into the credits, as much of it as the credit field holds; whatever does not
// fit stays on the win meter, so nothing is lost and nothing wraps.
inline void collect_into_credits(MachineState& s) {
  const int32_t room = kMaxAmount - s.credits;
  const int32_t moved = s.win <= room ? s.win : room;
  s.credits += moved;
  s.win -= moved;
}

// Twice `amount`, or the largest amount when twice would not fit.
inline int32_t doubled(int32_t amount) {
  return amount > kMaxAmount / 2 ? kMaxAmount : amount * 2;
}

}  // namespace machine
