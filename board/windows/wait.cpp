// Windows: SDL's timed wait sleeps on a window-message timer (SetTimer), which fires no sooner
// than 10 ms and then on the system tick, so a lamp run's ticks would come up to 15 ms late.
// MsgWaitForMultipleObjectsEx wakes for the first message or at the timeout, to the 1 ms timer
// resolution SDL asks for at start-up.
//
// The short wait: Sleep counts in whole milliseconds of the system timer, so a wait of a few
// hundred microseconds can last a tick of 1 to 15.6 ms. A high-resolution waitable timer (Windows
// 10 1803 and later) waits to within a fraction of a millisecond; where the system lacks it, a
// plain waitable timer runs at the 1 ms timer resolution SDL asks for at start-up.
#include "board/wait.h"

#include <SDL.h>
#include <windows.h>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace board {

void wait_event_ms(int ms) {
  if (SDL_PollEvent(nullptr) == 1) {  // pumps the messages, leaves any event in the queue
    return;
  }
  MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(ms), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

namespace {

HANDLE make_timer() {
  HANDLE t = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                    TIMER_ALL_ACCESS);
  if (t == nullptr) {
    t = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  }
  return t;
}

}  // namespace

void wait_us(int64_t us) {
  if (us <= 0) {
    return;
  }
  // One timer for the loop thread, the only caller, kept for the life of the process.
  static const HANDLE timer = make_timer();
  LARGE_INTEGER due;
  due.QuadPart = -us * 10;  // relative, in 100 ns units
  if (timer == nullptr || !SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
    Sleep(static_cast<DWORD>((us + 999) / 1000));
    return;
  }
  WaitForSingleObject(timer, INFINITE);
}

}  // namespace board
