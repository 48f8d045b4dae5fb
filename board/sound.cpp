// SDL audio for the cues: a callback that copies the current cue, and requests that swap it.
#include "board/sound.h"

#include <SDL.h>

#include <cstdio>

#include "board/cues.h"

#if defined(FM_HAVE_ALSA)
#include <alsa/asoundlib.h>
#endif

namespace board {
namespace {

#if defined(FM_HAVE_ALSA)
// ALSA reports each device it fails to open on stderr in lines of its own; without a sound card
// the player would get a screenful. We say it once, in our words.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}
#endif

// Called on SDL's audio thread with the device lock held.
void SDLCALL fill_audio(void* userdata, Uint8* stream, int len) {
  auto* voice = static_cast<CueVoice*>(userdata);
  voice->fill(std::span<uint8_t>(stream, static_cast<size_t>(len)));
}

}  // namespace

SdlSound::SdlSound() {
#if defined(FM_HAVE_ALSA)
  snd_lib_error_set_handler(quiet_alsa);
#endif
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "fruit-machine: no sound: %s\n", SDL_GetError());
    return;
  }
  audio_up_ = true;
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(kCueRate);
  want.format = AUDIO_U8;
  want.channels = 1;
  // About 23 ms a buffer: short enough that a tick sounds with its lamp, long enough that the
  // audio thread's wake-ups cost a quiet game next to nothing.
  want.samples = 1024;
  want.callback = fill_audio;
  want.userdata = &voice_;
  // No allowed changes: SDL converts from the cues' own format to whatever the device takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device_ == 0) {
    std::fprintf(stderr, "fruit-machine: no sound: %s\n", SDL_GetError());
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

SdlSound::~SdlSound() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
  }
  if (audio_up_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlSound::play(std::string_view name) {
  if (device_ == 0) {
    return;
  }
  std::span<const uint8_t> samples = cue_samples(name);
  SDL_LockAudioDevice(device_);
  voice_.start(samples);
  SDL_UnlockAudioDevice(device_);
}

}  // namespace board
