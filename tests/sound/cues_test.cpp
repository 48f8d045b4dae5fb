// Tests of the built-in sound cues: the set, the exact WAVE shape of each, and the reader.
#include "sound/cues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "sound/cue_table.h"

namespace {

// Reads two bytes low byte first, as WAVE files store numbers: 0x44 then 0xAC gives 0xAC44, which
// is 44100. The index is not checked, so the caller must know that at + 1 lies inside the span.
uint32_t le16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at] | b[at + 1] << 8);
}
// The low half comes first. le16 returns an unsigned 32-bit value, so moving the high half up by
// 16 cannot run into a sign bit.
uint32_t le32(std::span<const uint8_t> b, size_t at) {
  return le16(b, at) | le16(b, at + 2) << 16;
}
// A chunk tag has no terminating zero, so the length of 4 is given outright; the space in "fmt "
// counts as part of the tag.
std::string tag(std::span<const uint8_t> b, size_t at) {
  return std::string(reinterpret_cast<const char*>(b.data() + at), 4);
}

struct CueLength {
  const char* name;
  uint32_t samples;
};

// Lengths in samples at 44100 a second, without header or pad byte: R_1 lasts about 0.28 seconds,
// R_13 about 25.6. They are written out here rather than read from the cues, so a recipe that
// changes a cue's length fails until its entry is changed too. The default beep is not listed.
const CueLength kCueLengths[] = {
    {"R_1", 12385},    {"R_2", 33145},   {"R_3", 32680},    {"R_4", 33007},   {"R_5", 31367},
    {"R_6", 32464},    {"R_7", 31380},   {"R_8", 31247},    {"R_9", 31221},   {"R_10", 7935},
    {"R_11", 1011638}, {"R_12", 956079}, {"R_13", 1130858}, {"R_14", 847276}, {"R_15", 675615},
    {"R_16", 760465},  {"R_17", 557671}, {"R_18", 773197},  {"R_19", 65034},  {"R_20", 68670},
    {"R_21", 36065},
};

// Checks the bytes field by field, without the reader under test.
void expect_exact_wave(std::span<const uint8_t> b, uint32_t samples, const std::string& name) {
  // RIFF data of odd length is followed by one byte that its size does not count. R_1 has 12385
  // samples, so its file is 44 + 12385 + 1 = 12430 bytes.
  const uint32_t pad = samples % 2;
  // Fatal, because the checks below read at fixed offsets. It ends this function only; the calling
  // test carries on with the reader.
  ASSERT_EQ(b.size(), 44u + samples + pad)
      << name << ": the file must hold the header, " << samples << " samples and the pad byte";
  EXPECT_EQ(tag(b, 0), "RIFF") << name;
  // The RIFF size does include the pad byte: 12422 for R_1, while the "data" size stays 12385.
  EXPECT_EQ(le32(b, 4), b.size() - 8) << name << ": RIFF size counts all but its own 8 bytes";
  EXPECT_EQ(tag(b, 8), "WAVE") << name;
  EXPECT_EQ(tag(b, 12), "fmt ") << name << ": the first chunk must be \"fmt \"";
  EXPECT_EQ(le32(b, 16), 16u) << name << ": the \"fmt \" chunk is 16 bytes";
  EXPECT_EQ(le16(b, 20), 1u) << name << ": format tag must be PCM";
  EXPECT_EQ(le16(b, 22), 1u) << name << ": must be mono";
  EXPECT_EQ(le32(b, 24), 44100u) << name << ": samples per second";
  // One channel of one byte a sample makes the byte rate equal to the sample rate.
  EXPECT_EQ(le32(b, 28), 44100u) << name << ": average bytes per second";
  EXPECT_EQ(le16(b, 32), 1u) << name << ": block alignment";
  EXPECT_EQ(le16(b, 34), 8u) << name << ": bits per sample";
  EXPECT_EQ(tag(b, 36), "data") << name << ": the second chunk must be \"data\"";
  EXPECT_EQ(le32(b, 40), samples) << name << ": sample count";
  if (pad != 0) {
    EXPECT_EQ(b.back(), 0) << name << ": the pad byte after odd-length data is zero";
  }
}

TEST(Cues, EveryCueIsAnExactWaveOfItsLength) {
  for (const CueLength& c : kCueLengths) {
    std::span<const uint8_t> bytes = sound::find_cue(c.name);
    ASSERT_FALSE(bytes.empty()) << c.name << " is missing from the program";
    expect_exact_wave(bytes, c.samples, c.name);

    std::string error;
    auto pcm = sound::parse_wave(bytes, error);
    ASSERT_TRUE(pcm.has_value()) << c.name << " was refused by the reader: " << error;
    EXPECT_EQ(pcm->samples.size(), c.samples) << c.name << ": the reader's sample count";
    // Compares addresses, not contents: the reader must return a view into the cue's own bytes,
    // not a copy.
    EXPECT_EQ(pcm->samples.data(), bytes.data() + 44) << c.name << ": samples follow the header";
  }
}

// The program's cues (built in on the desktop, arrived from the page's cue file in the browser)
// are, name for name, the files mkcues synthesised from the recipes: the same bytes everywhere.
TEST(Cues, EveryCueIsTheFileSynthesisedFromItsRecipe) {
  for (size_t i = 0; i < sound::kCueFiles.size(); ++i) {
    const std::string name(sound::kCueFiles[i]);
    const std::string path = std::string(FM_BUILD_DIR) + "/cues/" + name + ".wav";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << path;
    const std::vector<uint8_t> want{std::istreambuf_iterator<char>(in), {}};
    // find_cue does not know "default" although the table lists it, so the beep has to be fetched
    // by its own function.
    std::span<const uint8_t> got = name == "default" ? sound::default_cue() : sound::find_cue(name);
    // Must be fatal: std::equal below is given no end for the second range and would read past it
    // if the file were shorter.
    ASSERT_EQ(got.size(), want.size()) << name << " differs in length from " << path;
    EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin()))
        << name << " differs from " << path << " (the table's order and the files' disagree?)";
  }
}

TEST(Cues, EveryCueStartsAndEndsAtSilenceAndNeverClips) {
  for (const CueLength& c : kCueLengths) {
    std::span<const uint8_t> s = sound::cue_samples(c.name);
    // Also guards front() and back(), which need a span that is not empty.
    ASSERT_EQ(s.size(), c.samples) << c.name;
    // A cue cut off or ended in mid-wave would click; ours fade in from and out to 128.
    EXPECT_EQ(s.front(), sound::kCueSilence) << c.name << " must start at silence";
    EXPECT_EQ(s.back(), sound::kCueSilence) << c.name << " must end at silence";
    auto [lo, hi] = std::minmax_element(s.begin(), s.end());
    EXPECT_GT(*lo, 0) << c.name << " touches the bottom of the range: clipped";
    EXPECT_LT(*hi, 255) << c.name << " touches the top of the range: clipped";
    EXPECT_GT(*hi - *lo, 60) << c.name << " is too quiet to hear";
  }
}

TEST(Cues, NamesOutsideTheSetGiveNoCue) {
  // Near misses of real names: one past either end, a leading zero, the wrong case, stray spaces.
  // "default" belongs here too, since the beep is not a cue that can be asked for through
  // find_cue.
  const char* const names[] = {"",     "R_0", "R_22",    "R_01", "r_1",  "R_1 ",
                               " R_1", "R1",  "default", "R_",   "R_100"};
  for (const char* name : names) {
    EXPECT_TRUE(sound::find_cue(name).empty()) << "'" << name << "' is not a cue of the set";
  }
}

TEST(Cues, TheDefaultCueIsAShortValidBeep) {
  std::string error;
  auto pcm = sound::parse_wave(sound::default_cue(), error);
  ASSERT_TRUE(pcm.has_value()) << "the default cue is unreadable: " << error;
  // At 44100 samples a second the limits are about 23 milliseconds and half a second.
  EXPECT_GT(pcm->samples.size(), 1000u) << "the default beep is too short to hear";
  EXPECT_LT(pcm->samples.size(), 44100u / 2) << "the default beep should be short";
  EXPECT_EQ(pcm->samples.front(), sound::kCueSilence) << "the default beep must start at silence";
  EXPECT_EQ(pcm->samples.back(), sound::kCueSilence) << "the default beep must end at silence";
}

TEST(Cues, RequestsPlayTheNamedCueOrTheDefaultBeep) {
  std::string error;
  auto beep = sound::parse_wave(sound::default_cue(), error);
  ASSERT_TRUE(beep.has_value()) << error;
  struct Case {
    const char* name;
    std::span<const uint8_t> want;
  };
  // Drops the header but keeps a pad byte, which first() in the cases then cuts off: R_1 and R_21
  // have odd lengths and lose one byte, R_13 is even and loses none.
  auto own = [](const char* name) { return sound::find_cue(name).subspan(44); };
  const Case cases[] = {
      {"R_1", own("R_1").first(12385)},
      {"R_13", own("R_13").first(1130858)},
      {"R_21", own("R_21").first(36065)},
      {"R_22", beep->samples},
      {"", beep->samples},
  };
  for (const Case& c : cases) {
    std::span<const uint8_t> got = sound::cue_samples(c.name);
    // The same address means that the request plays the program's stored samples, and that an
    // unknown or empty name plays those of the beep itself.
    EXPECT_EQ(got.data(), c.want.data()) << "'" << c.name << "' plays the wrong samples";
    EXPECT_EQ(got.size(), c.want.size()) << "'" << c.name << "' plays the wrong length";
  }
}

// Counts the crossings of the zero line in [from, to) seconds: twice the pitch, near enough,
// for a single ringing note.
int crossings(std::span<const uint8_t> s, double from, double to) {
  int count = 0;
  int last = 0;
  for (size_t i = static_cast<size_t>(from * 44100); i < static_cast<size_t>(to * 44100); ++i) {
    int sign = s[i] > 128 ? 1 : s[i] < 128 ? -1 : 0;
    if (sign != 0 && last != 0 && sign != last) {
      ++count;
    }
    // A sample of exactly 128 has no side and leaves `last` alone, so 130, 128, 126 counts once
    // and 130, 128, 130 not at all.
    if (sign != 0) {
      last = sign;
    }
  }
  return count;
}

TEST(Cues, BetChimesRiseFromSlotOneToSlotEight) {
  const char* const chimes[] = {"R_2", "R_3", "R_4", "R_5", "R_6", "R_7", "R_8", "R_9"};
  int previous = 0;
  for (const char* name : chimes) {
    // The shortest chime, R_9, lasts about 0.7 seconds, so the window fits in all eight. Over 0.3
    // seconds one crossing more stands for a pitch about 1.7 Hz higher.
    int count = crossings(sound::cue_samples(name), 0.1, 0.4);
    EXPECT_GT(count, previous) << name << " is not higher than the chime of the slot before";
    previous = count;
  }
}

TEST(Cues, PayoutJinglesAreDifferentTunes) {
  const char* const jingles[] = {"R_11", "R_12", "R_13", "R_14", "R_15", "R_16", "R_17", "R_18"};
  // Compare the first ten seconds of every pair: no two jingles may share their music.
  const size_t span = 10 * 44100;
  for (size_t a = 0; a < std::size(jingles); ++a) {
    // Starting after `a` compares each of the 28 pairs once and no jingle with itself.
    for (size_t b = a + 1; b < std::size(jingles); ++b) {
      // first() needs 441000 samples; the shortest jingle, R_17, has 557671.
      auto x = sound::cue_samples(jingles[a]).first(span);
      auto y = sound::cue_samples(jingles[b]).first(span);
      size_t same = 0;
      for (size_t i = 0; i < span; ++i) {
        same += x[i] == y[i] ? 1 : 0;
      }
      // Different tunes can still have equal samples here and there, so up to a quarter, 110250
      // samples, is let pass.
      EXPECT_LT(same, span / 4) << jingles[a] << " and " << jingles[b] << " sound alike";
    }
  }
}

TEST(Cues, TheReaderRefusesEveryOtherShape) {
  std::span<const uint8_t> r1 = sound::find_cue("R_1");  // 12385 samples: odd, so it has a pad byte
  ASSERT_EQ(r1.size(), 44u + 12385 + 1) << "R_1 is needed as the model of a good file";
  const std::vector<uint8_t> good(r1.begin(), r1.end());
  auto set32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
  };
  auto set16 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  // Cases that change the file's length call this afterwards, so that the RIFF size is right again
  // and the refusal comes from the check on the data's end.
  auto fix_riff = [&](std::vector<uint8_t>& b) {
    set32(b, 4, static_cast<uint32_t>(b.size() - 8));
  };
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> spoil;
    const char* reason;  // a piece of the expected error message
  };
  // The size 0xFFFFFFFF is odd; with its pad byte and the 44 header bytes it would come to just 44
  // in 32-bit arithmetic and seem to fit in the file.
  const Case cases[] = {
      {"too short for a header", [](auto& b) { b.resize(40); }, "shorter than a WAVE header"},
      {"not RIFF", [](auto& b) { b[0] = 'X'; }, "not a RIFF WAVE"},
      {"not WAVE", [](auto& b) { b[8] = 'A'; }, "not a RIFF WAVE"},
      {"RIFF size wrong", [&](auto& b) { set32(b, 4, 99); }, "RIFF size"},
      {"fmt chunk of 18 bytes", [&](auto& b) { set32(b, 16, 18); }, "16-byte"},
      {"first chunk not fmt", [](auto& b) { b[12] = 'F'; }, "16-byte"},
      {"not PCM", [&](auto& b) { set16(b, 20, 3); }, "format tag"},
      {"stereo", [&](auto& b) { set16(b, 22, 2); }, "channels"},
      {"22050 a second", [&](auto& b) { set32(b, 24, 22050); }, "samples per second"},
      {"wrong byte rate", [&](auto& b) { set32(b, 28, 88200); }, "bytes per second"},
      {"block alignment 2", [&](auto& b) { set16(b, 32, 2); }, "block alignment"},
      {"16 bits", [&](auto& b) { set16(b, 34, 16); }, "bits per sample"},
      {"second chunk not data", [](auto& b) { b[36] = 'D'; }, "not \"data\""},
      {"no pad byte",
       [&](auto& b) {
         // The "data" size still says 12385, an odd number, so the reader must miss the byte that
         // should follow.
         b.pop_back();
         fix_riff(b);
       },
       "does not end the file"},
      {"a chunk after the data",
       [&](auto& b) {
         const char extra[] = "LISTxxxx";
         // The count of 8 leaves out the string's terminating zero.
         b.insert(b.end(), extra, extra + 8);
         fix_riff(b);
       },
       "does not end the file"},
      {"a data size that would wrap round", [&](auto& b) { set32(b, 40, 0xFFFFFFFF); },
       "does not end the file"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that one fault never hides behind another.
    std::vector<uint8_t> bad = good;
    c.spoil(bad);
    std::string error;
    EXPECT_FALSE(sound::parse_wave(bad, error).has_value())
        << "a file with " << c.what << " was taken";
    // Being refused is not enough: the message must name the spoiled field, or a case could pass
    // because some other check turned the file down.
    EXPECT_NE(error.find(c.reason), std::string::npos)
        << c.what << ": the error should say so, but says \"" << error << "\"";
  }
}

}  // namespace
