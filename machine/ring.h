// The ring of lamps and the odds phases that advance with it: one step of each per lamp tick.
#pragma once

#include <array>
#include <cstdint>

#include "machine/state.h"

namespace machine {

inline constexpr int kOddsPhases = 3;

// One lamp tick's advance: 24 is followed by 1, and 0 (before the first run) by 1.
constexpr int32_t next_lamp(int32_t lamp) {
  return lamp % kLamps + 1;
}
// The same for either odds indicator: 3 is followed by 1, and 0 by 1.
constexpr int32_t next_phase(int32_t phase) {
  return phase % kOddsPhases + 1;
}

// The odds phases a lamp can be lit in, bit p - 1 for phase p, index 0 for lamp 1.
using LampPhases = std::array<uint8_t, kLamps>;

// Where a lamp run can stop: nothing but a lamp tick moves the lamp and the phases, and each
// tick advances both from the start values (0 and 0), so the pairs a tick can leave lit are the
// ones this walk meets before it comes round to a pair it has seen. A run can stop on any tick
// (the stop point is the draw plus a constant), hence in any of these pairs.
constexpr LampPhases lit_phases() {
  LampPhases phases{};
  int32_t lamp = 0;
  int32_t phase = 0;
  while (true) {
    lamp = next_lamp(lamp);
    phase = next_phase(phase);
    const uint8_t bit = static_cast<uint8_t>(1u << (phase - 1));
    if ((phases[lamp - 1] & bit) != 0) {
      return phases;
    }
    phases[lamp - 1] = static_cast<uint8_t>(phases[lamp - 1] | bit);
  }
}

}  // namespace machine
