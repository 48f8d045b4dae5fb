// Windows: SDL's timed wait sleeps on a window-message timer (SetTimer), which fires no sooner
// than 10 ms and then on the system tick, so a lamp run's ticks would come up to 15 ms late.
// MsgWaitForMultipleObjectsEx wakes for the first message or at the timeout, to the 1 ms timer
// resolution SDL asks for at start-up.
#include "board/event_wait.h"

#include <SDL.h>
#include <windows.h>

namespace board {

void wait_event_ms(int ms) {
  if (SDL_PollEvent(nullptr) == 1) {  // pumps the messages, leaves any event in the queue
    return;
  }
  MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(ms), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

}  // namespace board
