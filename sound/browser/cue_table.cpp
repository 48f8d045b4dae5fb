// The page's cues: none at start; the page fetches fruit-machine.cues after the first frame and
// hands each WAVE file over as it completes (board/browser/loader.js). A cue requested before
// its file has arrived stays silent, as every cue does before the player's first press.
#include <emscripten.h>

#include <vector>

#include "sound/cue_table.h"

namespace sound {
namespace {

struct File {
  std::vector<uint8_t> bytes;
  bool arrived = false;
};
std::array<File, kCueFiles.size()> files;

}  // namespace

std::span<const uint8_t> cue_file(size_t index) {
  if (index >= files.size() || !files[index].arrived) {
    return {};
  }
  return files[index].bytes;
}

}  // namespace sound

// Room for the `size` bytes of cue file `index`, written by the page before fm_cue_arrived;
// null for an index outside the table, a negative size or a file already arrived (whose bytes
// a playing cue may be reading).
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* fm_cue_space(int index, int size) {
  if (index < 0 || size_t(index) >= sound::files.size() || size < 0 ||
      sound::files[size_t(index)].arrived) {
    return nullptr;
  }
  std::vector<uint8_t>& bytes = sound::files[size_t(index)].bytes;
  bytes.assign(size_t(size), 0);
  return bytes.data();
}

// The bytes in the room fm_cue_space gave are cue file `index`: from now on it plays.
// 1 when taken, 0 for an index without room.
extern "C" EMSCRIPTEN_KEEPALIVE int fm_cue_arrived(int index) {
  if (index < 0 || size_t(index) >= sound::files.size() || sound::files[size_t(index)].arrived) {
    return 0;
  }
  sound::files[size_t(index)].arrived = true;
  return 1;
}
