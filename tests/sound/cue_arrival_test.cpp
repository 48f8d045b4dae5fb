// The page's cues made after the board shows (the browser only): silence for a cue not yet made,
// each cue sounding from its making on, byte for byte the native build's file, and the page's
// hand-over refusing what it must.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sound/cue_table.h"
#include "sound/cues.h"
#include "tests/sound/browser/recipe_file.h"

extern "C" const uint8_t* fm_cue_wave(int index);
extern "C" int fm_cue_wave_size(int index);

namespace {

// The native build's WAVE file of a cue, which mkcues wrote.
std::vector<uint8_t> built_wave(std::string_view name) {
  std::ifstream in(std::string(FM_BUILD_DIR) + "/cues/" + std::string(name) + ".wav",
                   std::ios::binary);
  return std::vector<uint8_t>{std::istreambuf_iterator<char>(in), {}};
}

// The sample count a WAVE file's "data" chunk states.
size_t data_size(const std::vector<uint8_t>& f) {
  return f[40] | f[41] << 8 | f[42] << 16 | size_t(f[43]) << 24;
}

// How many cues of the table sound now.
size_t cues_sounding() {
  size_t n = 0;
  for (std::string_view name : sound::kCueFiles) {
    n += name != "default" && !sound::cue_samples(name).empty() ? 1 : 0;
  }
  return n;
}

// One test: the making is the program's own state, in order.
TEST(CueArrival, SilentUntilMadeThenEachCueSoundsAsTheNativeBuildMadeIt) {
  const std::string text = recipe_file_test::read_recipe_file();
  ASSERT_FALSE(text.empty()) << FM_BUILD_DIR "/fruit-machine.recipes is missing";

  for (const char* name : {"R_1", "R_11", "R_21", "R_22", ""}) {
    EXPECT_TRUE(sound::cue_samples(name).empty())
        << "'" << name << "' must stay silent before the recipes have arrived";
  }
  EXPECT_EQ(fm_cues_make(5.0), 0) << "nothing to make before the recipes arrive";
  EXPECT_EQ(cues_sounding(), 0u) << "making before the recipes arrive made a cue";

  // Refusals: no room for a negative size; no arrival twice.
  EXPECT_EQ(fm_recipes_space(-5), nullptr) << "a negative size must get no room";
  ASSERT_EQ(recipe_file_test::deliver(text), int(sound::kCueFiles.size()))
      << "the recipe file was refused: " << fm_cues_error();
  EXPECT_EQ(fm_recipes_space(10), nullptr) << "the recipes have arrived: no new room over them";
  EXPECT_EQ(fm_recipes_arrived(), 0) << "the recipes cannot arrive twice";
  EXPECT_STREQ(fm_cues_error(), "") << "a refused second arrival is no fault of the first";
  EXPECT_EQ(cues_sounding(), 0u) << "the cues sound only once made, not on the recipes' arrival";

  // Made in slices as the page makes them between frames: after each, the cues made so far are
  // those of the table in order, each sounding with the native build's bytes; the rest silent.
  std::vector<uint8_t> beep = built_wave("default");
  size_t made = 0;
  int left = int(sound::kCueFiles.size());
  int calls = 0;
  while (left > 0) {
    left = fm_cues_make(1.0);
    ASSERT_GE(left, 0) << "a cue was not made: " << fm_cues_error();
    ASSERT_LT(++calls, 100000) << "the making does not end";
    const size_t now = sound::kCueFiles.size() - size_t(left);
    ASSERT_GE(now, made) << "a made cue went away";
    for (; made < now; ++made) {
      const std::string_view name = sound::kCueFiles[made];
      const std::vector<uint8_t> want = built_wave(name);
      ASSERT_FALSE(want.empty()) << name << ".wav is missing from the build";
      const std::vector<uint8_t> got(fm_cue_wave(int(made)),
                                     fm_cue_wave(int(made)) + fm_cue_wave_size(int(made)));
      EXPECT_TRUE(got == want) << name << ": the page's cue is not the native build's file";
      EXPECT_EQ(sound::cue_samples(name).size(), data_size(want))
          << name << " sounds from its making on, its whole data";
    }
    for (size_t i = now; i < sound::kCueFiles.size(); ++i) {
      if (sound::kCueFiles[i] != "default") {
        EXPECT_TRUE(sound::cue_samples(sound::kCueFiles[i]).empty())
            << sound::kCueFiles[i] << " sounded before it was made";
        EXPECT_EQ(fm_cue_wave_size(int(i)), 0) << sound::kCueFiles[i] << " has a file unmade";
      }
    }
    // A name outside the set beeps once the default beep is made, and is silent before.
    const bool beep_made = now == sound::kCueFiles.size();
    EXPECT_EQ(sound::cue_samples("R_22").size(), beep_made ? data_size(beep) : 0u)
        << "a name outside the set plays the default beep exactly once it is made";
  }
  EXPECT_GT(calls, int(sound::kCueFiles.size()))
      << "slices of a millisecond must not make a long jingle in one go";
  EXPECT_EQ(cues_sounding(), sound::kCueFiles.size() - 1) << "every cue of the set sounds";
  EXPECT_EQ(fm_cues_make(1.0), 0) << "nothing is left to make";
  EXPECT_EQ(fm_cue_wave(-1), nullptr) << "an index below the table has no file";
  EXPECT_EQ(fm_cue_wave_size(int(sound::kCueFiles.size())), 0) << "an index past the table";
}

}  // namespace
