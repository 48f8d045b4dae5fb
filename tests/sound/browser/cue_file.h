// The page's cue file in the browser's unit tests: read from the build as the page fetches it,
// split into its WAVE files, and handed to the program the way board/browser/loader.js does.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" uint8_t* fm_cue_space(int index, int size);
extern "C" int fm_cue_arrived(int index);

namespace cue_file_test {

// The WAVE files of <build>/fruit-machine.cues, in the file's order; each is as long as its RIFF
// header says. Empty when the file cannot be read or ends inside a WAVE file.
inline std::vector<std::vector<uint8_t>> split_cue_file() {
  std::ifstream in(std::string(FM_BUILD_DIR) + "/fruit-machine.cues", std::ios::binary);
  const std::vector<uint8_t> all{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::vector<uint8_t>> files;
  size_t at = 0;
  while (at + 8 <= all.size()) {
    const size_t size =
        8 + (all[at + 4] | all[at + 5] << 8 | all[at + 6] << 16 | size_t(all[at + 7]) << 24);
    if (at + size > all.size()) {
      return {};
    }
    files.emplace_back(all.begin() + long(at), all.begin() + long(at + size));
    at += size;
  }
  return at == all.size() ? files : std::vector<std::vector<uint8_t>>{};
}

// Hands file `index` over as the page does: room, the bytes, then the arrival.
inline bool deliver(int index, const std::vector<uint8_t>& bytes) {
  uint8_t* room = fm_cue_space(index, int(bytes.size()));
  if (room == nullptr) {
    return false;
  }
  std::memcpy(room, bytes.data(), bytes.size());
  return fm_cue_arrived(index) == 1;
}

}  // namespace cue_file_test
