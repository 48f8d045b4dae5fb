// Windows: the desktop is always there and stays under a running program; the window's frame is
// asked for below.
//
// The dialog frame on Windows: a caption with the window menu and the close button only (no
// minimise or maximise box, no resizing border) and no icon in the caption, the frame of a fixed
// dialog. The icon stays the window class's, which the task bar and Alt+Tab show. The window
// menu is cut to what such a frame offers, Move and Close.
#include "screen/window_system.h"

#include <SDL_syswm.h>
#include <windows.h>

#include <initializer_list>

namespace screen {

void choose_video_drivers() {}

std::string why_no_display() {
  return "";
}

bool display_answers() {
  return false;
}

void watch_display() {}

void ask_for_dialog_frame(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WINDOWS) {
    return;
  }
  HWND hwnd = info.info.win.window;
  RECT client{};
  if (!GetClientRect(hwnd, &client)) {
    return;
  }
  LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  style &= ~static_cast<LONG_PTR>(WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME);
  style |= WS_CAPTION | WS_SYSMENU;
  LONG_PTR ex_style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_DLGMODALFRAME;
  SetWindowLongPtrW(hwnd, GWL_STYLE, style);
  SetWindowLongPtrW(hwnd, GWL_EXSTYLE, ex_style);

  if (HMENU menu = GetSystemMenu(hwnd, FALSE)) {
    for (const UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}) {
      DeleteMenu(menu, command, MF_BYCOMMAND);
    }
  }

  // The new frame around the same client area: the board's pixels stay where they were.
  RECT outer = client;
  AdjustWindowRectEx(&outer, static_cast<DWORD>(style), FALSE, static_cast<DWORD>(ex_style));
  SetWindowPos(hwnd, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
}

}  // namespace screen
