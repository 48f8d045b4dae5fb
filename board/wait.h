// The loop's waits for a timer deadline, to the millisecond and then as exact as the platform
// allows. board/posix/wait.cpp and board/windows/wait.cpp.
#pragma once

#include <cstdint>

namespace board {

// Returns when an event waits (left in the queue) or after `ms` milliseconds (> 0), whichever
// comes first.
void wait_event_ms(int ms);

// Blocks the calling thread for about `us` microseconds (nothing when `us` <= 0): the last part
// of a wait, shorter than a millisecond.
void wait_us(int64_t us);

}  // namespace board
