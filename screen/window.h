// The one game window on SDL2: fixed 400 x 600 client area, always on top, caption "Form1".
// Frames are composed in software and only presented here.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/present.h"

namespace screen {

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creates the window hidden, scaled down where the screen's work area cannot hold 400 x 600;
  // false with a message in `error` when SDL cannot, when no frame could be shown in it, or when
  // the screen is too small to play on (under 200 x 300 for the board).
  bool create(std::string& error);
  // Shows the window with its outer top-left corner at (192, 114), or as near to it as keeps the
  // window and its frame wholly within the screen's work area.
  void show();
  // Fits the window and its frame into the work area once the window manager has said how large
  // its frame is (or has framed none for a second); called for every window event, it does
  // nothing after that.
  void keep_on_screen();

  // Copies a finished 400 x 600 frame (alpha-blue-green-red pixels) to the screen; false, with
  // the reason in `error`, when nothing could be shown.
  bool present(const uint32_t* frame, std::string& error);

  void set_caption(std::string_view text);
  void set_hand_cursor(bool hand);
  void capture(bool on);

  // Whether the pointer is over the client area right now, from the desktop's own position.
  bool pointer_inside() const;

  // The client area in window coordinates, the ones pointer events come in.
  SDL_Point client_size() const;

  Uint32 id() const { return window_ ? SDL_GetWindowID(window_) : 0; }
  SDL_Window* sdl() const { return window_; }

 private:
  int scaled(int board_pixels) const;

  SDL_Window* window_ = nullptr;
  double dpi_ = 1.0;        // the desktop's scale for this program (screen/dpi.h)
  double scale_ = 1.0;      // device pixels per board pixel: dpi_, or less on a small screen
  SDL_Rect area_{};         // the screen's work area the window is kept in
  bool placed_ = false;     // fitted to a frame of known size, no longer waiting for one,
                            // or laid out by a page (page_lays_out_board)
  Uint64 shown_at_ms_ = 0;  // SDL_GetTicks64 when shown
  FramePresenter presenter_;
  SDL_Cursor* hand_ = nullptr;
  SDL_Cursor* arrow_ = nullptr;
  bool hand_shown_ = false;
  bool captured_ = false;
  std::string caption_;
};

}  // namespace screen
