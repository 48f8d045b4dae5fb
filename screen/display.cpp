// The video driver check: a window on a driver that draws nowhere would run unseen.
#include "screen/display.h"

#include <SDL.h>

#include <string_view>

#include "screen/window_system.h"

namespace screen {

bool open_display(std::string& error) {
  choose_video_drivers();
  // A busy X server can refuse a connection for a moment and answer the next one; SDL then
  // takes the next driver on its list, one that shows nothing. When the display answers us
  // right after, SDL is asked again, a few times, before the game says there is no screen.
  constexpr int kTries = 3;
  for (int attempt = 1;; ++attempt) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      const std::string why = why_no_display();
      error = "no display: " + (why.empty() ? std::string(SDL_GetError()) : why);
      return false;
    }
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string_view name = driver ? driver : "";
    if ((asked != nullptr && *asked != '\0') || (name != "offscreen" && name != "dummy")) {
      break;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (attempt < kTries && display_answers()) {
      SDL_Delay(100 * attempt);
      continue;
    }
    const std::string why = why_no_display();
    error = why.empty() ? "no display: SDL found no screen, only its \"" + std::string(name) +
                              "\" video driver, which shows nothing (DISPLAY and WAYLAND_DISPLAY "
                              "are the usual ways to name a screen)"
                        : "no display: " + why;
    return false;
  }
  watch_display();
  return true;
}

}  // namespace screen
