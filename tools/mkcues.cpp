// mkcues: the little synthesiser that writes the game's sound cues from their text recipes.
//
// Usage: mkcues [-v] <out-dir> <recipe.cue>...
// Each recipe "<name>.cue" becomes "<out-dir>/<name>.wav": a RIFF WAVE file, PCM, mono,
// 44100 samples per second, 8-bit unsigned, with exactly the "fmt " and "data" chunks (and the
// pad byte after odd-length data). With -v it prints a line of facts about each cue it writes.
//
// Recipe format (one directive a line; a word that begins with '#' starts a comment that runs to
// the end of the line):
//
//   samples 12385           exact length of the cue in samples (required)
//   tempo 120               beats per minute; "tempo 60" makes a beat one second
//   tempo fit 1.5           the tempo at which the longest voice ends 1.5 s before the end
//   peak 0.7                the mix is scaled so that its loudest sample is this (0 < peak < 1)
//   fade_in 0.01            seconds of fade at the start and at the end of the whole cue;
//   fade_out 0.5            both are at least 2 ms so that every cue starts and ends at silence
//   lowpass 6000            optional one-pole low-pass on the mix, in Hz
//   def NAME tokens...      a named run of note tokens, used in note lines as $NAME
//   voice NAME WAVE key=value...
//       WAVE is square, pulse, triangle, sine, saw or noise. Keys (defaults in brackets):
//       gain [0.5], duty [0.5] (pulse width of square/pulse), attack [0.005] s,
//       decay [0.2] s (time constant of the fall from full to the sustain level),
//       sustain [0.7] (level), release [0.05] s, gate [0.9] (part of each note held before
//       its release), vibrato [0] semitones, vibrato_rate [5.5] Hz, bend [0] semitones over
//       every note, transpose [0] semitones.
//   NAME: tokens...         notes of voice NAME; several such lines append
//   A line ending in a backslash continues on the next one.
//
// Note tokens: a pitch such as C4, F#5, Bb3 (C4 is middle C, A4 is 440 Hz) or "r" for a rest,
// then optionally ":beats" (a decimal or a fraction such as 2/3) and "~semitones" of extra pitch
// bend across that note. A token without ":beats" lasts as long as the one before it in the
// same line (one beat at the start of a line). "[ tokens ]xN" repeats a group N times; "|" is a
// bar line and is ignored. Everything is deterministic: the noise comes from a fixed-seed LCG, so
// the same recipes always give the same bytes.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr long kMaxSamples = 60L * 60 * kRate;  // an hour is far beyond any cue
constexpr double kMinFade = 0.002;
constexpr size_t kMaxTokens = 1000000;  // notes in one line after its repeats are expanded

// A recipe fault, carrying "file:line: reason".
struct RecipeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class Wave { square, pulse, triangle, sine, saw, noise };

struct Note {
  int midi = -1;  // -1 is a rest
  double beats = 1.0;
  double bend = 0.0;
};

struct Voice {
  std::string name;
  Wave wave = Wave::square;
  double gain = 0.5;
  double duty = 0.5;
  double attack = 0.005;
  double decay = 0.2;
  double sustain = 0.7;
  double release = 0.05;
  double gate = 0.9;
  double vibrato = 0.0;
  double vibrato_rate = 5.5;
  double bend = 0.0;
  double transpose = 0.0;
  std::vector<Note> notes;
};

struct Recipe {
  std::string name;
  long samples = 0;
  double tempo = 0.0;
  double fit_tail = -1.0;  // >= 0 when the tempo is to be fitted
  double peak = 0.7;
  double fade_in = kMinFade;
  double fade_out = kMinFade;
  double lowpass = 0.0;
  std::vector<Voice> voices;
};

class LineReader {
 public:
  LineReader(std::string file, int line) : where_(std::move(file) + ":" + std::to_string(line)) {}

  [[noreturn]] void fail(const std::string& why) const { throw RecipeError(where_ + ": " + why); }

  double number(std::string_view text, std::string_view what) const {
    double value = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
      fail("'" + std::string(text) + "' is not a number (" + std::string(what) + ")");
    }
    return value;
  }

  double number_in(std::string_view text, std::string_view what, double lo, double hi) const {
    double value = number(text, what);
    if (value < lo || value > hi) {
      std::ostringstream out;
      out << std::string(what) << " " << value << " is outside " << lo << " .. " << hi;
      fail(out.str());
    }
    return value;
  }

 private:
  std::string where_;
};

std::vector<std::string> split(std::string_view text) {
  std::vector<std::string> words;
  std::istringstream in{std::string(text)};
  std::string word;
  while (in >> word) {
    words.push_back(word);
  }
  return words;
}

// Where a comment begins: a '#' that starts a word, so that the sharp in "F#5" is not one.
size_t comment_start(const std::string& line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
      return i;
    }
  }
  return line.size();
}

// Note tokens with the group brackets split off: "[C4:0.5" is "[" "C4:0.5", "E4]x2" is "E4" "]x2".
std::vector<std::string> note_tokens(const std::vector<std::string>& words) {
  std::vector<std::string> tokens;
  for (std::string w : words) {
    while (w.size() > 1 && w[0] == '[') {
      tokens.emplace_back("[");
      w.erase(0, 1);
    }
    // Each ']' begins a token of its own: "E4]x2]x3" is "E4" "]x2" "]x3".
    for (size_t close = w.find(']', 1); close != std::string::npos; close = w.find(']', 1)) {
      tokens.push_back(w.substr(0, close));
      w.erase(0, close);
    }
    tokens.push_back(w);
  }
  return tokens;
}

Wave wave_named(const LineReader& at, std::string_view name) {
  static const std::map<std::string_view, Wave> waves = {
      {"square", Wave::square}, {"pulse", Wave::pulse}, {"triangle", Wave::triangle},
      {"sine", Wave::sine},     {"saw", Wave::saw},     {"noise", Wave::noise}};
  auto it = waves.find(name);
  if (it == waves.end()) {
    at.fail("unknown waveform '" + std::string(name) +
            "' (square, pulse, triangle, sine, saw or noise)");
  }
  return it->second;
}

void set_voice_key(const LineReader& at, Voice& v, std::string_view key, std::string_view value) {
  struct Key {
    std::string_view name;
    double Voice::*field;
    double lo;
    double hi;
  };
  static const Key keys[] = {
      {"gain", &Voice::gain, 0.0, 4.0},
      {"duty", &Voice::duty, 0.01, 0.99},
      {"attack", &Voice::attack, 0.0005, 10.0},
      {"decay", &Voice::decay, 0.001, 100.0},
      {"sustain", &Voice::sustain, 0.0, 1.0},
      {"release", &Voice::release, 0.001, 10.0},
      {"gate", &Voice::gate, 0.05, 1.0},
      {"vibrato", &Voice::vibrato, 0.0, 12.0},
      {"vibrato_rate", &Voice::vibrato_rate, 0.0, 50.0},
      {"bend", &Voice::bend, -48.0, 48.0},
      {"transpose", &Voice::transpose, -48.0, 48.0},
  };
  for (const Key& k : keys) {
    if (k.name == key) {
      v.*(k.field) = at.number_in(value, key, k.lo, k.hi);
      return;
    }
  }
  at.fail("voice '" + v.name + "' has no setting '" + std::string(key) + "'");
}

// C4 = 60. Accepts a letter A-G, then '#' or 'b' any number of times, then an octave 0-9.
int parse_pitch(const LineReader& at, std::string_view text) {
  static constexpr int kLetter[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (text.empty() || text[0] < 'A' || text[0] > 'G') {
    at.fail("'" + std::string(text) + "' is not a note (a pitch like C4, F#5, Bb3, or r)");
  }
  int semis = kLetter[text[0] - 'A'];
  size_t i = 1;
  for (; i < text.size() && (text[i] == '#' || text[i] == 'b'); ++i) {
    semis += text[i] == '#' ? 1 : -1;
  }
  if (i + 1 != text.size() || text[i] < '0' || text[i] > '9') {
    at.fail("'" + std::string(text) + "' is not a note (it needs one octave digit, as in C4)");
  }
  int midi = 12 * (text[i] - '0' + 1) + semis;
  if (midi < 0 || midi > 127) {
    at.fail("note '" + std::string(text) + "' is out of range");
  }
  return midi;
}

double parse_beats(const LineReader& at, std::string_view text) {
  auto slash = text.find('/');
  double beats = 0.0;
  if (slash == std::string_view::npos) {
    beats = at.number(text, "beats");
  } else {
    double num = at.number(text.substr(0, slash), "beats");
    double den = at.number(text.substr(slash + 1), "beats");
    if (den == 0.0) {
      at.fail("'" + std::string(text) + "' divides by zero");
    }
    beats = num / den;
  }
  if (beats <= 0.0 || beats > 10000.0) {
    at.fail("'" + std::string(text) + "' is not a length in beats above 0");
  }
  return beats;
}

Note parse_note(const LineReader& at, std::string_view token, double& last_beats) {
  Note note;
  std::string_view rest = token;
  auto tilde = rest.find('~');
  if (tilde != std::string_view::npos) {
    note.bend = at.number_in(rest.substr(tilde + 1), "bend", -48.0, 48.0);
    rest = rest.substr(0, tilde);
  }
  auto colon = rest.find(':');
  if (colon != std::string_view::npos) {
    last_beats = parse_beats(at, rest.substr(colon + 1));
    rest = rest.substr(0, colon);
  }
  note.beats = last_beats;
  note.midi = rest == "r" ? -1 : parse_pitch(at, rest);
  return note;
}

// Expands $names and [ ... ]xN groups into a flat token list.
void expand(const LineReader& at, const std::vector<std::string>& tokens,
            const std::map<std::string, std::vector<std::string>>& defs, int depth,
            std::vector<std::string>& out) {
  if (depth > 16) {
    at.fail("definitions nest too deeply (does one use itself?)");
  }
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    if (t == "|") {
      continue;
    }
    if (t[0] == '$') {
      auto it = defs.find(t.substr(1));
      if (it == defs.end()) {
        at.fail("'" + t + "' is not defined (def " + t.substr(1) + " ... comes first)");
      }
      expand(at, it->second, defs, depth + 1, out);
    } else if (t == "[") {
      int level = 1;
      size_t j = i + 1;
      for (; j < tokens.size(); ++j) {
        if (tokens[j] == "[") {
          ++level;
        } else if (tokens[j].starts_with("]")) {
          if (--level == 0) {
            break;
          }
        }
      }
      if (j == tokens.size()) {
        at.fail("'[' has no matching ']xN'");
      }
      const std::string& close = tokens[j];
      if (close.size() < 3 || close[1] != 'x') {
        at.fail("'" + close + "' should be ']x' and a repeat count, as in ]x4");
      }
      double count = at.number_in(std::string_view(close).substr(2), "repeat count", 1, 1000);
      if (count != std::floor(count)) {
        at.fail("the repeat count in '" + close + "' must be a whole number");
      }
      std::vector<std::string> inner(tokens.begin() + static_cast<long>(i) + 1,
                                     tokens.begin() + static_cast<long>(j));
      for (int n = 0; n < static_cast<int>(count); ++n) {
        expand(at, inner, defs, depth + 1, out);
      }
      i = j;
    } else if (t[0] == ']') {
      at.fail("']' without its '['");
    } else {
      out.push_back(t);
      if (out.size() > kMaxTokens) {
        at.fail("the repeats expand to more than " + std::to_string(kMaxTokens) + " notes");
      }
    }
  }
}

Recipe read_recipe(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) {
    throw RecipeError(path.string() + ": cannot open the recipe");
  }
  Recipe r;
  r.name = path.stem().string();
  std::map<std::string, std::vector<std::string>> defs;
  bool have_tempo = false;
  std::string line;
  int next_number = 1;
  while (std::getline(in, line)) {
    const int number = next_number++;
    LineReader at(path.string(), number);
    // A line that ends in a backslash goes on in the next one.
    for (;;) {
      line.erase(comment_start(line));
      auto last = line.find_last_not_of(" \t\r");
      if (last == std::string::npos || line[last] != '\\') {
        break;
      }
      line.erase(last);
      std::string more;
      if (!std::getline(in, more)) {
        at.fail("the last line ends in a backslash");
      }
      ++next_number;
      line += " " + more;
    }
    auto words = split(line);
    if (words.empty()) {
      continue;
    }
    const std::string& head = words[0];
    auto need = [&](size_t count) {
      if (words.size() != count) {
        at.fail("'" + head + "' takes " + std::to_string(count - 1) + " value(s)");
      }
    };
    if (head.size() > 1 && head.back() == ':') {
      std::string name = head.substr(0, head.size() - 1);
      auto v = std::find_if(r.voices.begin(), r.voices.end(),
                            [&](const Voice& x) { return x.name == name; });
      if (v == r.voices.end()) {
        at.fail("notes for voice '" + name + "', which no 'voice' line has declared");
      }
      std::vector<std::string> flat;
      expand(at, note_tokens(std::vector<std::string>(words.begin() + 1, words.end())), defs, 0,
             flat);
      double last_beats = 1.0;
      for (const std::string& token : flat) {
        v->notes.push_back(parse_note(at, token, last_beats));
      }
    } else if (head == "samples") {
      need(2);
      r.samples = static_cast<long>(at.number_in(words[1], "samples", 1, kMaxSamples));
      if (static_cast<double>(r.samples) != at.number(words[1], "samples")) {
        at.fail("samples must be a whole number");
      }
    } else if (head == "tempo") {
      if (words.size() == 3 && words[1] == "fit") {
        r.fit_tail = at.number_in(words[2], "tempo fit tail", 0.0, 600.0);
      } else {
        need(2);
        r.tempo = at.number_in(words[1], "tempo", 1.0, 2000.0);
      }
      have_tempo = true;
    } else if (head == "peak") {
      need(2);
      r.peak = at.number_in(words[1], "peak", 0.01, 0.99);
    } else if (head == "fade_in" || head == "fade_out") {
      need(2);
      double seconds = at.number_in(words[1], head, kMinFade, 600.0);
      (head == "fade_in" ? r.fade_in : r.fade_out) = seconds;
    } else if (head == "lowpass") {
      need(2);
      r.lowpass = at.number_in(words[1], "lowpass", 20.0, kRate / 2.0);
    } else if (head == "def") {
      if (words.size() < 3) {
        at.fail("'def' needs a name and some tokens");
      }
      defs[words[1]] = note_tokens(std::vector<std::string>(words.begin() + 2, words.end()));
    } else if (head == "voice") {
      if (words.size() < 3) {
        at.fail("'voice' needs a name and a waveform");
      }
      for (const Voice& x : r.voices) {
        if (x.name == words[1]) {
          at.fail("voice '" + words[1] + "' is declared twice");
        }
      }
      Voice v;
      v.name = words[1];
      v.wave = wave_named(at, words[2]);
      for (size_t i = 3; i < words.size(); ++i) {
        auto eq = words[i].find('=');
        if (eq == std::string::npos) {
          at.fail("'" + words[i] + "' should be key=value");
        }
        set_voice_key(at, v, std::string_view(words[i]).substr(0, eq),
                      std::string_view(words[i]).substr(eq + 1));
      }
      r.voices.push_back(std::move(v));
    } else {
      at.fail("unknown directive '" + head + "'");
    }
  }
  if (r.samples == 0) {
    throw RecipeError(path.string() + ": no 'samples' line");
  }
  if (!have_tempo) {
    throw RecipeError(path.string() + ": no 'tempo' line");
  }
  if (r.voices.empty()) {
    throw RecipeError(path.string() + ": no voices");
  }
  if (r.fade_in + r.fade_out > static_cast<double>(r.samples) / kRate) {
    throw RecipeError(path.string() + ": fade_in and fade_out are longer than the cue");
  }
  return r;
}

double voice_beats(const Voice& v) {
  double beats = 0.0;
  for (const Note& n : v.notes) {
    beats += n.beats;
  }
  return beats;
}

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

struct Rendered {
  std::vector<uint8_t> samples;
  double tempo = 0.0;
  double music_seconds = 0.0;
  double raw_peak = 0.0;
};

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

void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v & 0xFF));
  b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

void put_tag(std::vector<uint8_t>& b, std::string_view tag) {
  b.insert(b.end(), tag.begin(), tag.end());
}

std::vector<uint8_t> wave_file(const std::vector<uint8_t>& samples) {
  const auto data_size = static_cast<uint32_t>(samples.size());
  const uint32_t pad = data_size % 2;
  std::vector<uint8_t> b;
  b.reserve(44 + samples.size() + pad);
  put_tag(b, "RIFF");
  put32(b, 4 + (8 + 16) + (8 + data_size + pad));
  put_tag(b, "WAVE");
  put_tag(b, "fmt ");
  put32(b, 16);
  put16(b, 1);      // PCM
  put16(b, 1);      // mono
  put32(b, kRate);  // samples per second
  put32(b, kRate);  // bytes per second: one byte a sample
  put16(b, 1);      // block alignment
  put16(b, 8);      // bits per sample
  put_tag(b, "data");
  put32(b, data_size);
  b.insert(b.end(), samples.begin(), samples.end());
  if (pad != 0) {
    b.push_back(0);
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool verbose = false;
  if (!args.empty() && args[0] == "-v") {
    verbose = true;
    args.erase(args.begin());
  }
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: mkcues [-v] <out-dir> <recipe.cue>...\n");
    return 2;
  }
  const std::filesystem::path out_dir = args[0];
  std::error_code ec;
  std::filesystem::create_directories(out_dir, ec);
  if (ec) {
    std::fprintf(stderr, "mkcues: cannot create %s: %s\n", out_dir.c_str(), ec.message().c_str());
    return 1;
  }
  for (size_t i = 1; i < args.size(); ++i) {
    try {
      Recipe recipe = read_recipe(args[i]);
      Rendered cue = render(recipe);
      std::vector<uint8_t> bytes = wave_file(cue.samples);
      std::filesystem::path out = out_dir / (recipe.name + ".wav");
      std::ofstream file(out, std::ios::binary | std::ios::trunc);
      file.write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
      file.close();
      if (!file) {
        std::fprintf(stderr, "mkcues: cannot write %s\n", out.c_str());
        return 1;
      }
      if (verbose) {
        auto [lo, hi] = std::minmax_element(cue.samples.begin(), cue.samples.end());
        std::printf("%s: %zu samples (%.2f s), tempo %.1f, music ends at %.2f s, range %d..%d,",
                    recipe.name.c_str(), cue.samples.size(),
                    static_cast<double>(cue.samples.size()) / kRate, cue.tempo, cue.music_seconds,
                    *lo, *hi);
        for (const Voice& v : recipe.voices) {
          std::printf(" %s=%g", v.name.c_str(), voice_beats(v));
        }
        std::printf(" beats\n");
      }
    } catch (const RecipeError& e) {
      std::fprintf(stderr, "mkcues: %s\n", e.what());
      return 1;
    }
  }
  return 0;
}
