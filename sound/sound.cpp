// SDL audio for the cues: a callback that copies the current cue, and requests that swap it.
#include "sound/sound.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>

#include "sound/cues.h"
#include "sound/device_log.h"

namespace sound {
namespace {

// Samples a buffer: about 5.8 ms, within the 6 ms in which a request must start sounding.
constexpr Uint16 kBufferSamples = 256;
// The audio thread sleeps once this much silence has gone out: one second.
constexpr uint64_t kSleepAfterSilentSamples = kCueRate;

int64_t now_us() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Called on SDL's audio thread with the device lock held.
void SDLCALL fill_audio(void* userdata, Uint8* stream, int len) {
  static_cast<SdlSound*>(userdata)->fill(stream, len);
}

}  // namespace

SdlSound::SdlSound() {
  quiet_device_log();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "fruit-machine: no sound: %s\n", SDL_GetError());
    return;
  }
  audio_up_ = true;
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(kCueRate);
  want.format = AUDIO_U8;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = fill_audio;
  want.userdata = this;
  // No allowed changes: SDL converts from the cues' own format to whatever the device takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device_ == 0) {
    std::fprintf(stderr, "fruit-machine: no sound: %s\n", SDL_GetError());
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

SdlSound::~SdlSound() {
  close_device();
  if (audio_up_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlSound::close_device() {
  if (device_ != 0) {
    // A sleeping audio thread holds SDL's device lock, which closing takes: wake it first.
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closing_ = true;
    }
    wake_.notify_one();
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
}

void SdlSound::device_removed(uint32_t which) {
  if (device_ == 0 || which != device_) {
    return;
  }
  std::fprintf(stderr,
               "fruit-machine: sound stopped: the audio device failed or went away; the "
               "game goes on without sound\n");
  close_device();
}

void SdlSound::play(std::string_view name) {
  if (device_ == 0) {
    return;
  }
  std::span<const uint8_t> samples = cue_samples(name);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    voice_.start(samples);
    silent_samples_ = 0;
    if (on_first_sample) {
      fresh_ = true;
      fresh_name_.assign(name);
      fresh_at_us_ = now_us();
    }
  }
  wake_.notify_one();
}

void SdlSound::fill(uint8_t* out, int len) {
  std::unique_lock<std::mutex> lock(mutex_);
  // After a second of silence, sleep until a cue is requested: no wake-ups while the game is
  // quiet. The device has nothing left to play meanwhile, which is just more silence.
  const auto awake = [this] {
    return closing_ || voice_.sounding() || silent_samples_ < kSleepAfterSilentSamples;
  };
  wake_.wait(lock, awake);
  const bool was_sounding = voice_.sounding();
  const size_t before = voice_.position();
  voice_.fill(std::span<uint8_t>(out, static_cast<size_t>(len)));
  const size_t played = voice_.position() - before;
  silent_samples_ =
      was_sounding && voice_.sounding() ? 0 : silent_samples_ + (size_t(len) - played);
  if (fresh_ && played > 0) {
    fresh_ = false;
    on_first_sample(fresh_name_, now_us() - fresh_at_us_);
  }
}

}  // namespace sound
