// The page's recipe file in the browser's unit tests: read from the build as the page fetches it,
// handed to the program the way board/browser/loader.js does, and its cues made.
#pragma once

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

extern "C" char* fm_recipes_space(int size);
extern "C" int fm_recipes_arrived();
extern "C" int fm_cues_make(double budget_ms);
extern "C" const char* fm_cues_error();

namespace recipe_file_test {

// <build>/fruit-machine.recipes; empty when it cannot be read.
inline std::string read_recipe_file() {
  std::ifstream in(std::string(FM_BUILD_DIR) + "/fruit-machine.recipes", std::ios::binary);
  return std::string{std::istreambuf_iterator<char>(in), {}};
}

// Hands `text` over as the page does: room, the bytes, then the arrival. The number of cues to
// make, 0 when refused, -1 when no room was given.
inline int deliver(const std::string& text) {
  char* room = fm_recipes_space(int(text.size()));
  if (room == nullptr) {
    return -1;
  }
  std::memcpy(room, text.data(), text.size());
  return fm_recipes_arrived();
}

// Makes the cues still to make in slices of `budget_ms`, as the page's loader does between
// frames; the last count fm_cues_make gave (0 when all are made, -1 on a failure).
inline int make_all(double budget_ms) {
  int left = 1;
  while (left > 0) {
    left = fm_cues_make(budget_ms);
  }
  return left;
}

}  // namespace recipe_file_test
