// The sound-cue synthesiser's rendering: a parsed recipe to 8-bit mono samples at kRate.
#pragma once

#include <cstdint>
#include <vector>

#include "cue_recipe.h"

namespace cues {

// The length of a voice's notes, in beats.
double voice_beats(const Voice& v);

struct Rendered {
  std::vector<uint8_t> samples;
  double tempo = 0.0;
  double music_seconds = 0.0;
  double raw_peak = 0.0;
};

// Mixes the voices, filters, scales to the peak and fades. Throws RecipeError when 'tempo fit'
// cannot be met.
Rendered render(const Recipe& r);

}  // namespace cues
