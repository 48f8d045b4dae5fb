// The desktop's two ways a frame reaches the screen: a blit into the window surface, or, where
// the screen's format has no window surface, a texture upload through an SDL renderer.
#include "screen/present.h"

#include <vector>

#include "screen/frame_map.h"

namespace screen {

struct FramePresenter::Way {
  ~Way() { release(); }

  void release();
  bool present(SDL_Window* window, const uint32_t* pixels, int width, int height,
               std::string& error);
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

FramePresenter::FramePresenter() : way_(std::make_unique<Way>()) {}
FramePresenter::~FramePresenter() = default;

void FramePresenter::release() {
  way_->release();
}

bool FramePresenter::prepare(SDL_Window* window, std::string& error) {
  if (way_->use_renderer_ || SDL_GetWindowSurface(window) != nullptr) {
    return true;
  }
  return way_->make_renderer(window, error);
}

const uint32_t* FramePresenter::Way::fitted(const uint32_t* pixels, int width, int height, int out_w,
                                       int out_h) {
  if (out_w == width && out_h == height) {
    return pixels;
  }
  scale_frame(pixels, width, height, out_w, out_h, scaled_);
  return scaled_.data();
}

void FramePresenter::Way::release() {
  if (frame_ != nullptr) {
    SDL_FreeSurface(frame_);
    frame_ = nullptr;
  }
  if (texture_ != nullptr) {
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
  }
  if (renderer_ != nullptr) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
}

bool FramePresenter::Way::make_renderer(SDL_Window* window, std::string& error) {
  std::string surface_error = SDL_GetError();
  use_renderer_ = true;
  renderer_ = SDL_CreateRenderer(window, -1, 0);
  if (renderer_ == nullptr) {
    error = "SDL has no window surface for this screen (" + surface_error + ") and no renderer (" +
            SDL_GetError() + ")";
    return false;
  }
  return true;
}

bool FramePresenter::present(SDL_Window* window, const uint32_t* pixels, int width, int height,
                             std::string& error) {
  return way_->present(window, pixels, width, height, error);
}

bool FramePresenter::Way::present(SDL_Window* window, const uint32_t* pixels, int width,
                                  int height, std::string& error) {
  if (use_renderer_) {
    return present_through_renderer(pixels, width, height, error);
  }
  SDL_Surface* target = SDL_GetWindowSurface(window);
  if (target == nullptr) {
    return make_renderer(window, error) && present_through_renderer(pixels, width, height, error);
  }
  const uint32_t* shown = fitted(pixels, width, height, target->w, target->h);
  if (frame_ == nullptr || frame_->pixels != shown || frame_->w != target->w ||
      frame_->h != target->h) {
    if (frame_ != nullptr) {
      SDL_FreeSurface(frame_);
    }
    // The surface only reads the pixels; SDL's API just wants a non-const pointer.
    frame_ = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(shown), target->w, target->h,
                                                32, target->w * 4, SDL_PIXELFORMAT_ABGR8888);
    if (frame_ == nullptr) {
      error = std::string("cannot wrap the frame: ") + SDL_GetError();
      return false;
    }
    SDL_SetSurfaceBlendMode(frame_, SDL_BLENDMODE_NONE);
  }
  const int rc = SDL_BlitSurface(frame_, nullptr, target, nullptr);
  if (rc != 0 || SDL_UpdateWindowSurface(window) != 0) {
    error = std::string("cannot draw into the window: ") + SDL_GetError();
    return false;
  }
  return true;
}

bool FramePresenter::Way::present_through_renderer(const uint32_t* pixels, int width, int height,
                                              std::string& error) {
  if (renderer_ == nullptr) {
    error = "the renderer is gone";
    return false;
  }
  int out_w = width, out_h = height;
  if (SDL_GetRendererOutputSize(renderer_, &out_w, &out_h) != 0 || out_w <= 0 || out_h <= 0) {
    out_w = width;
    out_h = height;
  }
  const uint32_t* shown = fitted(pixels, width, height, out_w, out_h);
  if (texture_ == nullptr || texture_w_ != out_w || texture_h_ != out_h) {
    if (texture_ != nullptr) {
      SDL_DestroyTexture(texture_);
    }
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
                                 out_w, out_h);
    if (texture_ == nullptr) {
      error = SDL_GetError();
      return false;
    }
    texture_w_ = out_w;
    texture_h_ = out_h;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  }
  if (SDL_UpdateTexture(texture_, nullptr, shown, out_w * 4) != 0 ||
      SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0) {
    error = SDL_GetError();
    return false;
  }
  SDL_RenderPresent(renderer_);
  return true;
}

}  // namespace screen
