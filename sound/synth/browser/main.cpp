// The page's cue maker: a program of its own, run in a Web Worker (its script is cue_worker.js),
// that makes its share of the cues from the recipe file with the synthesiser mkcues uses and
// hands each one's WAVE file to the page as soon as it is made. The board's thread never makes a
// cue, so its ticks and taps do not wait for one; on a phone the making has a core of its own.
#include <emscripten.h>

#include <optional>
#include <string>

#include "sound/cue_table.h"
#include "sound/synth/cue_batch.h"

namespace {

constexpr std::string_view kRecipeFile = "fruit-machine.recipes";

std::string text;  // the recipe file as it arrived
bool arrived = false;
std::optional<sound::CueBatch> batch;
std::string error;

}  // namespace

// Room for the `size` bytes of the recipe file, written by the worker's script before
// fm_recipes_arrived; null for a negative size or once the file has arrived.
extern "C" EMSCRIPTEN_KEEPALIVE char* fm_recipes_space(int size) {
  if (size < 0 || arrived) {
    return nullptr;
  }
  text.assign(size_t(size), '\0');
  return text.data();
}

// The bytes in the room are the recipe file: reads every recipe, and takes share `part` of
// `parts` of the cues (the page may start several cue makers, a core each). The number of cues
// in the file, or 0 when the file is refused (fm_cues_error says why).
extern "C" EMSCRIPTEN_KEEPALIVE int fm_recipes_arrived(int part, int parts) {
  if (arrived) {
    return 0;
  }
  arrived = true;
  if (parts < 1 || part < 0 || part >= parts) {
    error = "the cue maker was given share " + std::to_string(part) + " of " +
            std::to_string(parts);
    return 0;
  }
  try {
    batch.emplace(text, kRecipeFile, sound::kCueFiles);
  } catch (const sound::RecipeError& e) {
    error = e.what();
    return 0;
  }
  batch->take_share(size_t(part), size_t(parts));
  text = {};
  return int(batch->size());
}

// Makes the next cue of the share: its index in the table (its file at fm_made_wave), -1 once
// every one is made, -2 when it cannot be made (fm_cues_error says why).
extern "C" EMSCRIPTEN_KEEPALIVE int fm_cue_make_next() {
  if (!batch || !error.empty()) {
    return -2;
  }
  try {
    return batch->make_next() ? int(batch->last()) : -1;
  } catch (const sound::RecipeError& e) {
    error = e.what();
    return -2;
  }
}

// The WAVE file of the cue last made, and its size.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* fm_made_wave() {
  return batch ? batch->wave().data() : nullptr;
}
extern "C" EMSCRIPTEN_KEEPALIVE int fm_made_wave_size() {
  return batch ? int(batch->wave().size()) : 0;
}

// Why the recipe file was refused or a cue could not be made; empty otherwise.
extern "C" EMSCRIPTEN_KEEPALIVE const char* fm_cues_error() {
  return error.c_str();
}
