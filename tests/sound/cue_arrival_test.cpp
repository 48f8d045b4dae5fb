// The page's cues made after the board shows (the browser only): silence for a cue not yet made,
// each cue sounding from its arrival from the cue maker on, byte for byte the native build's
// file, and the program's taking in of a cue refusing what it must.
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

// One test: the cues' arrival is the program's own state, in order.
TEST(CueArrival, SilentUntilMadeThenEachCueSoundsAsTheNativeBuildMadeIt) {
  ASSERT_FALSE(recipe_file_test::read_recipe_file().empty())
      << FM_BUILD_DIR "/fruit-machine.recipes is missing";
  for (const char* name : {"R_1", "R_11", "R_21", "R_22", ""}) {
    EXPECT_TRUE(sound::cue_samples(name).empty())
        << "'" << name << "' must stay silent before its cue has arrived";
  }

  // Refusals of the hand-over: no room outside the table or for a size no cue has, no arrival
  // without room, and a file that is not a cue's is named and leaves the cue silent.
  const int past = int(sound::kCueFiles.size());
  EXPECT_EQ(fm_cue_space(-1, 100), nullptr) << "an index below the table must get no room";
  EXPECT_EQ(fm_cue_space(past, 100), nullptr) << "an index past the table must get no room";
  EXPECT_EQ(fm_cue_space(0, 0), nullptr) << "an empty file is no cue";
  EXPECT_EQ(fm_cue_space(0, -5), nullptr) << "a negative size must get no room";
  EXPECT_EQ(fm_cue_space(0, 1 << 30), nullptr) << "a gigabyte is no cue's size";
  EXPECT_EQ(fm_cue_arrived(0), 0) << "a cue cannot arrive where no room was given";
  EXPECT_EQ(fm_cue_arrived(-1), 0) << "nor outside the table";
  std::vector<uint8_t> damaged = built_wave("R_1");
  ASSERT_FALSE(damaged.empty()) << "R_1.wav is missing from the build";
  damaged[8] = 'X';  // "WAVE" is no longer there
  EXPECT_EQ(recipe_file_test::deliver(0, damaged), 0) << "a damaged file must be refused";
  EXPECT_EQ(std::string(fm_cues_error()).rfind("R_1.wav: ", 0), 0u)
      << "the refusal names the cue: " << fm_cues_error();
  EXPECT_TRUE(sound::cue_samples("R_1").empty()) << "a refused file must leave the cue silent";
  EXPECT_EQ(fm_cue_wave_size(0), 0) << "a refused file is not kept";
  EXPECT_EQ(fm_cue_arrived(0), 0) << "the refused file's room is gone";

  // Made one after another as the page's cue maker makes them, and handed over as each is made:
  // after each, the cues made so far are those of the table in order, each sounding with the
  // native build's bytes; the rest silent.
  const std::vector<uint8_t> beep = built_wave("default");
  sound::CueBatch maker = recipe_file_test::page_maker();
  ASSERT_EQ(maker.size(), sound::kCueFiles.size()) << "a recipe for every cue of the table";
  while (maker.make_next()) {
    const size_t made = maker.last();
    const std::string_view name = sound::kCueFiles[made];
    ASSERT_EQ(recipe_file_test::deliver(int(made), maker.wave()), 1)
        << name << " was refused: " << fm_cues_error();
    const std::vector<uint8_t> want = built_wave(name);
    ASSERT_FALSE(want.empty()) << name << ".wav is missing from the build";
    const std::vector<uint8_t> got(fm_cue_wave(int(made)),
                                   fm_cue_wave(int(made)) + fm_cue_wave_size(int(made)));
    EXPECT_TRUE(got == want) << name << ": the page's cue is not the native build's file";
    EXPECT_EQ(sound::cue_samples(name).size(), data_size(want))
        << name << " sounds from its arrival on, its whole data";
    for (size_t i = made + 1; i < sound::kCueFiles.size(); ++i) {
      if (sound::kCueFiles[i] != "default") {
        EXPECT_TRUE(sound::cue_samples(sound::kCueFiles[i]).empty())
            << sound::kCueFiles[i] << " sounded before it arrived";
        EXPECT_EQ(fm_cue_wave_size(int(i)), 0) << sound::kCueFiles[i] << " has a file unmade";
      }
    }
    // A name outside the set beeps once the default beep is in, and is silent before.
    const bool beep_made = made + 1 == sound::kCueFiles.size();
    EXPECT_EQ(sound::cue_samples("R_22").size(), beep_made ? data_size(beep) : 0u)
        << "a name outside the set plays the default beep exactly once it has arrived";
  }
  EXPECT_EQ(cues_sounding(), sound::kCueFiles.size() - 1) << "every cue of the set sounds";

  // A cue that has arrived keeps its file: no room over it, so a second file cannot replace it.
  EXPECT_EQ(recipe_file_test::deliver(0, beep), -1) << "no room over a cue that has arrived";
  EXPECT_TRUE(std::vector<uint8_t>(fm_cue_wave(0), fm_cue_wave(0) + fm_cue_wave_size(0)) ==
              built_wave("R_1"))
      << "R_1 keeps the file it arrived with";
  EXPECT_EQ(fm_cue_wave(-1), nullptr) << "an index below the table has no file";
  EXPECT_EQ(fm_cue_wave_size(past), 0) << "an index past the table";
}

}  // namespace
