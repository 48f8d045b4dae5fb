// The browser's loop: a page must never block, so the game's step runs from callbacks. Each
// step is followed by a timeout for the deadline it returns; an input event wakes a step at once.
// Between the two the main thread is idle.
#include "board/loop.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>

namespace board {
namespace {

// setTimeout keeps whole milliseconds and may come a little late, so the timeout is set this
// much early and the rest is waited out on the clock.
constexpr int64_t kEarlyUs = 2000;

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
  // The browser lets the sound start with the first press of any button on the page (SDL's
  // audio resumes on it); from that press on, cues are played.
  if (e->type == SDL_MOUSEBUTTONDOWN) {
    game->hold_sound(false);
  }
  wake_for_deadline = false;  // an event is stepped at once
  post_wake_once();
  return 1;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void fm_browser_wake() {
  wake_posted = false;
  if (wake_for_deadline) {
    wait_out(deadline);
  }
  run_step();
}

int run_game() {
  static Game the_game;  // lives as long as the page
  game = &the_game;
  the_game.hold_sound(true);
  if (!the_game.start()) {
    return 1;
  }
  // Browsers and systems report one wheel notch as very different amounts.
  game->set_wheel_count(PointerTranslator::WheelCount::kNotchPerReport);
  SDL_AddEventWatch(on_event, nullptr);
  run_step();
  // main returns; the runtime stays for the callbacks.
  return 0;
}

}  // namespace board
