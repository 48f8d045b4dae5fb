// Where the cue files come from: built into the program on the desktop, made by the page from
// their recipes after the board shows in the browser. One table of WAVE files in kCueFiles order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace sound {

// The cues in the order the page's recipe file (fruit-machine.recipes) holds them and the page
// makes them: the short cues a player hears first, then the long payout jingles. "default" is
// our own beep for a name outside the set. assets/cues.cmake writes the page's file in this order
// (FM_CUE_NAMES).
inline constexpr std::array<std::string_view, 22> kCueFiles = {
    "R_1",  "R_2",  "R_3",  "R_4",  "R_5",  "R_6",  "R_7",  "R_8",  "R_9",  "R_10",    "R_19",
    "R_20", "R_21", "R_11", "R_12", "R_13", "R_14", "R_15", "R_16", "R_17", "R_18", "default",
};

// The WAVE file of kCueFiles[index]; empty while it has not been made (the page makes its cues
// after the first frame; the desktop has them all from the start).
std::span<const uint8_t> cue_file(size_t index);

}  // namespace sound
