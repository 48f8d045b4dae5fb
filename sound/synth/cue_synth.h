// The sound-cue synthesiser's rendering: a parsed recipe to 8-bit mono samples at kRate, whole
// (mkcues) or a slice at a time (the page, which makes its cues between frames).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/synth/cue_recipe.h"

namespace sound {

// The length of a voice's notes, in beats.
double voice_beats(const Voice& v);

struct Rendered {
  std::vector<uint8_t> samples;
  double tempo = 0.0;
  double music_seconds = 0.0;
  double raw_peak = 0.0;
};

// One cue being made: the voices mixed sample by sample, then the filters and the peak, then
// the scaling and the fades. step() does a bounded share of that work and can be called again
// until the cue is done, so that a page can make a long jingle between its frames; the order of
// every sum is the same however the work is sliced, so the bytes are too.
class CueMaker {
 public:
  // Throws RecipeError when 'tempo fit' cannot be met.
  explicit CueMaker(Recipe recipe);

  // Does the work of about `budget` samples (at least one); true once the cue is complete.
  bool step(size_t budget);
  bool done() const { return stage_ == Stage::done; }

  // The finished cue; only once done().
  const Rendered& result() const { return out_; }
  Rendered take() { return std::move(out_); }

 private:
  enum class Stage { voices, filters, scale, done };

  size_t step_voices(size_t budget);
  size_t step_filters(size_t budget);
  size_t step_scale(size_t budget);
  void start_note();

  Recipe recipe_;
  Rendered out_;
  Stage stage_ = Stage::voices;
  std::vector<double> mix_;
  double seconds_per_beat_ = 0.0;

  // Where the voices stage is: the voice, its note, the sample within the note, and what a
  // voice carries from note to note (its noise generator) and within one (the phase).
  size_t voice_ = 0;
  size_t note_ = 0;
  double start_beat_ = 0.0;
  uint32_t seed_ = 0x2545F491u;
  uint32_t lcg_ = 0;
  double noise_value_ = 0.0;
  bool in_note_ = false;
  long first_ = 0;
  long count_ = 0;
  long i_ = 0;
  double held_ = 0.0;
  double release_from_ = 0.0;
  double phase_ = 0.0;

  // Where the later stages are: the next sample, and the filters' running values.
  size_t at_ = 0;
  double lowpass_a_ = 0.0;
  double lowpass_y_ = 0.0;
  double dc_a_ = 0.0;
  double dc_ = 0.0;
  double scale_ = 0.0;
  size_t fade_in_ = 0;
  size_t fade_out_ = 0;
};

// Mixes the voices, filters, scales to the peak and fades, all at once. Throws RecipeError when
// 'tempo fit' cannot be met.
Rendered render(const Recipe& r);

}  // namespace sound
