// The page's player: the browser's own Web Audio, not SDL's (whose ScriptProcessorNode mixes on
// the page's one thread and is deprecated). Each made cue is an AudioBuffer
// (sound/browser/cue_table.cpp); a request starts it in an AudioBufferSourceNode and stops the
// one sounding. The audio context is made on the player's first press, as browsers require;
// after a second of silence it is suspended, so a quiet page runs no audio, and the next request
// resumes it.
#include "sound/sound.h"

#include <emscripten.h>

#include <cmath>
#include <optional>
#include <string>

#include "sound/cue_table.h"
#include "sound/cues.h"

namespace sound {
namespace {

// clang-format off
// The audio context is made on the player's first press of a button, a key or a finger on the
// page: a browser lets none sound before one, and making it holds the page's thread (a quarter
// of a second in a browser whose audio has not started yet), which at start-up would hold back
// the first frame. Until then every cue is silent, as it would be in a context that cannot start.
EM_JS(void, open_page_audio, (), {
  var Ctx = window.AudioContext || window.webkitAudioContext;
  if (!Ctx) return;
  var a = Module['fmAudio'] = { ctx: null, source: null, rest: 0, landing: null };
  // After a second of silence the context rests until the next request.
  a.restSoon = function () {
    clearTimeout(a.rest);
    a.rest = setTimeout(function () {
      if (!a.source && a.ctx.state === 'running') a.ctx.suspend();
    }, 1000);
  };
  // A finger's first touch makes the context, but only its lifting lets it start: the
  // listeners stay until it runs.
  var kinds = ['keydown', 'mousedown', 'pointerdown', 'touchend'];
  function started() {
    kinds.forEach(function (k) { window.removeEventListener(k, press, true); });
  }
  function press() {
    if (!a.ctx) {
      try {
        a.ctx = new Ctx();
      } catch (e) {
        started();
        console.warn('fruit-machine: no sound: ' + (e && e.message ? e.message : e));
        return;
      }
    }
    a.restSoon();  // a press that asks for no cue leaves the context resting a second later
    if (a.ctx.state === 'running') return started();
    a.ctx.resume().then(started, function () {});
  }
  kinds.forEach(function (k) { window.addEventListener(k, press, true); });
});

// Stops the cue sounding and starts buffer `index` (none for -1, or one not made yet: silence).
// With `timed`, calls fm_cue_sounded with the microseconds from this request to the moment the
// cue's first sample leaves for the speakers, by the context's output timestamp: looked at every
// 20 ms, and once more as the next request cuts the cue off (a lamp run's fastest ticks come
// every 10 ms, and a look every few milliseconds would crowd them).
EM_JS(void, start_page_cue, (int index, int timed), {
  var a = Module['fmAudio'];
  if (!a || !a.ctx) return;  // before the first press: silence
  var asked = performance.now();
  if (a.landing) a.landing();
  if (a.source) {
    a.source.onended = null;
    a.source.stop();
    a.source.disconnect();
    a.source = null;
  }
  clearTimeout(a.rest);
  var buffer = Module['fmCueBuffers'] && Module['fmCueBuffers'][index];
  if (!buffer) {
    a.restSoon();
    return;
  }
  if (a.ctx.state === 'suspended') a.ctx.resume();
  var source = a.ctx.createBufferSource();
  source.buffer = buffer;
  source.connect(a.ctx.destination);
  source.onended = function () {
    if (a.source === source) {
      a.source = null;
      source.disconnect();
      a.restSoon();
    }
  };
  var at = a.ctx.currentTime;  // the node starts with the first quantum rendered after this
  source.start();
  a.source = source;
  if (!timed) return;
  var look = 0;
  function sounded() {  // whether its first sample has left, said once when it has
    var t = a.ctx.getOutputTimestamp ? a.ctx.getOutputTimestamp() : {};
    if (a.ctx.state !== 'running' || !t.performanceTime || t.contextTime < at) return false;
    var out = t.performanceTime - (t.contextTime - at) * 1000;
    _fm_cue_sounded(Math.max(0, Math.round((out - asked) * 1000)));
    return true;
  }
  a.landing = function () {  // cut off: said if it had sounded, else nothing to say
    a.landing = null;
    clearTimeout(look);
    sounded();
  };
  (function lookAgain() {
    if (a.source !== source || sounded()) a.landing = null;  // over, or said
    else look = setTimeout(lookAgain, 20);
  })();
});
// clang-format on

class PageSound : public CuePlayer {
 public:
  PageSound() {
    open_page_audio();
    open_player = this;
  }
  ~PageSound() override { open_player = nullptr; }
  PageSound(const PageSound&) = delete;
  PageSound& operator=(const PageSound&) = delete;

  // Cuts off the cue sounding and starts `name` (or the default beep for an unknown name); while
  // that cue has not been made, silence.
  void play(std::string_view name) override {
    const std::optional<size_t> which = cue_to_play(name);
    // The cue cut off may still be said to have sounded, under its own name.
    start_page_cue(which ? int(*which) : -1, on_first_sample ? 1 : 0);
    last_name_.assign(name);
  }

  // The page's word that the cue last requested has started sounding.
  void sounded(double latency_us) const {
    if (on_first_sample) {
      on_first_sample(last_name_, static_cast<int64_t>(std::llround(latency_us)));
    }
  }

  // The one player the page's audio reports to.
  static inline PageSound* open_player = nullptr;

 private:
  std::string last_name_;
};

}  // namespace

std::unique_ptr<CuePlayer> open_cue_player() {
  return std::make_unique<PageSound>();
}

}  // namespace sound

// Called by start_page_cue once the cue last requested reaches the output.
extern "C" EMSCRIPTEN_KEEPALIVE void fm_cue_sounded(double latency_us) {
  if (sound::PageSound::open_player != nullptr) {
    sound::PageSound::open_player->sounded(latency_us);
  }
}
