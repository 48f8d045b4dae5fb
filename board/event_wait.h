// Waiting for the next SDL event for at most some milliseconds, to the millisecond: the loop's
// wait for a timer deadline. board/posix/event_wait.cpp and board/windows/event_wait.cpp.
#pragma once

namespace board {

// Returns when an event waits (left in the queue) or after `ms` milliseconds (> 0), whichever
// comes first.
void wait_event_ms(int ms);

}  // namespace board
