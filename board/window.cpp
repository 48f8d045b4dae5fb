// SDL window: creation, placement, presenting software frames, caption, cursor and capture.
#include "board/window.h"

#include <cmath>
#include <cstdio>

#include "board/dpi.h"
#include "board/page.h"
#include "board/window_frame.h"

namespace board {
namespace {
constexpr int kWidth = 400;
constexpr int kHeight = 600;
constexpr int kLeft = 192;
constexpr int kTop = 114;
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
  // except where the program scales its frame itself (display_scale above 1).
  scale_ = display_scale();
  window_ = SDL_CreateWindow("Form1", scaled(kLeft), scaled(kTop), scaled(kWidth), scaled(kHeight),
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_ALWAYS_ON_TOP);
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
  // SDL places the client area; the frame's own size is known only once the window is mapped.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 && (top || left)) {
    SDL_SetWindowPosition(window_, scaled(kLeft) + left, scaled(kTop) + top);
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
  SDL_SetWindowTitle(window_, caption_.c_str());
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

double Window::scale_x() const {
  int w = kWidth, h = kHeight;
  SDL_GetWindowSize(window_, &w, &h);
  return w > 0 ? double(kWidth) / w : 1.0;
}

double Window::scale_y() const {
  int w = kWidth, h = kHeight;
  SDL_GetWindowSize(window_, &w, &h);
  return h > 0 ? double(kHeight) / h : 1.0;
}

}  // namespace board
