// The sound-cue recipe parser: the text of a "<name>.cue" file, checked line by line, to a Recipe.
#include "sound/synth/cue_recipe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace sound {
namespace {

constexpr long kMaxSamples = 60L * 60 * kRate;  // an hour is far beyond any cue
constexpr size_t kMaxTokens = 1000000;          // notes in one line after its repeats are expanded

// A plain decimal number, "-0.5", "2", "1e-3", correctly rounded; none for anything else (a
// sign '+', hex, "inf", trailing text). strtod, not from_chars, because the page's C++ library
// has no from_chars for doubles; both C libraries round strtod correctly, and nothing here sets a
// locale, so the decimal point is '.' and the bytes are the same on every target.
std::optional<double> decimal(std::string_view text) {
  if (text.empty() || text[0] == '+' ||
      text.find_first_not_of("0123456789.-+eE") != std::string_view::npos) {
    return std::nullopt;
  }
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) {
    return std::nullopt;
  }
  return value;
}

// A number as a message shows it: six significant digits, as a stream writes it ("%g"). (No
// stream here: the page's cue maker would carry all of iostreams for this one line.)
std::string shown(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The next line of `text` from `at` on, without its newline, as std::getline gives it: false
// once the text is used up (a last line without a newline is a line; nothing after the last
// newline is none).
bool next_line(std::string_view text, size_t& at, std::string& line) {
  if (at >= text.size()) {
    return false;
  }
  const size_t eol = std::min(text.find('\n', at), text.size());
  line.assign(text.substr(at, eol - at));
  at = eol + 1;
  return true;
}

class LineReader {
 public:
  LineReader(std::string file, int line) : where_(std::move(file) + ":" + std::to_string(line)) {}

  [[noreturn]] void fail(const std::string& why) const { throw RecipeError(where_ + ": " + why); }

  double number(std::string_view text, std::string_view what) const {
    const std::optional<double> value = decimal(text);
    if (!value || !std::isfinite(*value)) {
      fail("'" + std::string(text) + "' is not a number (" + std::string(what) + ")");
    }
    return *value;
  }

  double number_in(std::string_view text, std::string_view what, double lo, double hi) const {
    double value = number(text, what);
    if (value < lo || value > hi) {
      fail(std::string(what) + " " + shown(value) + " is outside " + shown(lo) + " .. " + shown(hi));
    }
    return value;
  }

 private:
  std::string where_;
};

// The words of `text`, between white space (space, tab, newline, vertical tab, form feed,
// carriage return).
std::vector<std::string> split(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  std::vector<std::string> words;
  for (size_t at = text.find_first_not_of(kSpace); at != std::string_view::npos;) {
    const size_t end = std::min(text.find_first_of(kSpace, at), text.size());
    words.emplace_back(text.substr(at, end - at));
    at = text.find_first_not_of(kSpace, end);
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

// What the directives of one recipe share while it is read.
struct Reading {
  Recipe recipe;
  std::map<std::string, std::vector<std::string>> defs;
  bool have_tempo = false;
};

using Words = std::vector<std::string>;

// One directive: its word, how many values it takes (a range; `most` < 0 for any number), and
// what it does with them. Its values are words[1] on; the count is checked before `apply`.
struct Directive {
  std::string_view word;
  int least;
  int most;
  const char* shape;  // what the values are, for the message when their count is wrong
  void (*apply)(const LineReader& at, const Words& words, Reading& in);
};

void set_samples(const LineReader& at, const Words& words, Reading& in) {
  in.recipe.samples = static_cast<long>(at.number_in(words[1], "samples", 1, kMaxSamples));
  if (static_cast<double>(in.recipe.samples) != at.number(words[1], "samples")) {
    at.fail("samples must be a whole number");
  }
}

void set_tempo(const LineReader& at, const Words& words, Reading& in) {
  if (words.size() == 3 && words[1] == "fit") {
    in.recipe.fit_tail = at.number_in(words[2], "tempo fit tail", 0.0, 600.0);
  } else if (words.size() == 2) {
    in.recipe.tempo = at.number_in(words[1], "tempo", 1.0, 2000.0);
  } else {
    at.fail("'tempo' takes 1 value(s)");
  }
  in.have_tempo = true;
}

void set_peak(const LineReader& at, const Words& words, Reading& in) {
  in.recipe.peak = at.number_in(words[1], "peak", 0.01, 0.99);
}

void set_fade_in(const LineReader& at, const Words& words, Reading& in) {
  in.recipe.fade_in = at.number_in(words[1], words[0], kMinFade, 600.0);
}

void set_fade_out(const LineReader& at, const Words& words, Reading& in) {
  in.recipe.fade_out = at.number_in(words[1], words[0], kMinFade, 600.0);
}

void set_lowpass(const LineReader& at, const Words& words, Reading& in) {
  in.recipe.lowpass = at.number_in(words[1], "lowpass", 20.0, kRate / 2.0);
}

void define(const LineReader&, const Words& words, Reading& in) {
  in.defs[words[1]] = note_tokens(Words(words.begin() + 2, words.end()));
}

void declare_voice(const LineReader& at, const Words& words, Reading& in) {
  for (const Voice& x : in.recipe.voices) {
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
  in.recipe.voices.push_back(std::move(v));
}

// "tempo" checks its own values: one number, or "fit" and one.
const Directive kDirectives[] = {
    {"samples", 1, 1, nullptr, set_samples},
    {"tempo", 1, 2, nullptr, set_tempo},
    {"peak", 1, 1, nullptr, set_peak},
    {"fade_in", 1, 1, nullptr, set_fade_in},
    {"fade_out", 1, 1, nullptr, set_fade_out},
    {"lowpass", 1, 1, nullptr, set_lowpass},
    {"def", 2, -1, "a name and some tokens", define},
    {"voice", 2, -1, "a name and a waveform", declare_voice},
};

// "NAME: tokens...": notes appended to a declared voice.
void add_notes(const LineReader& at, const Words& words, Reading& in) {
  const std::string name = words[0].substr(0, words[0].size() - 1);
  auto v = std::find_if(in.recipe.voices.begin(), in.recipe.voices.end(),
                        [&](const Voice& x) { return x.name == name; });
  if (v == in.recipe.voices.end()) {
    at.fail("notes for voice '" + name + "', which no 'voice' line has declared");
  }
  std::vector<std::string> flat;
  expand(at, note_tokens(Words(words.begin() + 1, words.end())), in.defs, 0, flat);
  double last_beats = 1.0;
  for (const std::string& token : flat) {
    v->notes.push_back(parse_note(at, token, last_beats));
  }
}

void apply_line(const LineReader& at, const Words& words, Reading& in) {
  const std::string& head = words[0];
  if (head.size() > 1 && head.back() == ':') {
    add_notes(at, words, in);
    return;
  }
  for (const Directive& d : kDirectives) {
    if (d.word != head) {
      continue;
    }
    const int values = static_cast<int>(words.size()) - 1;
    if (values < d.least || (d.most >= 0 && values > d.most)) {
      at.fail(d.shape ? "'" + head + "' needs " + d.shape
                      : "'" + head + "' takes " + std::to_string(d.least) + " value(s)");
    }
    d.apply(at, words, in);
    return;
  }
  at.fail("unknown directive '" + head + "'");
}

}  // namespace

Recipe parse_recipe(std::string_view text, const std::string& name, const std::string& where) {
  size_t in = 0;  // where the next line starts
  Reading reading;
  Recipe& r = reading.recipe;
  r.name = name;
  std::string line;
  int next_number = 1;
  while (next_line(text, in, line)) {
    const int number = next_number++;
    LineReader at(where, number);
    // A line that ends in a backslash goes on in the next one.
    for (;;) {
      line.erase(comment_start(line));
      auto last = line.find_last_not_of(" \t\r");
      if (last == std::string::npos || line[last] != '\\') {
        break;
      }
      line.erase(last);
      std::string more;
      if (!next_line(text, in, more)) {
        at.fail("the last line ends in a backslash");
      }
      ++next_number;
      line += " " + more;
    }
    const auto words = split(line);
    if (!words.empty()) {
      apply_line(at, words, reading);
    }
  }
  if (r.samples == 0) {
    throw RecipeError(where + ": no 'samples' line");
  }
  if (!reading.have_tempo) {
    throw RecipeError(where + ": no 'tempo' line");
  }
  if (r.voices.empty()) {
    throw RecipeError(where + ": no voices");
  }
  if (r.fade_in + r.fade_out > static_cast<double>(r.samples) / kRate) {
    throw RecipeError(where + ": fade_in and fade_out are longer than the cue");
  }
  return r;
}

// The line before each recipe in a file of several (assets/cues.cmake writes the page's).
constexpr std::string_view kMarker = "%cue ";

std::vector<Recipe> parse_recipe_file(std::string_view text, std::string_view file_name,
                                      std::span<const std::string_view> names) {
  const std::string file(file_name);
  std::vector<Recipe> recipes;
  size_t at = 0;
  while (at < text.size()) {
    if (text.substr(at, kMarker.size()) != kMarker) {
      throw RecipeError(file + ": no \"" + std::string(kMarker) + "NAME\" line before recipe " +
                        std::to_string(recipes.size() + 1));
    }
    const size_t eol = std::min(text.find('\n', at), text.size());
    std::string name(text.substr(at + kMarker.size(), eol - at - kMarker.size()));
    if (!name.empty() && name.back() == '\r') {
      name.pop_back();
    }
    const size_t body = std::min(eol + 1, text.size());
    // The recipe runs to the newline before the next marker line, or to the end.
    const size_t next = text.find("\n" + std::string(kMarker), eol);
    const size_t end = next == std::string_view::npos ? text.size() : next + 1;
    const size_t index = recipes.size();
    if (index >= names.size()) {
      throw RecipeError(file + ": more recipes than the program's " + std::to_string(names.size()) +
                        " cues (" + name + ")");
    }
    if (name != names[index]) {
      throw RecipeError(file + ": recipe " + std::to_string(index + 1) + " is '" + name +
                        "', where the program has " + std::string(names[index]));
    }
    // Named like the source, so that a line number is the line of assets/cues/<name>.cue.
    recipes.push_back(
        parse_recipe(text.substr(body, end - body), name, file + ": " + name + ".cue"));
    at = end;
  }
  if (recipes.size() != names.size()) {
    throw RecipeError(file + ": " + std::to_string(recipes.size()) +
                      " recipes, not the program's " + std::to_string(names.size()));
  }
  return recipes;
}

}  // namespace sound
