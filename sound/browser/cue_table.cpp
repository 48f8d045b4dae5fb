// The page's cues: none at start. After the first frame the page fetches the cues' recipes
// (fruit-machine.recipes, a few KB) and hands them over, then calls fm_cues_make between frames
// (board/browser/loader.js). Each cue is made from its recipe by the synthesiser mkcues uses
// (sound/synth/), a slice of a few milliseconds at a time so that the board's ticks stay on
// time, in the file's order: the short cues first. A cue plays from the moment it is made; one
// requested before then stays silent, as every cue does while the cues are being made.
#include "sound/cue_table.h"

#include <emscripten.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sound/synth/cue_recipe.h"
#include "sound/synth/cue_synth.h"
#include "sound/synth/cue_wave.h"

namespace sound {
namespace {

constexpr std::string_view kRecipeFile = "fruit-machine.recipes";
// Samples a maker does between looks at the clock: well under a millisecond of work.
constexpr size_t kSlice = 2048;

// Each cue goes through three kinds of step, each short: its maker's slices, then its samples
// turned a slice at a time into the levels of the page's AudioBuffer, then its WAVE file and
// buffer handed over (two copies).
struct Making {
  std::string text;  // the recipe file as it arrived
  bool arrived = false;
  std::vector<Recipe> recipes;  // in kCueFiles order
  size_t next = 0;              // the cue being made
  std::optional<CueMaker> maker;
  std::vector<uint8_t> samples;  // the cue just made
  std::vector<float> levels;     // its samples as the page's AudioBuffer takes them
  size_t converted = 0;
  std::string error;
};
Making making;
std::array<std::vector<uint8_t>, kCueFiles.size()> waves;  // empty until made

// clang-format off
// Cue `index` as the page's own AudioBuffer, which sound/browser/sound.cpp plays. (Node, for the
// unit tests, has no Web Audio: there the WAVE file is the cue.)
EM_JS(void, give_page_buffer, (int index, const float* levels, int count), {
  if (typeof AudioBuffer === 'undefined') return;
  var buffer = new AudioBuffer({ length: count, numberOfChannels: 1, sampleRate: 44100 });
  buffer.copyToChannel(HEAPF32.subarray(levels >> 2, (levels >> 2) + count), 0);
  (Module['fmCueBuffers'] = Module['fmCueBuffers'] || [])[index] = buffer;
});
// clang-format on

// One short step of making the next cue. Throws RecipeError (a 'tempo fit' that cannot be met).
void make_step() {
  Making& m = making;
  if (m.maker) {
    if (m.maker->step(kSlice)) {
      m.samples = m.maker->take().samples;
      m.maker.reset();
      m.levels.resize(m.samples.size());
      m.converted = 0;
    }
  } else if (m.samples.empty()) {
    m.maker.emplace(m.recipes[m.next]);
  } else if (m.converted < m.samples.size()) {
    // 8-bit samples with 128 as the zero line, as SDL converted them.
    const size_t end = std::min(m.samples.size(), m.converted + 8 * kSlice);
    for (; m.converted < end; ++m.converted) {
      m.levels[m.converted] = float(int(m.samples[m.converted]) - 128) / 128.0f;
    }
  } else {
    waves[m.next] = wave_file(m.samples);
    give_page_buffer(int(m.next), m.levels.data(), int(m.levels.size()));
    m.samples = {};
    m.levels = {};
    ++m.next;
  }
}

// Makes cues for `budget_ms`: short steps until the time is up or every cue is made.
void make_for(double budget_ms) {
  const double until = emscripten_get_now() + budget_ms;
  while (making.next < making.recipes.size()) {
    make_step();
    if (emscripten_get_now() >= until) {
      return;
    }
  }
}

}  // namespace

std::span<const uint8_t> cue_file(size_t index) {
  return index < waves.size() ? std::span<const uint8_t>(waves[index]) : std::span<const uint8_t>{};
}

}  // namespace sound

// Room for the `size` bytes of the recipe file, written by the page before fm_recipes_arrived;
// null for a negative size or once the file has arrived.
extern "C" EMSCRIPTEN_KEEPALIVE char* fm_recipes_space(int size) {
  if (size < 0 || sound::making.arrived) {
    return nullptr;
  }
  sound::making.text.assign(size_t(size), '\0');
  return sound::making.text.data();
}

// The bytes in the room are the recipe file: reads every recipe. The number of cues to make, or
// 0 when the file is refused (fm_cues_error says why; nothing will sound).
extern "C" EMSCRIPTEN_KEEPALIVE int fm_recipes_arrived() {
  if (sound::making.arrived) {
    return 0;
  }
  sound::making.arrived = true;
  try {
    sound::making.recipes =
        sound::parse_recipe_file(sound::making.text, sound::kRecipeFile, sound::kCueFiles);
  } catch (const sound::RecipeError& e) {
    sound::making.error = e.what();
    return 0;
  }
  return int(sound::making.recipes.size());
}

// Makes cues for about `budget_ms` milliseconds (at least a slice of one); each cue plays from
// the moment it is made. The number of cues still to make, or -1 when one cannot be made
// (fm_cues_error says why; the cues made so far still play).
extern "C" EMSCRIPTEN_KEEPALIVE int fm_cues_make(double budget_ms) {
  if (!sound::making.error.empty()) {
    return -1;
  }
  try {
    sound::make_for(budget_ms);
  } catch (const sound::RecipeError& e) {
    sound::making.error = std::string(sound::kRecipeFile) + ": " + e.what();
    return -1;
  }
  return int(sound::making.recipes.size() - sound::making.next);
}

// Why the recipe file was refused or a cue could not be made; empty otherwise.
extern "C" EMSCRIPTEN_KEEPALIVE const char* fm_cues_error() {
  return sound::making.error.c_str();
}

// The WAVE file made for cue `index` of the table and its size (0 while it is not made): for
// the page's tests, which compare it with the native build's.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* fm_cue_wave(int index) {
  return index < 0 ? nullptr : sound::cue_file(size_t(index)).data();
}
extern "C" EMSCRIPTEN_KEEPALIVE int fm_cue_wave_size(int index) {
  return index < 0 ? 0 : int(sound::cue_file(size_t(index)).size());
}
