// The browser's audio: SDL fills the page's audio from its one thread, which must never wait.
// After a second of silence the audio context is suspended, so a quiet page runs no audio
// callbacks; the next request resumes it (after the first press, which the browser requires).
#include "sound/sound.h"

#include <emscripten.h>

namespace sound {
namespace {

bool resting = false;

// clang-format off
EM_JS(void, set_audio_context_running, (int running), {
  var ctx = Module['SDL2'] && Module['SDL2'].audioContext;
  if (!ctx) return;
  if (running && ctx.state === 'suspended') {
    ctx.resume();
  } else if (!running && ctx.state === 'running') {
    ctx.suspend();
  }
});
// clang-format on

}  // namespace

bool audio_thread_may_wait() {
  return false;
}

void rest_audio_output() {
  if (!resting) {
    resting = true;
    set_audio_context_running(0);
  }
}

void wake_audio_output() {
  if (resting) {
    resting = false;
    set_audio_context_running(1);
  }
}

}  // namespace sound
