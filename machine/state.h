// The one record of machine state that every rule reads and writes.
#pragma once

#include <array>
#include <cstdint>

namespace machine {

inline constexpr int kSlots = 8;
inline constexpr int kLamps = 24;
inline constexpr int kChoiceBig = 0;  // values of bigsmall_choice
inline constexpr int kChoiceSmall = 1;

struct MachineState {
  int32_t credits = 0;
  int32_t win = 0;
  std::array<int32_t, kSlots> bets{};  // index 0 is slot 1
  std::array<bool, kSlots> at_max{};
  int32_t total_bet = 0;
  bool armed = false;
  bool new_round = false;
  bool busy = false;
  int32_t lamp_pos = 0;
  int32_t lamp_steps = 0;
  int32_t lamp_ticks = 0;
  int32_t lamp_speed = 0;
  int32_t target = 0;
  int32_t odds_phase_a = 0;
  int32_t odds_phase_b = 0;
  int32_t odds_a = 0;
  int32_t odds_b = 0;
  int32_t bigsmall_pos = 0;
  int32_t bigsmall_choice = 0;
  int32_t double_ticks = 0;
  int32_t double_speed = 0;
  int32_t mouse_x = 0;
  int32_t mouse_y = 0;

  bool operator==(const MachineState&) const = default;
};

// The values the form's creation handler sets once the board is ready. Every other field keeps
// the zero of program load.
void set_start_values(MachineState& s);

// Collects the win and empties the table for a fresh round of bets.
void clear_table(MachineState& s);

// The last step of both settlements: the table becomes the last round's.
void end_run(MachineState& s);

}  // namespace machine
