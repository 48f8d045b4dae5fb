// Tests of the cue synthesiser that mkcues and the page share: every recipe, made in slices of
// any size, gives the bytes of the WAVE file mkcues wrote for the build (under node, the page's
// WebAssembly against the native build's files), and a file of several recipes refuses what it
// must, by name.
#include "sound/synth/cue_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "sound/synth/cue_batch.h"
#include "sound/synth/cue_recipe.h"
#include "sound/synth/cue_wave.h"

namespace {

std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string{std::istreambuf_iterator<char>(in), {}};
}

// The recipes of assets/cues/, by name.
std::vector<std::filesystem::path> recipe_paths() {
  std::vector<std::filesystem::path> paths;
  for (const auto& e : std::filesystem::directory_iterator(FM_SOURCE_DIR "/assets/cues")) {
    if (e.path().extension() == ".cue") {
      paths.push_back(e.path());
    }
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Makes `recipe` in steps of `budget` samples' work.
std::vector<uint8_t> make_in_steps(const sound::Recipe& recipe, size_t budget) {
  sound::CueMaker maker(recipe);
  while (!maker.step(budget)) {
  }
  return maker.take().samples;
}

// Where `made` and the WAVE file `want` differ: how many bytes, and the largest difference.
std::string differences(const std::vector<uint8_t>& made, const std::vector<uint8_t>& want) {
  if (made.size() != want.size()) {
    return std::to_string(made.size()) + " bytes, not " + std::to_string(want.size());
  }
  size_t count = 0;
  int largest = 0;
  for (size_t i = 0; i < made.size(); ++i) {
    const int d = std::abs(int(made[i]) - int(want[i]));
    count += d != 0 ? 1 : 0;
    largest = std::max(largest, d);
  }
  return std::to_string(count) + " bytes differ, by " + std::to_string(largest) + " at most";
}

TEST(CueSynth, EveryRecipeMadeInSlicesIsTheBuiltWaveFileByteForByte) {
  const auto paths = recipe_paths();
  ASSERT_EQ(paths.size(), 22u) << "assets/cues/ holds the 21 cues and the default beep";
  for (const auto& path : paths) {
    const std::string name = path.stem().string();
    const sound::Recipe recipe = sound::parse_recipe(read_all(path), name, path.string());
    const std::string file = read_all(std::string(FM_BUILD_DIR) + "/cues/" + name + ".wav");
    const std::vector<uint8_t> want(file.begin(), file.end());
    ASSERT_FALSE(file.empty()) << name << ".wav is missing from the build";
    // An odd slice, so that the steps end anywhere in a note and in every stage.
    const std::vector<uint8_t> made = sound::wave_file(make_in_steps(recipe, 4093));
    EXPECT_TRUE(made == want) << name << ": the cue made in slices is not the build's file: "
                              << differences(made, want);
  }
}

TEST(CueSynth, TheSliceSizeChangesNoByte) {
  struct Case {
    const char* what;
    size_t budget;
  };
  const Case cases[] = {
      {"one sample a step", 1},
      {"two samples a step", 2},
      {"a slice shorter than a note", 333},
      {"the whole cue in one step", std::numeric_limits<size_t>::max()},
  };
  for (const char* name : {"R_1", "R_10", "R_21", "default"}) {
    const auto path =
        std::filesystem::path(FM_SOURCE_DIR "/assets/cues") / (std::string(name) + ".cue");
    const sound::Recipe recipe = sound::parse_recipe(read_all(path), name, path.string());
    const std::vector<uint8_t> whole = sound::render(recipe).samples;
    ASSERT_EQ(whole.size(), size_t(recipe.samples)) << name << ": the cue has its stated length";
    for (const Case& c : cases) {
      EXPECT_EQ(make_in_steps(recipe, c.budget), whole) << name << ", " << c.what;
    }
  }
}

TEST(CueSynth, AMakerIsDoneOnlyOnceEverySampleIsWritten) {
  const sound::Recipe recipe =
      sound::parse_recipe("samples 4410\ntempo 120\nvoice a square\na: C4\n", "short", "short.cue");
  sound::CueMaker maker(recipe);
  size_t steps = 0;
  while (!maker.step(1000)) {
    ++steps;
    ASSERT_LT(steps, 100u) << "4410 samples in steps of 1000 must end";
  }
  // The voice (4410), the filters (4410) and the scaling (4410): about 13 steps of 1000.
  EXPECT_GE(steps, 12u) << "a step did more than its budget of work";
  EXPECT_TRUE(maker.done()) << "a maker that said so must be done";
  EXPECT_EQ(maker.result().samples.size(), 4410u) << "every sample is written";
}

// Two short recipes, as the page's file holds them.
const std::string kRecipeA = "samples 4410\ntempo 120\nvoice a square\na: C4\n";
const std::string kRecipeB = "samples 2205\ntempo 60\nvoice b sine\nb: A4:0.02\n";
const std::array<std::string_view, 2> kNames = {"a", "b"};

TEST(CueSynth, AFileOfSeveralRecipesGivesEachInOrder) {
  const auto recipes = sound::parse_recipe_file("%cue a\n" + kRecipeA + "%cue b\n" + kRecipeB,
                                                "cues.recipes", kNames);
  ASSERT_EQ(recipes.size(), 2u) << "both recipes are read";
  EXPECT_EQ(recipes[0].name, "a") << "the first recipe's name";
  EXPECT_EQ(recipes[0].samples, 4410) << "the first recipe is its own text";
  EXPECT_EQ(recipes[1].name, "b") << "the second recipe's name";
  EXPECT_EQ(recipes[1].samples, 2205) << "the second recipe is its own text";
  EXPECT_EQ(sound::render(recipes[1]).samples,
            sound::render(sound::parse_recipe(kRecipeB, "b", "b.cue")).samples)
      << "a recipe from the file makes the cue its own file makes";
}

TEST(CueSynth, AFileOfSeveralRecipesRefusesWhatItMustByName) {
  struct Case {
    const char* what;
    std::string text;
    std::string says;
  };
  const Case cases[] = {
      {"an empty file", "", "cues.recipes: 0 recipes, not the program's 2"},
      {"a recipe without its name line", kRecipeA,
       "cues.recipes: no \"%cue NAME\" line before recipe 1"},
      {"the recipes out of order", "%cue b\n" + kRecipeB + "%cue a\n" + kRecipeA,
       "cues.recipes: recipe 1 is 'b', where the program has a"},
      {"a recipe missing", "%cue a\n" + kRecipeA, "cues.recipes: 1 recipes, not the program's 2"},
      {"a recipe too many", "%cue a\n" + kRecipeA + "%cue b\n" + kRecipeB + "%cue c\n" + kRecipeA,
       "cues.recipes: more recipes than the program's 2 cues (c)"},
      {"a damaged line, named by its cue and its line",
       "%cue a\n" + kRecipeA + "%cue b\nsamples 2205\npeak loud\n",
       "cues.recipes: b.cue:2: 'loud' is not a number (peak)"},
      {"a recipe cut short", "%cue a\n" + kRecipeA + "%cue b\nsamples 2205\n",
       "cues.recipes: b.cue: no 'tempo' line"},
  };
  for (const Case& c : cases) {
    try {
      sound::parse_recipe_file(c.text, "cues.recipes", kNames);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const sound::RecipeError& e) {
      EXPECT_EQ(std::string(e.what()), c.says) << c.what;
    }
  }
}

// A recipe's lines as the parser reads them: words between any white space, a comment, a line
// continued with a backslash (its errors still name the line it began on), and numbers out of
// range shown as a stream shows them.
TEST(CueSynth, ARecipesLinesAreReadAndRefusedByTheirNumber) {
  const std::string voice = "voice a square\na: C4\n";
  const sound::Recipe spaced =
      sound::parse_recipe("samples\t2205 \r\n\vtempo  120\f # a comment\n" + voice, "x", "x.cue");
  EXPECT_EQ(spaced.samples, 2205) << "tabs and a carriage return are white space";
  EXPECT_EQ(spaced.tempo, 120.0) << "a vertical tab and a form feed are white space";
  const sound::Recipe continued =
      sound::parse_recipe("samples \\\n  4410\ntempo 60\n" + voice, "x", "x.cue");
  EXPECT_EQ(continued.samples, 4410) << "a backslash continues the line";
  const sound::Recipe unended = sound::parse_recipe("samples 2205\ntempo 60\n" + voice.substr(0, voice.size() - 1), "x", "x.cue");
  EXPECT_EQ(unended.voices.size(), 1u) << "a last line without its newline is read";

  struct Case {
    const char* what;
    std::string text;
    std::string says;
  };
  const Case cases[] = {
      {"a tempo out of range", "samples 2205\ntempo 5000\n" + voice,
       "x.cue:2: tempo 5000 is outside 1 .. 2000"},
      {"a fraction shown to six digits", "samples 2205\ntempo 0.1234567\n" + voice,
       "x.cue:2: tempo 0.123457 is outside 1 .. 2000"},
      {"a line after a continued one", "samples \\\n2205\ntempo x\n" + voice,
       "x.cue:3: 'x' is not a number (tempo)"},
      {"a last line that ends in a backslash", "samples 2205\ntempo 60\n" + voice + "a: D4 \\",
       "x.cue:5: the last line ends in a backslash"},
  };
  for (const Case& c : cases) {
    try {
      sound::parse_recipe(c.text, "x", "x.cue");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const sound::RecipeError& e) {
      EXPECT_EQ(std::string(e.what()), c.says) << c.what;
    }
  }
}

// The names of the cues in a recipe file, from its "%cue NAME" lines.
std::vector<std::string> cue_names(const std::string& text) {
  std::vector<std::string> names;
  for (size_t at = text.find("%cue "); at != std::string::npos; at = text.find("\n%cue ", at)) {
    at += text[at] == '\n' ? 1 : 0;
    names.push_back(text.substr(at + 5, text.find('\n', at) - at - 5));
  }
  return names;
}

// The page's cue maker makes the build's recipe file one cue after another: each is the WAVE file
// mkcues wrote, in the file's order; a cue that cannot be made is named with the file.
TEST(CueSynth, ABatchMakesEachCueOfTheFileInOrderAsTheBuildDid) {
  const std::string text = read_all(FM_BUILD_DIR "/fruit-machine.recipes");
  ASSERT_FALSE(text.empty()) << FM_BUILD_DIR "/fruit-machine.recipes is missing";
  const std::vector<std::string> names = cue_names(text);
  ASSERT_GT(names.size(), 1u) << "the build's recipe file names its cues";
  const std::vector<std::string_view> views(names.begin(), names.end());
  sound::CueBatch batch(text, "fruit-machine.recipes", views);
  ASSERT_EQ(batch.size(), names.size()) << "every recipe of the file is read";
  EXPECT_TRUE(batch.wave().empty()) << "no cue before the first is made";
  for (size_t i = 0; i < names.size(); ++i) {
    ASSERT_TRUE(batch.make_next()) << "cue " << i << " (" << names[i] << ") was not made";
    EXPECT_EQ(batch.made(), i + 1) << "one cue a call";
    EXPECT_EQ(batch.last(), i) << "the cues in the file's order";
    const std::string file = read_all(std::string(FM_BUILD_DIR) + "/cues/" + names[i] + ".wav");
    const std::vector<uint8_t> want(file.begin(), file.end());
    EXPECT_TRUE(batch.wave() == want) << names[i] << ": the batch's cue is not the build's file: "
                                      << differences(batch.wave(), want);
  }
  EXPECT_FALSE(batch.make_next()) << "nothing is left once every cue is made";
  EXPECT_EQ(batch.made(), names.size()) << "a call after the last makes nothing";

  // A 'tempo fit' that cannot be met is found only as the cue is made: named with the file.
  const std::string unfit = "samples 2205\ntempo fit 2\nvoice a square\na: C4 D4 E4\n";
  sound::CueBatch bad("%cue a\n" + kRecipeA + "%cue b\n" + unfit, "cues.recipes", kNames);
  EXPECT_TRUE(bad.make_next()) << "the first cue is fine";
  try {
    bad.make_next();
    ADD_FAILURE() << "a tempo fit that cannot be met was made";
  } catch (const sound::RecipeError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("cues.recipes: b: 'tempo fit'", 0), 0u) << e.what();
  }
}

// Several cue makers, a share each: every cue is made by exactly one of them, each share in the
// file's order, the shares about as long as each other (no two differ by more than the longest
// cue), and a shared cue is the same file as the build's.
TEST(CueSynth, SharesOfABatchMakeEveryCueOnceAndAreAsLongAsEachOther) {
  const std::string text = read_all(FM_BUILD_DIR "/fruit-machine.recipes");
  ASSERT_FALSE(text.empty()) << FM_BUILD_DIR "/fruit-machine.recipes is missing";
  const std::vector<std::string> names = cue_names(text);
  const std::vector<std::string_view> views(names.begin(), names.end());
  const auto recipes = sound::parse_recipe_file(text, "fruit-machine.recipes", views);
  long longest = 0;
  for (const auto& r : recipes) {
    longest = std::max(longest, r.samples);
  }
  for (size_t parts : {size_t(1), size_t(2), size_t(3), size_t(4), names.size() + 1}) {
    std::vector<int> made_by(names.size(), 0);
    std::vector<long> load;
    for (size_t part = 0; part < parts; ++part) {
      sound::CueBatch batch(text, "fruit-machine.recipes", views);
      batch.take_share(part, parts);
      EXPECT_TRUE(std::is_sorted(batch.order().begin(), batch.order().end()))
          << "share " << part << " of " << parts << " is made in the file's order";
      EXPECT_EQ(batch.share(), batch.order().size()) << "the share's size";
      long samples = 0;
      for (size_t i : batch.order()) {
        ++made_by[i];
        samples += recipes[i].samples;
      }
      load.push_back(samples);
    }
    for (size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(made_by[i], 1) << names[i] << " is made by " << made_by[i] << " of " << parts;
    }
    const auto [low, high] = std::minmax_element(load.begin(), load.end());
    EXPECT_LE(*high - *low, longest) << parts << " shares: from " << *low << " to " << *high
                                     << " samples";
  }
  // A share made whole: each of its cues the build's file, and nothing after it.
  sound::CueBatch batch(text, "fruit-machine.recipes", views);
  batch.take_share(1, 3);
  for (size_t i : batch.order()) {
    ASSERT_TRUE(batch.make_next()) << names[i] << " was not made";
    EXPECT_EQ(batch.last(), i) << "the share's next cue";
    const std::string file = read_all(std::string(FM_BUILD_DIR) + "/cues/" + names[i] + ".wav");
    EXPECT_TRUE(batch.wave() == std::vector<uint8_t>(file.begin(), file.end()))
        << names[i] << ": the share's cue is not the build's file";
  }
  EXPECT_FALSE(batch.make_next()) << "a share ends with its last cue";
  EXPECT_EQ(batch.made(), batch.share()) << "every cue of the share was made";
}

}  // namespace
