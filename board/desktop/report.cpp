// The error message box, and the game's own window for it where SDL cannot show one: white,
// the message in black in the built-in font, closed by a click, a key or its close button.
#include "board/report.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>
#include <vector>

#include "archive/bitmap_font.h"
#include "board/process.h"
#include "draw/message_text.h"
#include "draw/text_wrap.h"
#include "screen/display.h"
#include "screen/present.h"

// The message font, built in by message_font_data (assets/message_font.cmake).
extern "C" const unsigned char fm_font_message[];
extern "C" const size_t fm_font_message_size;

namespace board {
namespace {

constexpr const char* kTitle = "fruit-machine";
constexpr const char* kCloseHint = "Click here or close this window to quit.";
// SDL's X11 box draws with a core font of the desktop, which we cannot measure from here: no
// character of its 12-point fonts is wider than this many pixels but the widest capitals.
constexpr int kBoxCharWidth = 9;

const archive::BitmapFont* message_font() {
  static const std::optional<archive::BitmapFont> font = [] {
    std::string why;
    return archive::parse_font(std::span<const uint8_t>(fm_font_message, fm_font_message_size),
                               why);
  }();
  return font ? &*font : nullptr;
}

// The game's own message window; false when it cannot be shown either.
bool show_own_window(const std::string& text, const SDL_Rect& area) {
  const archive::BitmapFont* font = message_font();
  if (font == nullptr) {
    return false;
  }
  const draw::MessagePage page = draw::compose_message(*font, text, kCloseHint, area.w, area.h);
  const int w = page.width;
  const int h = page.height;
  const std::vector<uint32_t>& frame = page.pixels;

  SDL_Window* window = SDL_CreateWindow(kTitle, area.x + (area.w - w) / 2,
                                        area.y + (area.h - h) / 2, w, h, SDL_WINDOW_SHOWN);
  if (window == nullptr) {
    return false;
  }
  bool shown = false;
  {
    screen::FramePresenter presenter;
    std::string error;
    shown = presenter.present(window, frame.data(), w, h, error);
    bool open = shown;
    bool pressed = false;
    SDL_Event e;
    while (open && SDL_WaitEvent(&e) == 1) {
      if (e.type == SDL_QUIT ||
          (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
        open = false;
      } else if (e.type == SDL_MOUSEBUTTONDOWN) {
        pressed = true;
      } else if (e.type == SDL_MOUSEBUTTONUP && pressed) {
        open = false;
      } else if (e.type == SDL_KEYDOWN &&
                 (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_RETURN)) {
        open = false;
      } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
        presenter.present(window, frame.data(), w, h, error);
      }
    }
    presenter.release();
  }
  SDL_DestroyWindow(window);
  return shown;
}

}  // namespace

void report_error(const std::string& text) {
  std::fprintf(stderr, "fruit-machine: %s\n", text.c_str());
  std::fflush(stderr);
  // Without a display the box cannot show; stderr has said it already.
  bool started_here = SDL_WasInit(SDL_INIT_VIDEO) == 0;
  std::string no_display;
  if (started_here && !screen::open_display(no_display)) {
    return;
  }
  SDL_Rect area{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &area);
  std::vector<std::string> lines = draw::wrap_text(text, area.w * 3 / 4, [](std::string_view s) {
    return static_cast<int>(s.size()) * kBoxCharWidth;
  });
  std::string wrapped;
  for (const std::string& line : lines) {
    wrapped += (wrapped.empty() ? "" : "\n") + line;
  }
  const BoxGuard guard;  // a signal while the box is up ends the game and the box
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kTitle, wrapped.c_str(), nullptr) != 0) {
    // Without a window manager the window has no title bar to say whose message it is.
    show_own_window("fruit-machine: " + text, area);
  }
  if (started_here) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

}  // namespace board
