// The page's cues: none at start. After the first frame the page's loader (board/browser/loader.js)
// starts the cue maker, a Web Worker of its own (sound/synth/browser/), which makes the cues from
// their recipes with mkcues' synthesiser in the table's order, the short cues first, and posts
// each one's WAVE file as soon as it is made; the loader hands each to the program here. A cue
// plays from the moment it arrives; one requested before then stays silent, as every cue does
// while the cues are being made. The board's thread only copies each finished cue in.
#include "sound/cue_table.h"

#include <emscripten.h>

#include <array>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <span>

#include "sound/cues.h"

namespace sound {
namespace {

// More than the longest cue's file (a jingle of a few seconds is under 1 MB): a larger size is
// no cue's, and gets no room.
constexpr int kMaxCueBytes = 16 << 20;

// A cue's bytes: written by the page straight into the room it is given, so the room is not
// cleared first (a vector would write every byte of a few megabytes twice).
struct Bytes {
  std::unique_ptr<uint8_t[]> data;
  size_t size = 0;
  bool empty() const { return size == 0; }
  std::span<const uint8_t> span() const { return {data.get(), size}; }
};

std::array<Bytes, kCueFiles.size()> waves;  // empty until arrived
std::array<Bytes, kCueFiles.size()> rooms;  // given, not yet arrived
std::string error;

// clang-format off
// Cue `index` as the page's own AudioBuffer, which sound/browser/sound.cpp plays. Its levels
// (-1 to 1, one a sample) come made with the WAVE file: the cue maker turns the 8-bit samples into
// them on its own thread, where a loop over a few million samples holds up nothing, and the loader
// leaves them in Module.fmArrivingLevels. 1 when they are one for each of the file's `count`
// samples. (Node, for the unit tests, has no Web Audio: there the WAVE file is the cue.)
// The levels go into the buffer a slice at a time, one slice a task: a long cue's are several
// megabytes of memory the browser touches for the first time, tens of milliseconds on a phone's
// CPU in one piece, and the player may be tapping. The cue plays once its last slice is in;
// Module.fmBuffersPending counts the cues still going in, for the loader.
EM_JS(int, give_page_buffer, (int index, int count), {
  if (typeof AudioBuffer === 'undefined') return 1;
  var levels = Module['fmArrivingLevels'];
  if (!levels || levels.length !== count) return 0;
  if (count === 0) return 1;  // nothing to play (a buffer has a sample at least)
  var buffer = new AudioBuffer({ length: count, numberOfChannels: 1, sampleRate: 44100 });
  var into = buffer.getChannelData(0);
  var kSlice = 65536;
  Module['fmBuffersPending'] = (Module['fmBuffersPending'] || 0) + 1;
  (function slice(from) {
    var to = Math.min(count, from + kSlice);
    into.set(levels.subarray(from, to), from);
    if (to < count) {
      setTimeout(slice, 0, to);
      return;
    }
    (Module['fmCueBuffers'] = Module['fmCueBuffers'] || [])[index] = buffer;
    Module['fmBuffersPending'] -= 1;
  })(0);
  return 1;
});
// clang-format on

}  // namespace

std::span<const uint8_t> cue_file(size_t index) {
  return index < waves.size() ? waves[index].span() : std::span<const uint8_t>{};
}

}  // namespace sound

// Room for the `size` bytes of cue `index`'s WAVE file, written by the page before
// fm_cue_arrived; null for an index outside the table, a size no cue has, or a cue already
// there.
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* fm_cue_space(int index, int size) {
  if (index < 0 || size_t(index) >= sound::kCueFiles.size() || size <= 0 ||
      size > sound::kMaxCueBytes || !sound::waves[size_t(index)].empty()) {
    return nullptr;
  }
  sound::Bytes& room = sound::rooms[size_t(index)];
  room.data.reset(new (std::nothrow) uint8_t[size_t(size)]);
  room.size = room.data ? size_t(size) : 0;
  return room.data.get();
}

// The bytes in cue `index`'s room are its WAVE file: from now on it plays. 1 when taken; 0 when
// there was no room, or the file is not a cue's (fm_cues_error says why, and the cue stays
// silent).
extern "C" EMSCRIPTEN_KEEPALIVE int fm_cue_arrived(int index) {
  if (index < 0 || size_t(index) >= sound::kCueFiles.size() ||
      sound::rooms[size_t(index)].empty()) {
    return 0;
  }
  sound::Bytes& wave = sound::waves[size_t(index)];
  wave = std::move(sound::rooms[size_t(index)]);
  sound::rooms[size_t(index)] = {};
  std::string why;
  const std::optional<sound::Pcm8> pcm = sound::parse_wave(wave.span(), why);
  if (!pcm || !sound::give_page_buffer(index, int(pcm->samples.size()))) {
    if (pcm) {
      why = "its levels are not one for each of its samples";
    }
    wave = {};
    sound::error = std::string(sound::kCueFiles[size_t(index)]) + ".wav: " + why;
    return 0;
  }
  return 1;
}

// Why the last cue handed over was refused; empty otherwise.
extern "C" EMSCRIPTEN_KEEPALIVE const char* fm_cues_error() {
  return sound::error.c_str();
}

// The WAVE file taken for cue `index` of the table and its size (0 while it has not arrived):
// for the page's tests, which compare it with the native build's.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* fm_cue_wave(int index) {
  return index < 0 ? nullptr : sound::cue_file(size_t(index)).data();
}
extern "C" EMSCRIPTEN_KEEPALIVE int fm_cue_wave_size(int index) {
  return index < 0 ? 0 : int(sound::cue_file(size_t(index)).size());
}
