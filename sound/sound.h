// Sound cues requested by name, the target's player of them, and the SDL audio device that plays
// them on the desktop.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "sound/cue_voice.h"

namespace sound {

// Where play_cue requests go. Returns at once; never reports a failure.
class CueSink {
 public:
  virtual ~CueSink() = default;
  virtual void play(std::string_view name) = 0;
};

// What the program opens once its window is up: a sink that plays cues one at a time, with a
// word for the trace when a cue starts sounding.
class CuePlayer : public CueSink {
 public:
  // Called when a requested cue's first samples go out, with its name and the microseconds from
  // its request: for the trace. (On the desktop, on the audio thread.)
  std::function<void(const std::string& name, int64_t latency_us)> on_first_sample;

  // SDL's word that output device `which` has stopped (unplugged, or its writes fail); a player
  // that is not SDL's has no device to lose.
  virtual void device_removed(uint32_t /*which*/) {}
};

// This target's player: SdlSound on the desktop (sound/desktop/sound.cpp), the page's own Web
// Audio in the browser (sound/browser/sound.cpp).
std::unique_ptr<CuePlayer> open_cue_player();

// Plays the built-in cues on the default audio device, one at a time. Without a usable device
// it says so once on stderr and every play does nothing; the game goes on silently.
//
// Buffers are short (256 samples, 5.8 ms), so that a cue starts sounding within that time of
// its request, before the next request, 10 ms later at the fastest, can cut it off. After a
// second of silence the audio thread sleeps until the next request, which wakes it at once: a
// quiet game wakes nothing.
class SdlSound : public CuePlayer {
 public:
  SdlSound();
  ~SdlSound() override;
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  // Cuts off the cue sounding and starts `name` (or the default beep for an unknown name) from
  // its beginning.
  void play(std::string_view name) override;

  bool has_device() const { return device_ != 0; }

  // For our device: says once that sound stopped and closes it; the game goes on silently.
  void device_removed(uint32_t which) override;

  // Fills one buffer; the audio thread's work.
  void fill(uint8_t* out, int len);

 private:
  void close_device();

  uint32_t device_ = 0;  // SDL_AudioDeviceID; 0 when there is none
  bool audio_up_ = false;

  // Shared with the audio thread; our own lock, not SDL's device lock, which the audio thread
  // holds while it sleeps in fill().
  std::mutex mutex_;
  std::condition_variable wake_;
  CueVoice voice_;
  uint64_t silent_samples_ = 0;  // since the last cue ended
  bool closing_ = false;
  bool fresh_ = false;  // a request whose first samples have not gone out yet
  std::string fresh_name_;
  int64_t fresh_at_us_ = 0;
};

}  // namespace sound
