// Tests of the sound player: the cue voice's cut-off rule, and SdlSound on SDL's disk and
// missing drivers.
#include "sound/sound.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "archive/paths.h"
#include "sound/cue_voice.h"
#include "sound/cues.h"
#include "tests/archive/test_files.h"

namespace {

// Steps for a voice: start one of two little cues, or take `n` samples from it.
struct Start {
  char cue;  // 'a' or 'b'
};
struct Take {
  size_t n;
};
using Step = std::variant<Start, Take>;

TEST(CueVoice, FollowsTheCutOffRule) {
  const std::vector<uint8_t> a = {10, 11, 12, 13, 14};
  const std::vector<uint8_t> b = {200, 201, 202};
  const uint8_t s = sound::kCueSilence;
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<uint8_t> heard;  // all the samples taken, in order
  };
  const Case cases[] = {
      {"silence before any request", {Take{4}}, {s, s, s, s}},
      {"a cue plays once to its end, then silence, and does not loop",
       {Start{'a'}, Take{7}, Take{3}},
       {10, 11, 12, 13, 14, s, s, s, s, s}},
      {"a new request cuts off the cue sounding",
       {Start{'a'}, Take{2}, Start{'b'}, Take{4}},
       {10, 11, 200, 201, 202, s}},
      {"the same cue again starts from its beginning",
       {Start{'a'}, Take{3}, Start{'a'}, Take{6}},
       {10, 11, 12, 10, 11, 12, 13, 14, s}},
      {"a request after the end plays the cue anew",
       {Start{'b'}, Take{5}, Start{'b'}, Take{2}},
       {200, 201, 202, s, s, 200, 201}},
      {"two requests between takes: only the last one sounds",
       {Start{'a'}, Start{'b'}, Take{3}},
       {200, 201, 202}},
      {"takes split anywhere join up",
       {Start{'a'}, Take{1}, Take{1}, Take{0}, Take{3}},
       {10, 11, 12, 13, 14}},
  };
  for (const Case& c : cases) {
    sound::CueVoice voice;
    std::vector<uint8_t> heard;
    for (const Step& step : c.steps) {
      if (auto* start = std::get_if<Start>(&step)) {
        voice.start(start->cue == 'a' ? std::span<const uint8_t>(a) : std::span<const uint8_t>(b));
      } else {
        std::vector<uint8_t> out(std::get<Take>(step).n, 0);
        voice.fill(out);
        heard.insert(heard.end(), out.begin(), out.end());
      }
    }
    EXPECT_EQ(heard, c.heard) << c.what;
  }
}

TEST(CueVoice, KnowsWhetherACueIsSounding) {
  const std::vector<uint8_t> a = {1, 2, 3};
  sound::CueVoice voice;
  EXPECT_FALSE(voice.sounding()) << "nothing sounds before the first request";
  voice.start(a);
  std::vector<uint8_t> out(2);
  voice.fill(out);
  EXPECT_TRUE(voice.sounding()) << "the cue has a sample left";
  EXPECT_EQ(voice.position(), 2u) << "two samples were played";
  voice.fill(out);
  EXPECT_FALSE(voice.sounding()) << "the cue has ended";
  EXPECT_EQ(voice.position(), 3u) << "the position stops at the end";
}

std::vector<uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

size_t find(const std::vector<uint8_t>& hay, std::span<const uint8_t> needle) {
  auto it = std::search(hay.begin(), hay.end(), needle.begin(), needle.end());
  return it == hay.end() ? std::string::npos : static_cast<size_t>(it - hay.begin());
}

// The capture must be: silence, then a beginning of `cut` (some of it, when `cut` is given), then
// the whole of `whole`, then silence to the end. Returns what is wrong, or "" when it is so.
std::string check_capture(const std::vector<uint8_t>& got, std::span<const uint8_t> cut,
                          std::span<const uint8_t> whole) {
  const size_t at = find(got, whole);
  if (at == std::string::npos) {
    return "the whole cue was never heard";
  }
  const size_t end = at + whole.size();
  for (size_t i = end; i < got.size(); ++i) {
    if (got[i] != sound::kCueSilence) {
      return "sound at " + std::to_string(i - end) + " samples after the cue's end (a loop?)";
    }
  }
  // Before it: silence up to some point j, then cut[0 .. at - j).
  const size_t first_sound =
      static_cast<size_t>(std::find_if(got.begin(), got.begin() + static_cast<long>(at),
                                       [](uint8_t v) { return v != sound::kCueSilence; }) -
                          got.begin());
  if (!cut.empty() && first_sound == at) {
    return "the cue cut off was not heard before the new one";
  }
  const size_t shortest_j = at > cut.size() ? at - cut.size() : 0;
  for (size_t j = shortest_j; j <= std::min(first_sound, at); ++j) {
    if (std::equal(got.begin() + static_cast<long>(j), got.begin() + static_cast<long>(at),
                   cut.begin())) {
      return "";
    }
  }
  return "what played before the cue is not the beginning of the cue it cut off";
}

// SDL's disk audio driver, writing to `capture`. SDL reads its settings through SDL_getenv, and
// SDL_setenv writes where that reads on every platform (Windows has no setenv).
void use_disk_audio(const std::filesystem::path& capture) {
  SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
  // SDL 2 names the disk driver's output file by SDL_DISKAUDIOFILE, in UTF-8.
  SDL_setenv("SDL_DISKAUDIOFILE", archive::utf8_name(capture).c_str(), 1);
}

class SdlSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    capture_ = std::filesystem::temp_directory_path() /
               ("fm_sound_test_" + std::to_string(archive::testing::process_id()) + ".raw");
    std::filesystem::remove(capture_);
  }
  void TearDown() override { std::filesystem::remove(capture_); }

  std::filesystem::path capture_;
};

TEST_F(SdlSoundTest, PlaysCuesOnTheDeviceWithTheCutOffRule) {
  std::string error;
  auto beep = sound::parse_wave(sound::default_cue(), error);
  ASSERT_TRUE(beep.has_value()) << error;
  struct Case {
    const char* what;
    const char* first;  // nullptr: a single request
    const char* second;
    std::span<const uint8_t> cut;  // the cue cut off, if any
    std::span<const uint8_t> whole;
  };
  const Case cases[] = {
      {"a cue plays once, whole, then silence", nullptr, "R_10", {}, sound::cue_samples("R_10")},
      {"an unknown name plays our default beep", nullptr, "R_99", {}, beep->samples},
      {"a new request cuts off the cue sounding", "R_2", "R_10", sound::cue_samples("R_2"),
       sound::cue_samples("R_10")},
      {"the same cue again starts from its beginning", "R_1", "R_1", sound::cue_samples("R_1"),
       sound::cue_samples("R_1")},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(capture_);
    use_disk_audio(capture_);
    {
      sound::SdlSound sound;
      ASSERT_TRUE(sound.has_device()) << "SDL's disk audio driver did not open";
      // The capture is read only once the device is closed: SDL on Windows keeps the file it
      // writes to itself until then. Its size can be asked at any time; the device writes one
      // buffer (kBuffer samples) at a time, in real time.
      auto written = [&] {
        std::error_code ec;
        const auto n = std::filesystem::file_size(capture_, ec);
        return ec ? size_t{0} : static_cast<size_t>(n);
      };
      constexpr size_t kBuffer = 1024;
      auto wait_for_bytes = [&](size_t n, std::chrono::seconds limit) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline && written() < n) {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
      };
      if (c.first != nullptr) {
        // Let the first cue be heard (two more buffers out after the request) before the
        // second request cuts it off.
        const size_t before = written();
        sound.play(c.first);
        wait_for_bytes(before + 2 * kBuffer, std::chrono::seconds(5));
      }
      // The disk driver writes in real time; wait until the cue and some silence are out.
      const size_t before = written();
      sound.play(c.second);
      wait_for_bytes(before + c.whole.size() + 4 * kBuffer, std::chrono::seconds(10));
    }
    const std::vector<uint8_t> got = read_file(capture_);
    EXPECT_EQ(check_capture(got, c.cut, c.whole), "") << c.what;
  }
}

// A run of requests in quick succession, as a lamp run makes them: every cue starts sounding
// from its first sample, in order, each cutting off the one before. Each request waits until
// the device has begun the one before it, so that the check does not depend on how busy the
// machine is; how soon a cue sounds after its request is a figure of bench/figures.sh.
TEST_F(SdlSoundTest, EveryCueOfARunStartsFromItsBeginning) {
  use_disk_audio(capture_);
  constexpr int kRequests = 12;
  constexpr size_t kHeard = 64;  // samples that show a cue began
  std::vector<uint8_t> got;
  // Declared before the player, so that they outlive its audio thread.
  std::mutex m;
  std::condition_variable started;
  int begun = 0;
  {
    sound::SdlSound sound;
    ASSERT_TRUE(sound.has_device()) << "SDL's disk audio driver did not open";
    sound.on_first_sample = [&](const std::string&, int64_t) {
      std::lock_guard lock(m);
      ++begun;
      started.notify_all();
    };
    for (int i = 0; i < kRequests; ++i) {
      sound.play(i % 2 == 0 ? "R_2" : "R_3");
      std::unique_lock lock(m);
      // Only a guard against a device that never plays: a minute is no measure of latency.
      ASSERT_TRUE(started.wait_for(lock, std::chrono::seconds(60), [&] { return begun > i; }))
          << "cue " << i + 1 << " of " << kRequests << " never began sounding";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  got = read_file(capture_);
  // Count the beginnings of R_2 and R_3 in the capture, in order.
  const std::span<const uint8_t> r2 = sound::cue_samples("R_2").first(kHeard);
  const std::span<const uint8_t> r3 = sound::cue_samples("R_3").first(kHeard);
  int heard = 0;
  size_t from = 0;
  for (int i = 0; i < kRequests; ++i) {
    const std::span<const uint8_t> want = i % 2 == 0 ? r2 : r3;
    auto it =
        std::search(got.begin() + static_cast<long>(from), got.end(), want.begin(), want.end());
    if (it == got.end()) {
      break;
    }
    ++heard;
    from = static_cast<size_t>(it - got.begin()) + 1;
  }
  EXPECT_EQ(heard, kRequests) << "only the first " << heard << " of " << kRequests
                              << " cues of a run were heard from their beginning, in order";
}

// After a second of silence the sound device does nothing at all (the disk driver writes no
// more), and the next cue still plays whole from its first sample.
TEST_F(SdlSoundTest, SilenceCostsNothingAndTheNextCueStillPlays) {
  use_disk_audio(capture_);
  const std::span<const uint8_t> r10 = sound::cue_samples("R_10");  // 0.18 s
  std::uintmax_t quiet = 0;
  {
    sound::SdlSound sound;
    ASSERT_TRUE(sound.has_device()) << "SDL's disk audio driver did not open";
    sound.play("R_10");
    std::this_thread::sleep_for(std::chrono::milliseconds(1700));
    quiet = std::filesystem::file_size(capture_);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(std::filesystem::file_size(capture_), quiet)
        << "the sound device still runs after more than a second of silence";
    sound.play("R_10");
    // The capture is read once the device is closed (SDL on Windows holds the file until
    // then); its size shows when the cue and a little more are out.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline &&
           std::filesystem::file_size(capture_) < quiet + r10.size() + 4096) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  const std::vector<uint8_t> got = read_file(capture_);
  ASSERT_GE(got.size(), quiet) << "the capture shrank";
  const std::vector<uint8_t> after(got.begin() + static_cast<long>(quiet), got.end());
  const size_t at = find(after, r10);
  ASSERT_NE(at, std::string::npos) << "the cue after the silence was not heard whole";
  EXPECT_TRUE(std::all_of(after.begin(), after.begin() + static_cast<long>(at), [](uint8_t v) {
    return v == sound::kCueSilence;
  })) << "only silence may come before the cue after the silence";
}

TEST_F(SdlSoundTest, WithoutADeviceTheGameGoesOnSilentlyAndSaysSoOnce) {
  SDL_setenv("SDL_AUDIODRIVER", "dummy-nonexistent", 1);
  testing::internal::CaptureStderr();
  {
    sound::SdlSound sound;
    EXPECT_FALSE(sound.has_device()) << "there is no such audio driver";
    for (const char* name : {"R_21", "R_1", "R_1", "R_11", "no-such-cue"}) {
      sound.play(name);
    }
  }
  const std::string said = testing::internal::GetCapturedStderr();
  const std::string prefix = "fruit-machine: no sound: ";
  const size_t at = said.find(prefix);
  ASSERT_NE(at, std::string::npos) << "the missing device must be reported; stderr: " << said;
  EXPECT_EQ(said.find(prefix, at + 1), std::string::npos) << "reported more than once: " << said;
  EXPECT_GT(said.size(), at + prefix.size() + 1) << "the report should give SDL's reason";
  EXPECT_EQ(said.back(), '\n') << "the report is one whole line";
}

}  // namespace
