// The baseline for the start-up figures: a bare SDL program that opens a 400 x 600 window,
// presents one frame through the window surface and ends. With --software it keeps SDL from
// backing the window surface with a GL texture, as the game does.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--software") == 0) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* w = SDL_CreateWindow("bare", 192, 114, 400, 600, SDL_WINDOW_SHOWN);
  if (w == nullptr) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Surface* s = SDL_GetWindowSurface(w);
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
  SDL_UpdateWindowSurface(w);
  // Ends at once, as the game does when measured, so that the run time is the time to the frame.
  std::_Exit(0);
}
