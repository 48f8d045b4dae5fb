// Putting finished software frames on the screen, whatever pixel format the screen has.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

namespace screen {

// Shows frames of alpha-blue-green-red pixels in one window. Each target has its own way
// (screen/<target>/present.cpp): on the desktop SDL's window surface, the frame scaled to the
// window's size (by scale_frame, never by SDL, whose two ways round differently from each
// other), or where SDL has none for the screen's pixel format (a 30-bit X screen, say) an SDL
// renderer with a streaming texture that does the conversion; on the page its canvas, into
// which only the rows that changed are put, straight from the program's memory.
class FramePresenter {
 public:
  FramePresenter();
  ~FramePresenter();
  FramePresenter(const FramePresenter&) = delete;
  FramePresenter& operator=(const FramePresenter&) = delete;

  // Chooses the way for `window` before anything is shown: a renderer may have SDL make the
  // window anew (for OpenGL), which must happen before anyone holds on to the system's window.
  // False, with the reason in `error`, when no way can show anything there.
  bool prepare(SDL_Window* window, std::string& error);

  // Shows `pixels` (`width` x `height`, rows packed) in `window`. False, with the reason in
  // `error`, when nothing can be shown there; nothing was shown then.
  bool present(SDL_Window* window, const uint32_t* pixels, int width, int height,
               std::string& error);

  // Lets go of what belongs to the window; call before the window is destroyed.
  void release();

 private:
  struct Way;  // the target's own state
  std::unique_ptr<Way> way_;
};

}  // namespace screen
