// Waiting for the next SDL event for at most some milliseconds, to the millisecond: the loop's
// wait for a timer deadline. board/event_wait_posix.cpp and board/event_wait_windows.cpp.
#pragma once

#include <SDL.h>

namespace board {

// Waits up to `ms` milliseconds (> 0) for an event; true with it in `e`, false when the time ran
// out first.
bool wait_event_ms(SDL_Event& e, int ms);

}  // namespace board
