// POSIX: nanosleep is exact to some tens of microseconds.
#include "board/timer_wait.h"

#include <chrono>
#include <thread>

namespace board {

void wait_us(int64_t us) {
  if (us > 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(us));
  }
}

}  // namespace board
