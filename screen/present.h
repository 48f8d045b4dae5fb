// Putting finished software frames on the screen, whatever pixel format the screen has.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen/frame_map.h"

namespace screen {

// Shows frames of alpha-blue-green-red pixels in one window, scaled to the window's size (by
// scale_frame, never by SDL, whose two ways round differently from each other). The
// plain way is SDL's window surface; where SDL has none for the screen's pixel format (a
// 30-bit X screen, say) an SDL renderer with a streaming texture does the conversion.
class FramePresenter {
 public:
  FramePresenter() = default;
  ~FramePresenter();
  FramePresenter(const FramePresenter&) = delete;
  FramePresenter& operator=(const FramePresenter&) = delete;

  // Chooses the way for `window` before anything is shown: a renderer may have SDL make the
  // window anew (for OpenGL), which must happen before anyone holds on to the system's window.
  // False, with the reason in `error`, when neither way can show anything there.
  bool prepare(SDL_Window* window, std::string& error);

  // Shows `pixels` (`width` x `height`, rows packed) in `window`. False, with the reason in
  // `error`, when neither way can show anything there; nothing was shown then.
  bool present(SDL_Window* window, const uint32_t* pixels, int width, int height,
               std::string& error);

  // Lets go of what belongs to the window; call before the window is destroyed.
  void release();

 private:
  // Makes the renderer, once the window surface has failed; says why neither way works.
  bool make_renderer(SDL_Window* window, std::string& error);
  bool present_through_renderer(const uint32_t* pixels, int width, int height, std::string& error);

  // The frame as the window shows it: the caller's pixels, or `scaled_` when the window is not
  // the frame's size.
  const uint32_t* fitted(const uint32_t* pixels, int width, int height, int out_w, int out_h);

  std::vector<uint32_t> scaled_;
  SDL_Surface* frame_ = nullptr;  // wraps the pixels shown, for the surface path
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_w_ = 0;
  int texture_h_ = 0;
  bool use_renderer_ = false;  // the window surface failed once; a window has one or the other
};

}  // namespace screen
