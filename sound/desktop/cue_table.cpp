// The desktop's cues: every WAVE file built into the program (cue_data), there from the start.
#include "sound/cue_table.h"

// Each embedded WAVE file and its size, from the generated cue_data sources.
#define FM_CUE(name)                        \
  extern "C" const uint8_t fm_cue_##name[]; \
  extern "C" const size_t fm_cue_##name##_size;
FM_CUE(R_1)
FM_CUE(R_2)
FM_CUE(R_3)
FM_CUE(R_4)
FM_CUE(R_5)
FM_CUE(R_6)
FM_CUE(R_7)
FM_CUE(R_8)
FM_CUE(R_9)
FM_CUE(R_10)
FM_CUE(R_11)
FM_CUE(R_12)
FM_CUE(R_13)
FM_CUE(R_14)
FM_CUE(R_15)
FM_CUE(R_16)
FM_CUE(R_17)
FM_CUE(R_18)
FM_CUE(R_19)
FM_CUE(R_20)
FM_CUE(R_21)
FM_CUE(default)
#undef FM_CUE

namespace sound {
namespace {

#define FM_FILE(name) \
  std::span<const uint8_t> { fm_cue_##name, fm_cue_##name##_size }
// In kCueFiles order; tests/cues_test.cpp checks every name against the file mkcues wrote.
const std::array<std::span<const uint8_t>, kCueFiles.size()> kFiles = {
    FM_FILE(R_1),  FM_FILE(R_2),  FM_FILE(R_3),  FM_FILE(R_4),  FM_FILE(R_5),  FM_FILE(R_6),
    FM_FILE(R_7),  FM_FILE(R_8),  FM_FILE(R_9),  FM_FILE(R_10), FM_FILE(R_19), FM_FILE(R_20),
    FM_FILE(R_21), FM_FILE(R_11), FM_FILE(R_12), FM_FILE(R_13), FM_FILE(R_14), FM_FILE(R_15),
    FM_FILE(R_16), FM_FILE(R_17), FM_FILE(R_18), FM_FILE(default),
};
#undef FM_FILE

}  // namespace

std::span<const uint8_t> cue_file(size_t index) {
  return index < kFiles.size() ? kFiles[index] : std::span<const uint8_t>{};
}

}  // namespace sound
