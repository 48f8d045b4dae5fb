// The sound-cue recipes: their data types and the parser that reads the text of a "<name>.cue"
// file. One source for mkcues, which writes the desktop's WAVE files, and the page, which makes
// its cues itself.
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
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sound {

inline constexpr int kRate = 44100;
inline constexpr double kMinFade = 0.002;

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

// Reads and checks the recipe `text` of the cue `name`; `where` names it in an error (the file's
// path, or the page's recipe file and the cue). Throws RecipeError.
Recipe parse_recipe(std::string_view text, const std::string& name, const std::string& where);

// Reads the recipes of a file of several, `file_name` (the page's fruit-machine.recipes): each
// after a line "%cue NAME", exactly the cues `names` in that order. Throws RecipeError naming the
// file, and the cue and the line of its own recipe where the fault is in one.
std::vector<Recipe> parse_recipe_file(std::string_view text, std::string_view file_name,
                                      std::span<const std::string_view> names);

}  // namespace sound
