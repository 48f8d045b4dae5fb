// POSIX: SDL's own timed wait keeps to the millisecond.
//
// The short wait: nanosleep is exact to some tens of microseconds.
#include "board/wait.h"

#include <SDL.h>

#include <chrono>
#include <thread>

namespace board {

void wait_event_ms(int ms) {
  SDL_WaitEventTimeout(nullptr, ms);
}

void wait_us(int64_t us) {
  if (us > 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(us));
  }
}

}  // namespace board
