// The sound-cue renderer: oscillators, envelopes and the mix, filters and fades of a cue.
#include "cue_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cues {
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

// Adds one voice into the mix.
void render_voice(const Voice& v, double seconds_per_beat, uint32_t seed,
                  std::vector<double>& mix) {
  const double dt_sample = 1.0 / kRate;
  uint32_t lcg = seed;
  double noise_value = 0.0;
  double start_beat = 0.0;
  for (const Note& note : v.notes) {
    double start = start_beat * seconds_per_beat;
    start_beat += note.beats;
    if (note.midi < 0) {
      continue;
    }
    double held = note.beats * seconds_per_beat * v.gate;
    double length = held + v.release;
    long first = std::lround(start * kRate);
    long count = std::lround(length * kRate);
    double phase = 0.0;
    // The level the envelope has reached when the note is let go, for a release without a step.
    auto level_at = [&](double t) {
      if (t < v.attack) {
        return t / v.attack;
      }
      return v.sustain + (1.0 - v.sustain) * std::exp(-(t - v.attack) / v.decay);
    };
    const double release_from = level_at(held);
    for (long i = 0; i < count; ++i) {
      long at = first + i;
      if (at >= static_cast<long>(mix.size())) {
        break;
      }
      double t = static_cast<double>(i) * dt_sample;
      double env = t < held ? level_at(t) : release_from * (1.0 - (t - held) / v.release);
      double progress = std::min(1.0, t / held);
      double semis = note.midi - 69 + v.transpose + (v.bend + note.bend) * progress +
                     v.vibrato * std::sin(2.0 * std::numbers::pi * v.vibrato_rate * t);
      double freq = 440.0 * std::exp2(semis / 12.0);
      double dt = std::min(0.5, freq * dt_sample);
      double s = 0.0;
      switch (v.wave) {
        case Wave::square:
        case Wave::pulse: {
          s = phase < v.duty ? 1.0 : -1.0;
          s += blep(phase, dt);
          s -= blep(std::fmod(phase + 1.0 - v.duty, 1.0), dt);
          // Keep a narrow pulse centred on zero so that it does not carry a standing offset.
          s -= 2.0 * v.duty - 1.0;
          break;
        }
        case Wave::triangle:
          s = 4.0 * std::abs(phase - 0.5) - 1.0;
          break;
        case Wave::sine:
          s = std::sin(2.0 * std::numbers::pi * phase);
          break;
        case Wave::saw:
          s = 2.0 * phase - 1.0 - blep(phase, dt);
          break;
        case Wave::noise:
          break;
      }
      if (v.wave == Wave::noise) {
        // A new random level sixteen times a cycle of the note: higher notes hiss brighter.
        double held_phase = phase * 16.0;
        double next_phase = (phase + freq * dt_sample) * 16.0;
        if (i == 0 || std::floor(next_phase) != std::floor(held_phase)) {
          lcg = lcg * 1664525u + 1013904223u;
          noise_value = static_cast<double>(lcg >> 8) / static_cast<double>(1u << 23) - 1.0;
        }
        s = noise_value;
      }
      mix[static_cast<size_t>(at)] += v.gain * env * s;
      phase += freq * dt_sample;
      phase -= std::floor(phase);
    }
  }
}

}  // namespace

double voice_beats(const Voice& v) {
  double beats = 0.0;
  for (const Note& n : v.notes) {
    beats += n.beats;
  }
  return beats;
}

Rendered render(const Recipe& r) {
  Rendered out;
  double beats = 0.0;
  for (const Voice& v : r.voices) {
    beats = std::max(beats, voice_beats(v));
  }
  const double seconds = static_cast<double>(r.samples) / kRate;
  out.tempo = r.tempo;
  if (r.fit_tail >= 0.0) {
    if (beats <= 0.0 || seconds - r.fit_tail <= 0.0) {
      throw RecipeError(r.name + ": 'tempo fit' needs notes and a tail shorter than the cue");
    }
    out.tempo = 60.0 * beats / (seconds - r.fit_tail);
  }
  const double seconds_per_beat = 60.0 / out.tempo;
  out.music_seconds = beats * seconds_per_beat;

  std::vector<double> mix(static_cast<size_t>(r.samples), 0.0);
  uint32_t seed = 0x2545F491u;
  for (const Voice& v : r.voices) {
    render_voice(v, seconds_per_beat, seed, mix);
    seed = seed * 69069u + 1u;
  }
  if (r.lowpass > 0.0) {
    const double a = 1.0 - std::exp(-2.0 * std::numbers::pi * r.lowpass / kRate);
    double y = 0.0;
    for (double& x : mix) {
      y += a * (x - y);
      x = y;
    }
  }
  // Slow drift towards zero: a square wave's decaying notes leave a small offset behind.
  {
    const double a = 1.0 - std::exp(-2.0 * std::numbers::pi * 10.0 / kRate);
    double dc = 0.0;
    for (double& x : mix) {
      dc += a * (x - dc);
      x -= dc;
    }
  }
  for (double x : mix) {
    out.raw_peak = std::max(out.raw_peak, std::abs(x));
  }
  const double scale = out.raw_peak > 0.0 ? r.peak / out.raw_peak : 0.0;
  const size_t n = mix.size();
  const auto fade_in = static_cast<size_t>(std::lround(r.fade_in * kRate));
  const auto fade_out = static_cast<size_t>(std::lround(r.fade_out * kRate));
  out.samples.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    double x = mix[i] * scale;
    // Raised-cosine fades that reach exactly zero at the first and the last sample.
    if (i < fade_in) {
      x *= 0.5 -
           0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(fade_in));
    }
    if (n - 1 - i < fade_out) {
      x *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(n - 1 - i) /
                                static_cast<double>(fade_out));
    }
    long q = std::lround(128.0 + 127.0 * x);
    out.samples.push_back(static_cast<uint8_t>(std::clamp(q, 0L, 255L)));
  }
  return out;
}

}  // namespace cues
