// Windows: SDL's timed wait sleeps on a window-message timer (SetTimer), which fires no sooner
// than 10 ms and then on the system tick, so a lamp run's ticks would come up to 15 ms late.
// MsgWaitForMultipleObjectsEx wakes for the first message or at the timeout, to the 1 ms timer
// resolution SDL asks for at start-up.
#include <windows.h>

#include "board/event_wait.h"

namespace board {

bool wait_event_ms(SDL_Event& e, int ms) {
  if (SDL_PollEvent(&e) == 1) {
    return true;
  }
  MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(ms), QS_ALLINPUT,
                              MWMO_INPUTAVAILABLE);
  return SDL_PollEvent(&e) == 1;
}

}  // namespace board
