// The browser's loop: a page must never block, so the game's step runs from callbacks. Each
// step is followed by a timeout for the deadline it returns; an input event wakes a step at once.
// Between the two the main thread is idle.
#include "board/loop.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <cstdio>
#include <iterator>
#include <string>

#include "board/sdl_input.h"
#include "input/raw_event.h"

namespace board {
namespace {

// setTimeout keeps whole milliseconds and may come late, behind the browser's own drawing of the
// frame before (a few milliseconds on a phone's CPU, where a lamp run's fastest ticks come every
// 10 ms), so the timeout is set this much early and the rest is waited out on the clock: at 4 ms
// rather than 2, ticks on a CPU slowed 4x came 0.7 to 1.4 ms late on average rather than 1.2 to
// 1.5, for about 1 % more of the main thread's time.
constexpr int64_t kEarlyUs = 4000;

Game* game = nullptr;
long timeout_id = 0;             // the pending emscripten timeout, 0 when none
int64_t deadline = 0;            // what the pending timeout or the posted wake is for
bool wake_posted = false;        // a step is already on its way through the message channel
bool wake_for_deadline = false;  // ... and the deadline is less than kEarlyUs away

void run_step();

// A message to ourselves: runs as soon as the page's current task has ended, without the
// clamping that nested zero-length timeouts get.
// clang-format off
EM_JS(void, post_wake, (), {
  if (!Module.fmWake) {
    Module.fmWake = new MessageChannel();
    Module.fmWake.port1.onmessage = function() { _fm_browser_wake(); };
  }
  Module.fmWake.port2.postMessage(0);
});
// clang-format on

void wait_out(int64_t until_us) {
  while (loop_now_us() < until_us) {
  }
}

void on_timeout(void*) {
  timeout_id = 0;
  wait_out(deadline);
  run_step();
}

void post_wake_once() {
  if (!wake_posted) {
    wake_posted = true;
    post_wake();
  }
}

void schedule(std::optional<int64_t> wake) {
  wake_for_deadline = false;
  if (timeout_id != 0) {
    emscripten_clear_timeout(timeout_id);
    timeout_id = 0;
  }
  if (!wake) {
    return;  // only an input event brings the next step
  }
  deadline = *wake;
  const int64_t early = *wake - loop_now_us() - kEarlyUs;
  if (early <= 0) {
    wake_for_deadline = true;
    post_wake_once();
    return;
  }
  timeout_id = emscripten_set_timeout(on_timeout, double(early) / 1000.0, nullptr);
}

void run_step() {
  if (game == nullptr) {
    return;
  }
  schedule(game->step());
  if (!game->running()) {
    schedule(std::nullopt);
  }
}

// Called inside SDL's own DOM event handlers as each event is queued, before its step.
int SDLCALL on_event(void*, SDL_Event* e) {
  // SDL queues a marker of its own on every poll; it is no input.
  if (e->type == SDL_POLLSENTINEL) {
    return 1;
  }
  // The browser lets the sound start with the first press of a button, a key or a finger on
  // the page (the page's audio context resumes on it); from that press on, cues are played.
  input::RawEvent raw;
  if (to_raw_event(*e, raw) &&
      (raw.kind == input::EventKind::key_down || raw.kind == input::EventKind::touch_down ||
       raw.kind == input::EventKind::mouse_down)) {
    game->hold_sound(false);
  }
  wake_for_deadline = false;  // an event is stepped at once
  post_wake_once();
  return 1;
}

// `?record` in the page's address records the session into the page's own memory; the link
// beside the board (index.html) hands it to the player as a file.
constexpr const char* kSessionFile = "/fruit-machine.session";

// clang-format off
EM_JS(int, page_asks_to_record, (), {
  return new URLSearchParams(location.search).has('record') ? 1 : 0;
});

EM_JS(void, offer_session, (const char* text), {
  var url = URL.createObjectURL(new Blob([UTF8ToString(text)], { type: 'text/plain' }));
  var a = document.createElement('a');
  a.href = url;
  a.download = 'fruit-machine.session';
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
});
// clang-format on

}  // namespace

// The page's wheel reports (input/browser/input.js): the vertical amount, positive towards the
// player, in the units of `mode` (WheelEvent.deltaMode).
// The report goes in as it came, and the hands count it into notches (input::WheelNotches), so
// that a recorded session holds what the browser reported and its replay counts the same.
extern "C" EMSCRIPTEN_KEEPALIVE void fm_browser_wheel(double delta_y, int mode) {
  input::RawEvent e;
  e.kind = input::EventKind::wheel;
  e.unit = mode == 1   ? input::WheelUnit::line
           : mode == 2 ? input::WheelUnit::page
                       : input::WheelUnit::pixel;
  e.wheel = delta_y;
  push_page_input(e);
}

// The page's touches: `kind` 1 down, 2 move, 3 up, 4 cancelled, of `finger` (numbered by the
// page from 0), at board pixel (x, y) and CSS pixel height `css_y`.
extern "C" EMSCRIPTEN_KEEPALIVE void fm_browser_touch(int kind, int finger, int x, int y,
                                                      double css_y) {
  static constexpr input::EventKind kKinds[] = {
      input::EventKind::touch_down, input::EventKind::touch_move, input::EventKind::touch_up,
      input::EventKind::touch_cancel};
  if (kind >= 1 && kind <= 4) {
    input::RawEvent e;
    e.kind = kKinds[kind - 1];
    e.finger = finger;
    e.x = x;
    e.y = y;
    e.css_y = css_y;
    push_page_input(e);
  }
}

// The page's keys (input/browser/input.js): `key` the character typed or a key of input's own
// (input/raw_event.h), `scancode` the top row's digit keys' place (kScanTopRow1 ...) or 0, `shift`
// and `repeat` 0 or 1.
extern "C" EMSCRIPTEN_KEEPALIVE void fm_browser_key(int key, int scancode, int shift, int repeat) {
  input::RawEvent e;
  e.kind = input::EventKind::key_down;
  e.key = key;
  e.scancode = scancode;
  e.mods = shift != 0 ? input::kModShift : 0;
  e.repeat = repeat != 0;
  push_page_input(e);
}

// The page's mouse: `kind` 5 move, 6 press, 7 release at board pixel (x, y); `button` is the
// DOM's (0 left, 1 middle, 2 right, others none of the board's), `clicks` the press's place in a
// series of clicks (MouseEvent.detail).
extern "C" EMSCRIPTEN_KEEPALIVE void fm_browser_mouse(int kind, int x, int y, int button,
                                                      int clicks) {
  static constexpr int kButtons[] = {input::kButtonLeft, input::kButtonMiddle, input::kButtonRight};
  static constexpr input::EventKind kKinds[] = {
      input::EventKind::mouse_move, input::EventKind::mouse_down, input::EventKind::mouse_up};
  if (kind >= 5 && kind <= 7) {
    input::RawEvent e;
    e.kind = kKinds[kind - 5];
    e.x = x;
    e.y = y;
    e.button = button >= 0 && button <= 2 ? kButtons[button] : input::kButtonRight + 1;
    e.clicks = clicks;
    push_page_input(e);
  }
}

// The session recorded so far, as a file the browser saves (the page's "download" link).
extern "C" EMSCRIPTEN_KEEPALIVE void fm_browser_download_session() {
  std::FILE* in = std::fopen(kSessionFile, "rb");
  if (in == nullptr) {
    return;
  }
  std::string text;
  char chunk[1 << 14];
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;) {
    text.append(chunk, got);
  }
  std::fclose(in);
  if (!text.empty()) {
    offer_session(text.c_str());
  }
}

extern "C" EMSCRIPTEN_KEEPALIVE void fm_browser_wake() {
  wake_posted = false;
  if (wake_for_deadline) {
    wait_out(deadline);
  }
  run_step();
}

int run_game(const std::string&, const std::string&) {
  static Game the_game;  // lives as long as the page
  game = &the_game;
  the_game.hold_sound(true);
  if (page_asks_to_record() != 0) {
    the_game.record_to(kSessionFile);
  }
  // The keys, the mouse, touches and the wheel come through input.js, which reads and counts
  // them its own way: SDL leaves them alone.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (!the_game.start()) {
    return 1;
  }
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  SDL_EventState(SDL_MOUSEBUTTONDOWN, SDL_IGNORE);
  SDL_EventState(SDL_MOUSEBUTTONUP, SDL_IGNORE);
  SDL_EventState(SDL_MOUSEWHEEL, SDL_IGNORE);
  SDL_EventState(SDL_KEYDOWN, SDL_IGNORE);
  SDL_EventState(SDL_KEYUP, SDL_IGNORE);
  SDL_EventState(SDL_FINGERDOWN, SDL_IGNORE);
  SDL_EventState(SDL_FINGERMOTION, SDL_IGNORE);
  SDL_EventState(SDL_FINGERUP, SDL_IGNORE);
  SDL_AddEventWatch(on_event, nullptr);
  run_step();
  // main returns; the runtime stays for the callbacks.
  return 0;
}

}  // namespace board
