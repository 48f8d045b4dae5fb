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
#include "board/box_guard.h"
#include "board/display.h"
#include "board/present.h"
#include "draw/text_wrap.h"

// The message font, built in by message_font_data (assets/message_font.cmake).
extern "C" const unsigned char fm_font_message[];
extern "C" const size_t fm_font_message_size;

namespace board {
namespace {

constexpr const char* kTitle = "fruit-machine";
constexpr const char* kCloseHint = "Click here or close this window to quit.";
constexpr int kMargin = 16;
constexpr int kLineGap = 3;
constexpr uint32_t kPaper = 0xFFFFFFFF;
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

const archive::Glyph* glyph_for(const archive::BitmapFont& font, char c) {
  const archive::Glyph* g = font.glyph(static_cast<unsigned char>(c));
  return g ? g : font.glyph('?');
}

int text_width(const archive::BitmapFont& font, std::string_view text) {
  int w = 0;
  for (char c : text) {
    if (const archive::Glyph* g = glyph_for(font, c)) {
      w += g->advance + font.spacing;
    }
  }
  return w;
}

// Black text with the glyphs' coverage over the white paper.
void draw_line(std::vector<uint32_t>& frame, int frame_w, int frame_h,
               const archive::BitmapFont& font, std::string_view text, int x, int y) {
  for (char c : text) {
    const archive::Glyph* g = glyph_for(font, c);
    if (!g) {
      continue;
    }
    const archive::Image& p = g->picture;
    for (int gy = 0; gy < p.height; ++gy) {
      for (int gx = 0; gx < p.width; ++gx) {
        int fx = x + gx;
        int fy = y + gy;
        if (fx < 0 || fy < 0 || fx >= frame_w || fy >= frame_h) {
          continue;
        }
        auto cover = static_cast<uint8_t>(p.pixels[std::size_t(gy) * p.width + gx] >> 24);
        auto level = static_cast<uint8_t>(255 - cover);
        uint32_t& px = frame[std::size_t(fy) * frame_w + fx];
        uint8_t old = static_cast<uint8_t>(px);
        uint8_t v = std::min(old, level);
        px = archive::abgr(0xFF, v, v, v);
      }
    }
    x += g->advance + font.spacing;
  }
}

// The game's own message window; false when it cannot be shown either.
bool show_own_window(const std::string& text, const SDL_Rect& screen) {
  const archive::BitmapFont* font = message_font();
  if (font == nullptr) {
    return false;
  }
  const int line_h = font->height + kLineGap;
  const int max_text_w = std::max(100, screen.w * 3 / 4 - 2 * kMargin);
  auto measure = [font](std::string_view s) { return text_width(*font, s); };
  std::vector<std::string> lines = draw::wrap_text(text, max_text_w, measure);
  const int max_lines = std::max(1, (screen.h * 3 / 4 - 2 * kMargin) / line_h - 2);
  if (static_cast<int>(lines.size()) > max_lines) {
    lines.resize(static_cast<std::size_t>(max_lines));
    lines.back() = "...";
  }
  lines.push_back("");
  lines.push_back(kCloseHint);
  int text_w = 0;
  for (const std::string& line : lines) {
    text_w = std::max(text_w, measure(line));
  }
  const int w = text_w + 2 * kMargin;
  const int h = static_cast<int>(lines.size()) * line_h + 2 * kMargin;
  std::vector<uint32_t> frame(std::size_t(w) * h, kPaper);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    draw_line(frame, w, h, *font, lines[i], kMargin, kMargin + static_cast<int>(i) * line_h);
  }

  SDL_Window* window = SDL_CreateWindow(kTitle, screen.x + (screen.w - w) / 2,
                                        screen.y + (screen.h - h) / 2, w, h, SDL_WINDOW_SHOWN);
  if (window == nullptr) {
    return false;
  }
  bool shown = false;
  {
    FramePresenter presenter;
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
  if (started_here && !open_display(no_display)) {
    return;
  }
  SDL_Rect screen{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &screen);
  std::vector<std::string> lines = draw::wrap_text(text, screen.w * 3 / 4, [](std::string_view s) {
    return static_cast<int>(s.size()) * kBoxCharWidth;
  });
  std::string wrapped;
  for (const std::string& line : lines) {
    wrapped += (wrapped.empty() ? "" : "\n") + line;
  }
  const BoxGuard guard;  // a signal while the box is up ends the game and the box
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kTitle, wrapped.c_str(), nullptr) != 0) {
    // Without a window manager the window has no title bar to say whose message it is.
    show_own_window("fruit-machine: " + text, screen);
  }
  if (started_here) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

}  // namespace board
