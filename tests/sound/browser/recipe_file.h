// The page's cues in the browser's unit tests: the recipe file read from the build as the page
// fetches it, its cues made one after another as the page's cue maker makes them, and each
// handed to the program the way board/browser/loader.js does.
#pragma once

#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include "sound/cue_table.h"
#include "sound/synth/cue_batch.h"

extern "C" uint8_t* fm_cue_space(int index, int size);
extern "C" int fm_cue_arrived(int index);
extern "C" const char* fm_cues_error();

namespace recipe_file_test {

// <build>/fruit-machine.recipes; empty when it cannot be read.
inline std::string read_recipe_file() {
  std::ifstream in(std::string(FM_BUILD_DIR) + "/fruit-machine.recipes", std::ios::binary);
  return std::string{std::istreambuf_iterator<char>(in), {}};
}

// Hands the WAVE file `wave` of cue `index` over as the page's loader does: room, the bytes,
// then the arrival. 1 when taken, 0 when refused, -1 when no room was given.
inline int deliver(int index, std::span<const uint8_t> wave) {
  uint8_t* room = fm_cue_space(index, int(wave.size()));
  if (room == nullptr) {
    return -1;
  }
  std::memcpy(room, wave.data(), wave.size());
  return fm_cue_arrived(index);
}

// The page's cue maker over the build's recipe file, in the program's table order.
inline sound::CueBatch page_maker() {
  return sound::CueBatch(read_recipe_file(), "fruit-machine.recipes", sound::kCueFiles);
}

}  // namespace recipe_file_test
