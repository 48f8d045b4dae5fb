// The desktop's audio: fill() runs on SDL's own audio thread, which sleeps through silence.
#include "sound/sound.h"

namespace sound {

bool audio_thread_may_wait() {
  return true;
}
void rest_audio_output() {}
void wake_audio_output() {}

}  // namespace sound
