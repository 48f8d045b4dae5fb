// Sound cues requested by name, and the SDL audio device that plays them.
#pragma once

#include <cstdint>
#include <string_view>

#include "board/cue_voice.h"

namespace board {

// Where play_cue requests go. Returns at once; never reports a failure.
class CueSink {
 public:
  virtual ~CueSink() = default;
  virtual void play(std::string_view name) = 0;
};

// Plays the built-in cues on the default audio device, one at a time. Without a usable device
// it says so once on stderr and every play does nothing; the game goes on silently.
class SdlSound : public CueSink {
 public:
  SdlSound();
  ~SdlSound() override;
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  // Cuts off the cue sounding and starts `name` (or the default beep for an unknown name) from
  // its beginning.
  void play(std::string_view name) override;

  bool has_device() const { return device_ != 0; }

 private:
  uint32_t device_ = 0;  // SDL_AudioDeviceID; 0 when there is none
  bool audio_up_ = false;
  CueVoice voice_;
};

}  // namespace board
