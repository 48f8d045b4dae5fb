// POSIX: SDL's own timed wait keeps to the millisecond.
#include "board/event_wait.h"

namespace board {

bool wait_event_ms(SDL_Event& e, int ms) {
  return SDL_WaitEventTimeout(&e, ms) == 1;
}

}  // namespace board
