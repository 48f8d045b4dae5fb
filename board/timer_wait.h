// A short wait of the loop thread, as exact as the platform allows: the last part of the wait
// for a timer deadline. board/posix/timer_wait.cpp and board/windows/timer_wait.cpp.
#pragma once

#include <cstdint>

namespace board {

// Blocks the calling thread for about `us` microseconds (nothing when `us` <= 0).
void wait_us(int64_t us);

}  // namespace board
