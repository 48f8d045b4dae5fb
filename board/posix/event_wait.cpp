// POSIX: SDL's own timed wait keeps to the millisecond.
#include "board/event_wait.h"

#include <SDL.h>

namespace board {

void wait_event_ms(int ms) {
  SDL_WaitEventTimeout(nullptr, ms);
}

}  // namespace board
