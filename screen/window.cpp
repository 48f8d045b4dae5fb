// SDL window: creation, placement, presenting software frames, caption, cursor and capture.
#include "screen/window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "screen/dpi.h"
#include "screen/page.h"
#include "screen/window_system.h"

namespace screen {
namespace {
constexpr int kWidth = 400;
constexpr int kHeight = 600;
constexpr int kLeft = 192;
constexpr int kTop = 114;
// Below this the board's buttons and numbers are too small to play with.
constexpr int kSmallestWidth = 200;
constexpr int kSmallestHeight = 300;
// How long after showing the window a window manager's frame is waited for.
constexpr Uint64 kFramingMs = 1000;

// The part of the screen that windows may take (without panels and docks: the window manager's
// _NET_WORKAREA on X11, the work area on Windows), on the display that holds the stored place.
SDL_Rect work_area(int x, int y) {
  int index = 0;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(i, &r) == 0 && x >= r.x && y >= r.y && x < r.x + r.w &&
        y < r.y + r.h) {
      index = i;
      break;
    }
  }
  SDL_Rect area{0, 0, kWidth, kHeight};
  if (SDL_GetDisplayUsableBounds(index, &area) != 0 || area.w <= 0 || area.h <= 0) {
    SDL_GetDisplayBounds(index, &area);
  }
  return area;
}

// The largest scale up to `wanted` at which the client area and a frame of `frame_w` x
// `frame_h` pixels fit in `area`.
double fitted_scale(double wanted, const SDL_Rect& area, int frame_w, int frame_h) {
  const double fit_w = double(area.w - frame_w) / kWidth;
  const double fit_h = double(area.h - frame_h) / kHeight;
  return std::min({wanted, fit_w, fit_h});
}

// `at`, moved as little as needed for [at, at + size) to lie within [low, low + room), or to
// start at `low` where it cannot.
int clamped(int at, int size, int low, int room) {
  return std::max(low, std::min(at, low + room - size));
}
}  // namespace

Window::~Window() {
  presenter_.release();
  if (hand_ != nullptr) {
    SDL_FreeCursor(hand_);
  }
  if (arrow_ != nullptr) {
    SDL_FreeCursor(arrow_);
  }
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);
  }
}

bool Window::create(std::string& error) {
  // No ALLOW_HIGHDPI: window coordinates stay in board pixels and the desktop scales the whole,
  // except where the program scales its frame itself (display_scale above 1). A screen too small
  // for the board takes it scaled down the same way, pointer positions mapped back.
  dpi_ = display_scale();
  const int left = static_cast<int>(std::lround(kLeft * dpi_));
  const int top = static_cast<int>(std::lround(kTop * dpi_));
  // A page lays the board out itself: its window is the board's size, whatever the screen.
  area_ = page_lays_out_board() ? SDL_Rect{0, 0, kWidth, kHeight} : work_area(left, top);
  placed_ = page_lays_out_board();
  // The frame's size is known only once the window is shown (show() fits it again then).
  scale_ = fitted_scale(dpi_, area_, 0, 0);
  if (scaled(kWidth) < kSmallestWidth || scaled(kHeight) < kSmallestHeight) {
    error = "the screen is too small for the board: it has " + std::to_string(area_.w) + " x " +
            std::to_string(area_.h) + " pixels for windows, and the board needs " +
            std::to_string(kSmallestWidth) + " x " + std::to_string(kSmallestHeight) +
            " at the least (" + std::to_string(kWidth) + " x " + std::to_string(kHeight) +
            " at full size)";
    return false;
  }
  window_ = SDL_CreateWindow("Form1", clamped(left, scaled(kWidth), area_.x, area_.w),
                             clamped(top, scaled(kHeight), area_.y, area_.h), scaled(kWidth),
                             scaled(kHeight), SDL_WINDOW_HIDDEN | SDL_WINDOW_ALWAYS_ON_TOP);
  if (window_ == nullptr) {
    error = std::string("cannot create the window: ") + SDL_GetError();
    return false;
  }
  caption_ = "Form1";
  page_caption(caption_);
  // Before the frame hints: a renderer may make the system's window anew.
  if (!presenter_.prepare(window_, error)) {
    error = "cannot show the board on this display: " + error;
    return false;
  }
  ask_for_dialog_frame(window_);
  // Under some drivers there are no system cursors; then the pointer keeps its usual shape.
  hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  // The form starts with the standard arrow, not whatever its parent window shows.
  if (arrow_ != nullptr) {
    SDL_SetCursor(arrow_);
  }
  return true;
}

void Window::show() {
  SDL_ShowWindow(window_);
  shown_at_ms_ = SDL_GetTicks64();
  keep_on_screen();
}

void Window::keep_on_screen() {
  if (placed_) {
    return;
  }
  // SDL places the client area; the frame's own size is known only once the window manager has
  // framed the window, some events after it is mapped. The window and its frame then go wholly
  // within the work area, START included: moved in from the stored place where it would stick
  // out, scaled down where the area cannot hold it. Once a frame has been seen, or a second
  // after showing where none comes (no window manager, or one that draws no frame and places
  // windows itself), the window is the player's and the manager's to move.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) {
    top = left = bottom = right = 0;
  }
  placed_ = top != 0 || left != 0 || bottom != 0 || right != 0 ||
            SDL_GetTicks64() - shown_at_ms_ > kFramingMs;
  const double fit = fitted_scale(dpi_, area_, left + right, top + bottom);
  const double smallest =
      std::max(double(kSmallestWidth) / kWidth, double(kSmallestHeight) / kHeight);
  const double scale = std::max(fit, smallest);
  if (std::abs(scale - scale_) > 1e-9) {
    scale_ = scale;
    SDL_SetWindowSize(window_, scaled(kWidth), scaled(kHeight));
  }
  const int x = clamped(static_cast<int>(std::lround(kLeft * dpi_)), scaled(kWidth) + left + right,
                        area_.x, area_.w);
  const int y = clamped(static_cast<int>(std::lround(kTop * dpi_)), scaled(kHeight) + top + bottom,
                        area_.y, area_.h);
  int now_x = 0, now_y = 0;
  SDL_GetWindowPosition(window_, &now_x, &now_y);
  if (now_x != x + left || now_y != y + top) {
    SDL_SetWindowPosition(window_, x + left, y + top);
  }
}

int Window::scaled(int board_pixels) const {
  return static_cast<int>(std::lround(board_pixels * scale_));
}

bool Window::present(const uint32_t* frame, std::string& error) {
  return presenter_.present(window_, frame, kWidth, kHeight, error);
}

void Window::set_caption(std::string_view text) {
  if (text == caption_) {
    return;
  }
  caption_.assign(text);
  if (!page_shows_caption()) {
    SDL_SetWindowTitle(window_, caption_.c_str());
  }
  page_caption(caption_);
}

void Window::set_hand_cursor(bool hand) {
  if (hand == hand_shown_) {
    return;
  }
  hand_shown_ = hand;
  SDL_Cursor* c = hand ? hand_ : arrow_;
  if (c != nullptr) {
    SDL_SetCursor(c);
  }
}

void Window::capture(bool on) {
  if (on != captured_) {
    captured_ = on;
    SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
  }
}

bool Window::pointer_inside() const {
  int gx = 0, gy = 0, wx = 0, wy = 0, ww = 0, wh = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(window_, &wx, &wy);
  SDL_GetWindowSize(window_, &ww, &wh);
  return gx >= wx && gy >= wy && gx < wx + ww && gy < wy + wh;
}

SDL_Point Window::client_size() const {
  SDL_Point size{kWidth, kHeight};
  SDL_GetWindowSize(window_, &size.x, &size.y);
  return size;
}

}  // namespace screen
