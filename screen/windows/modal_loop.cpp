// Windows: while the title bar is held or the window menu is open, DefWindowProc runs its own
// message loop and SDL's pump, and with it the game's loop, waits. The window is subclassed to
// see that loop begin and end (WM_ENTERSIZEMOVE, WM_ENTERMENULOOP and their ends); meanwhile a
// timer of the window's own, dispatched by that loop, delivers the ticks as they fall due, at
// their own due times and with the same rule for a late tick as the game's loop (a tick later
// than its period runs once, never as a burst). The frame waits for the loop's end.
#include "screen/modal_loop.h"

#include <SDL_syswm.h>
#include <windows.h>

#include "screen/trace.h"

namespace screen {
namespace {

// The timer's id; SDL sets no timers of its own on the window.
constexpr UINT_PTR kTickTimer = 0x464D;  // "FM"

// One game window; a window procedure has no pointer of ours to carry, so it lives here.
struct Subclass {
  HWND hwnd = nullptr;
  WNDPROC previous = nullptr;
  TickDelivery deliver;
  int depth = 0;  // system loops entered and not yet left (the menu can open inside a move)
  bool delivering = false;
};
Subclass subclass;

// Asks for the next WM_TIMER when the next tick is due (Windows' timers count whole
// milliseconds and wait at least 10); none while no timer counts down.
void arm(std::optional<int64_t> due_in_us) {
  if (!due_in_us) {
    KillTimer(subclass.hwnd, kTickTimer);
    return;
  }
  const int64_t wait_us = *due_in_us;
  const UINT ms = wait_us <= 0 ? USER_TIMER_MINIMUM : static_cast<UINT>((wait_us + 999) / 1000);
  SetTimer(subclass.hwnd, kTickTimer, ms, nullptr);
}

void deliver_now() {
  if (subclass.delivering || !subclass.deliver) {
    return;  // a tick's own message box has its own loop; the tick in progress comes first
  }
  subclass.delivering = true;
  const std::optional<int64_t> next = subclass.deliver();
  subclass.delivering = false;
  arm(next);
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_ENTERSIZEMOVE:
    case WM_ENTERMENULOOP:
      if (subclass.depth++ == 0) {
        trace("modal loop entered");
        deliver_now();
      }
      break;
    case WM_EXITSIZEMOVE:
    case WM_EXITMENULOOP:
      if (subclass.depth > 0 && --subclass.depth == 0) {
        KillTimer(hwnd, kTickTimer);
        trace("modal loop left");
      }
      break;
    case WM_TIMER:
      if (wparam == kTickTimer) {
        if (subclass.depth > 0) {
          deliver_now();
        } else {
          KillTimer(hwnd, kTickTimer);
        }
        return 0;
      }
      break;
    default:
      break;
  }
  return CallWindowProcW(subclass.previous, hwnd, msg, wparam, lparam);
}

HWND handle_of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_WINDOWS) {
    return nullptr;
  }
  return info.info.win.window;
}

}  // namespace

ModalLoopTicks::ModalLoopTicks(SDL_Window* window, TickDelivery deliver) : window_(window) {
  HWND hwnd = handle_of(window);
  if (hwnd == nullptr || subclass.hwnd != nullptr) {
    return;
  }
  subclass.hwnd = hwnd;
  subclass.deliver = std::move(deliver);
  subclass.previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&window_proc)));
  if (subclass.previous == nullptr) {
    subclass = Subclass{};
  }
}

ModalLoopTicks::~ModalLoopTicks() {
  if (subclass.hwnd == nullptr || subclass.hwnd != handle_of(window_)) {
    return;
  }
  KillTimer(subclass.hwnd, kTickTimer);
  SetWindowLongPtrW(subclass.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclass.previous));
  subclass = Subclass{};
}

}  // namespace screen
