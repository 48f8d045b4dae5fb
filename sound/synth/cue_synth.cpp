// The sound-cue renderer: oscillators, envelopes and the mix, filters and fades of a cue.
#include "sound/synth/cue_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace sound {
namespace {

// The step correction that takes the worst aliasing off a hard edge (polyBLEP).
double blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// The envelope's level `t` seconds into a note still held: the attack, then the decay towards
// the sustain level.
double level_at(const Voice& v, double t) {
  if (t < v.attack) {
    return t / v.attack;
  }
  return v.sustain + (1.0 - v.sustain) * std::exp(-(t - v.attack) / v.decay);
}

}  // namespace

double voice_beats(const Voice& v) {
  double beats = 0.0;
  for (const Note& n : v.notes) {
    beats += n.beats;
  }
  return beats;
}

CueMaker::CueMaker(Recipe recipe) : recipe_(std::move(recipe)) {
  const Recipe& r = recipe_;
  double beats = 0.0;
  for (const Voice& v : r.voices) {
    beats = std::max(beats, voice_beats(v));
  }
  const double seconds = static_cast<double>(r.samples) / kRate;
  out_.tempo = r.tempo;
  if (r.fit_tail >= 0.0) {
    if (beats <= 0.0 || seconds - r.fit_tail <= 0.0) {
      throw RecipeError(r.name + ": 'tempo fit' needs notes and a tail shorter than the cue");
    }
    out_.tempo = 60.0 * beats / (seconds - r.fit_tail);
  }
  seconds_per_beat_ = 60.0 / out_.tempo;
  out_.music_seconds = beats * seconds_per_beat_;
  mix_.assign(static_cast<size_t>(r.samples), 0.0);
  lcg_ = seed_;
}

bool CueMaker::step(size_t budget) {
  budget = std::max<size_t>(budget, 1);
  while (budget > 0 && stage_ != Stage::done) {
    switch (stage_) {
      case Stage::voices:
        budget -= std::min(budget, step_voices(budget));
        break;
      case Stage::filters:
        budget -= std::min(budget, step_filters(budget));
        break;
      case Stage::scale:
        budget -= std::min(budget, step_scale(budget));
        break;
      case Stage::done:
        break;
    }
  }
  return done();
}

// Sets up the note at note_ of voice voice_, or passes over a rest.
void CueMaker::start_note() {
  const Voice& v = recipe_.voices[voice_];
  const Note& note = v.notes[note_];
  const double start = start_beat_ * seconds_per_beat_;
  start_beat_ += note.beats;
  if (note.midi < 0) {
    return;
  }
  held_ = note.beats * seconds_per_beat_ * v.gate;
  const double length = held_ + v.release;
  first_ = std::lround(start * kRate);
  count_ = std::lround(length * kRate);
  i_ = 0;
  phase_ = 0.0;
  // The level the envelope has reached when the note is let go, for a release without a step.
  release_from_ = level_at(v, held_);
  in_note_ = true;
}

// Adds up to `budget` samples of the voices into the mix; returns how many it added.
size_t CueMaker::step_voices(size_t budget) {
  const double dt_sample = 1.0 / kRate;
  size_t made = 0;
  while (made < budget) {
    if (voice_ == recipe_.voices.size()) {
      stage_ = Stage::filters;
      if (recipe_.lowpass > 0.0) {
        lowpass_a_ = 1.0 - std::exp(-2.0 * std::numbers::pi * recipe_.lowpass / kRate);
      }
      dc_a_ = 1.0 - std::exp(-2.0 * std::numbers::pi * 10.0 / kRate);
      return made;
    }
    const Voice& v = recipe_.voices[voice_];
    if (!in_note_) {
      if (note_ == v.notes.size()) {
        // The next voice: its noise from the next seed.
        ++voice_;
        note_ = 0;
        start_beat_ = 0.0;
        seed_ = seed_ * 69069u + 1u;
        lcg_ = seed_;
        noise_value_ = 0.0;
        continue;
      }
      start_note();
      if (!in_note_) {
        ++note_;
      }
      continue;
    }
    const Note& note = v.notes[note_];
    const long at = first_ + i_;
    if (i_ >= count_ || at >= static_cast<long>(mix_.size())) {
      in_note_ = false;
      ++note_;
      continue;
    }
    const double t = static_cast<double>(i_) * dt_sample;
    const double env = t < held_ ? level_at(v, t) : release_from_ * (1.0 - (t - held_) / v.release);
    const double progress = std::min(1.0, t / held_);
    const double semis = note.midi - 69 + v.transpose + (v.bend + note.bend) * progress +
                         v.vibrato * std::sin(2.0 * std::numbers::pi * v.vibrato_rate * t);
    const double freq = 440.0 * std::exp2(semis / 12.0);
    const double dt = std::min(0.5, freq * dt_sample);
    double s = 0.0;
    switch (v.wave) {
      case Wave::square:
      case Wave::pulse: {
        s = phase_ < v.duty ? 1.0 : -1.0;
        s += blep(phase_, dt);
        s -= blep(std::fmod(phase_ + 1.0 - v.duty, 1.0), dt);
        // Keep a narrow pulse centred on zero so that it does not carry a standing offset.
        s -= 2.0 * v.duty - 1.0;
        break;
      }
      case Wave::triangle:
        s = 4.0 * std::abs(phase_ - 0.5) - 1.0;
        break;
      case Wave::sine:
        s = std::sin(2.0 * std::numbers::pi * phase_);
        break;
      case Wave::saw:
        s = 2.0 * phase_ - 1.0 - blep(phase_, dt);
        break;
      case Wave::noise: {
        // A new random level sixteen times a cycle of the note: higher notes hiss brighter.
        const double held_phase = phase_ * 16.0;
        const double next_phase = (phase_ + freq * dt_sample) * 16.0;
        if (i_ == 0 || std::floor(next_phase) != std::floor(held_phase)) {
          lcg_ = lcg_ * 1664525u + 1013904223u;
          noise_value_ = static_cast<double>(lcg_ >> 8) / static_cast<double>(1u << 23) - 1.0;
        }
        s = noise_value_;
        break;
      }
    }
    mix_[static_cast<size_t>(at)] += v.gain * env * s;
    phase_ += freq * dt_sample;
    phase_ -= std::floor(phase_);
    ++i_;
    ++made;
  }
  return made;
}

// Runs the optional low-pass and the slow drift towards zero over up to `budget` samples of the
// mix, and keeps its loudest sample; returns how many it filtered. (Each sample goes through the
// low-pass, then the drift: the same sums as a pass of each over the whole mix.)
size_t CueMaker::step_filters(size_t budget) {
  const size_t end = std::min(mix_.size(), at_ + budget);
  const size_t filtered = end - at_;
  for (; at_ < end; ++at_) {
    double x = mix_[at_];
    if (recipe_.lowpass > 0.0) {
      lowpass_y_ += lowpass_a_ * (x - lowpass_y_);
      x = lowpass_y_;
    }
    // Slow drift towards zero: a square wave's decaying notes leave a small offset behind.
    dc_ += dc_a_ * (x - dc_);
    x -= dc_;
    mix_[at_] = x;
    out_.raw_peak = std::max(out_.raw_peak, std::abs(x));
  }
  if (at_ == mix_.size()) {
    stage_ = Stage::scale;
    at_ = 0;
    scale_ = out_.raw_peak > 0.0 ? recipe_.peak / out_.raw_peak : 0.0;
    fade_in_ = static_cast<size_t>(std::lround(recipe_.fade_in * kRate));
    fade_out_ = static_cast<size_t>(std::lround(recipe_.fade_out * kRate));
    out_.samples.reserve(mix_.size());
  }
  return std::max<size_t>(filtered, 1);
}

// Scales up to `budget` samples to the peak, fades the ends and writes them as 8-bit samples;
// returns how many it wrote.
size_t CueMaker::step_scale(size_t budget) {
  const size_t n = mix_.size();
  const size_t end = std::min(n, at_ + budget);
  const size_t begin = at_;
  for (; at_ < end; ++at_) {
    const size_t i = at_;
    double x = mix_[i] * scale_;
    // Raised-cosine fades that reach exactly zero at the first and the last sample.
    if (i < fade_in_) {
      x *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) /
                                static_cast<double>(fade_in_));
    }
    if (n - 1 - i < fade_out_) {
      x *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(n - 1 - i) /
                                static_cast<double>(fade_out_));
    }
    const long q = std::lround(128.0 + 127.0 * x);
    out_.samples.push_back(static_cast<uint8_t>(std::clamp(q, 0L, 255L)));
  }
  if (at_ == n) {
    stage_ = Stage::done;
    mix_ = {};
  }
  return std::max<size_t>(end - begin, 1);
}

Rendered render(const Recipe& r) {
  CueMaker maker(r);
  while (!maker.step(size_t(1) << 20)) {
  }
  return maker.take();
}

}  // namespace sound
