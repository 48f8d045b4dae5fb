// The page's cues arriving after the board shows (the browser only): silence for a cue not yet
// arrived, each cue sounding from its own arrival on, and the page's hand-over refusing what it
// must.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sound/cue_table.h"
#include "sound/cues.h"
#include "tests/sound/browser/cue_file.h"

namespace {

int index_of(const std::string& name) {
  for (size_t i = 0; i < sound::kCueFiles.size(); ++i) {
    if (sound::kCueFiles[i] == name) {
      return int(i);
    }
  }
  ADD_FAILURE() << name << " is not in the table";
  return -1;
}

// The sample count a WAVE file's "data" chunk states.
size_t data_size(const std::vector<uint8_t>& f) {
  return f[40] | f[41] << 8 | f[42] << 16 | size_t(f[43]) << 24;
}

// One test: the arrivals are the program's own state, in order.
TEST(CueArrival, SilentUntilArrivedThenEachCueSounds) {
  const auto files = cue_file_test::split_cue_file();
  ASSERT_EQ(files.size(), sound::kCueFiles.size())
      << "the page's cue file holds every cue file once";

  for (const char* name : {"R_1", "R_11", "R_21", "R_22", ""}) {
    EXPECT_TRUE(sound::cue_samples(name).empty())
        << "'" << name << "' must stay silent before any cue file has arrived";
  }

  // Refusals: no room outside the table or for a negative size; no arrival without room.
  struct Refused {
    const char* what;
    int index;
    int size;
  };
  const Refused refused[] = {
      {"an index below the table", -1, 100},
      {"an index past the table", int(sound::kCueFiles.size()), 100},
      {"a negative size", 0, -5},
  };
  for (const Refused& r : refused) {
    EXPECT_EQ(fm_cue_space(r.index, r.size), nullptr) << r.what << " must get no room";
  }
  EXPECT_EQ(fm_cue_arrived(-1), 0) << "an index below the table cannot arrive";
  EXPECT_EQ(fm_cue_arrived(int(sound::kCueFiles.size())), 0)
      << "an index past the table cannot arrive";

  // R_1 arrives: it sounds, its own bytes; the jingle and a name outside the set stay silent.
  const int r1 = index_of("R_1");
  ASSERT_TRUE(cue_file_test::deliver(r1, files[size_t(r1)])) << "R_1 was refused";
  std::span<const uint8_t> tick = sound::cue_samples("R_1");
  ASSERT_EQ(tick.size(), data_size(files[size_t(r1)])) << "R_1 plays its whole data after arriving";
  EXPECT_TRUE(std::equal(tick.begin(), tick.end(), files[size_t(r1)].begin() + 44))
      << "R_1 plays the bytes that arrived";
  EXPECT_TRUE(sound::cue_samples("R_11").empty()) << "R_11 has not arrived: silent";
  EXPECT_TRUE(sound::cue_samples("R_22").empty()) << "the default beep has not arrived: silent";

  // A second arrival of R_1 is refused and leaves the samples a voice may be playing in place.
  EXPECT_EQ(fm_cue_space(r1, 10), nullptr) << "R_1 has arrived: no new room over its bytes";
  EXPECT_EQ(fm_cue_arrived(r1), 0) << "R_1 cannot arrive twice";
  EXPECT_EQ(sound::cue_samples("R_1").data(), tick.data()) << "R_1's samples moved after a refusal";

  // The default beep arrives: a name outside the set now beeps; an arrived but damaged cue
  // beeps too, as a cue that cannot be read does on the desktop.
  const int beep = index_of("default");
  ASSERT_TRUE(cue_file_test::deliver(beep, files[size_t(beep)])) << "the default beep was refused";
  EXPECT_EQ(sound::cue_samples("R_22").size(), data_size(files[size_t(beep)]))
      << "a name outside the set plays the default beep once it has arrived";
  EXPECT_TRUE(sound::cue_samples("R_11").empty()) << "R_11 not arrived stays silent, not the beep";
  const int r10 = index_of("R_10");
  ASSERT_TRUE(cue_file_test::deliver(r10, std::vector<uint8_t>(100, 0x5a))) << "R_10 refused";
  EXPECT_EQ(sound::cue_samples("R_10").size(), data_size(files[size_t(beep)]))
      << "a damaged cue plays the default beep";

  // The rest arrive: every cue of the set sounds, with its own length.
  for (size_t i = 0; i < files.size(); ++i) {
    if (int(i) != r1 && int(i) != beep && int(i) != r10) {
      ASSERT_TRUE(cue_file_test::deliver(int(i), files[i]))
          << sound::kCueFiles[i] << " was refused";
    }
  }
  for (size_t i = 0; i < sound::kCueFiles.size(); ++i) {
    if (int(i) != beep && int(i) != r10) {
      EXPECT_EQ(sound::cue_samples(sound::kCueFiles[i]).size(), data_size(files[i]))
          << sound::kCueFiles[i] << " sounds after its arrival";
    }
  }
}

}  // namespace
