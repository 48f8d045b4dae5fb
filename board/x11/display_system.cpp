// X11 (and the Wayland probe SDL makes on Linux): the drivers tried, the named display that did
// not open, and Xlib's I/O error handler, which would otherwise print its own line and exit.
#include "board/display_system.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace board {
namespace {

bool named(const char* variable) {
  const char* v = SDL_getenv(variable);
  return v != nullptr && *v != '\0';
}

// Runs when the X connection breaks. Xlib exits the process itself if this returns, after its
// own message; this says ours and exits first. Only write() and _exit(): the process may be in
// the middle of anything.
int display_went_away(Display* display) {
  const char* name = display != nullptr ? DisplayString(display) : nullptr;
  const char* parts[] = {"fruit-machine: the display ", name != nullptr ? name : "?",
                         " went away\n"};
  for (const char* part : parts) {
    (void)!::write(STDERR_FILENO, part, std::strlen(part));
  }
  ::_exit(1);
}

}  // namespace

void choose_video_drivers() {
  // A driver asked for by name is the user's choice, and a Wayland compositor names itself to
  // its clients in WAYLAND_DISPLAY; without it SDL's probe would only have libwayland complain.
  if (named("SDL_VIDEODRIVER") || named("WAYLAND_DISPLAY")) {
    return;
  }
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* d = SDL_GetVideoDriver(i);
    if (d != nullptr && std::strcmp(d, "wayland") != 0) {
      list += (list.empty() ? "" : ",") + std::string(d);
    }
  }
  if (!list.empty()) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, list.c_str());
  }
}

bool display_answers() {
  const char* name = SDL_getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    return false;
  }
  Display* d = XOpenDisplay(name);
  if (d == nullptr) {
    return false;
  }
  XCloseDisplay(d);
  return true;
}

std::string why_no_display() {
  const char* name = SDL_getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    return named("WAYLAND_DISPLAY") ? "" : "neither DISPLAY nor WAYLAND_DISPLAY names a screen";
  }
  if (display_answers()) {
    return "";
  }
  return "the display " + std::string(name) + " could not be opened";
}

void watch_display() {
  XSetIOErrorHandler(display_went_away);
}

}  // namespace board
