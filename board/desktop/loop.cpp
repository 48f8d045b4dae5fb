// The desktop's loop: the game's step, called again whenever an event arrives or the deadline
// the step returned comes; between the two the thread blocks, so an idle game uses no CPU.
#include "board/loop.h"

#include <SDL.h>

#include "board/wait.h"

namespace board {
namespace {

// Returns when an event waits or `wake` has come (without taking the event from the queue).
void wait_for(std::optional<int64_t> wake) {
  if (!wake) {
    SDL_WaitEvent(nullptr);
    return;
  }
  const int64_t wait = *wake - loop_now_us();
  if (wait >= 1000) {
    // Whole milliseconds, rounded down: the last part is slept precisely below, next time round.
    wait_event_ms(static_cast<int>(wait / 1000));
  } else if (wait > 0 && SDL_PollEvent(nullptr) == 0) {
    wait_us(wait);
  }
}

}  // namespace

int run_game(const std::string& record_path, const std::string& replay_path) {
  Game game;
  game.record_to(record_path);
  game.replay_from(replay_path);
  if (!game.start()) {
    return 1;
  }
  while (game.running()) {
    const std::optional<int64_t> wake = game.step();
    if (game.running()) {
      wait_for(wake);
    }
  }
  return game.failed() ? 1 : 0;
}

}  // namespace board
