// The page's way a frame reaches the screen: its canvas, into which only the rows that changed
// since the last frame are put, straight from the program's memory. SDL's window surface is never
// made here: its update converts and copies every pixel of the frame at each present (on a
// phone's CPU most of a lamp run's tick), and the page links none of SDL's blitters or renderers.
#include "screen/present.h"

#include <emscripten.h>

#include "screen/changed_rows.h"

namespace screen {
namespace {

// clang-format off
// Rows [y0, y1) of the `w` x `h` frame at `pixels` into the canvas. The image is a view of the
// program's memory, made again only when that memory has grown (a new buffer) or moved.
EM_JS(void, page_put_rows, (const uint32_t* pixels, int w, int h, int y0, int y1), {
  var put = Module.fmPut;
  if (!put || put.buffer !== HEAPU8.buffer || put.pixels !== pixels || put.w !== w || put.h !== h) {
    var canvas = Module['canvas'];
    put = Module.fmPut = {
      buffer: HEAPU8.buffer, pixels: pixels, w: w, h: h,
      ctx: canvas.getContext('2d'),
      image: new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4), w, h)
    };
  }
  put.ctx.putImageData(put.image, 0, 0, 0, y0, w, y1 - y0);
});
// clang-format on

}  // namespace

struct FramePresenter::Way {
  ChangedRows rows;
};

FramePresenter::FramePresenter() : way_(std::make_unique<Way>()) {}
FramePresenter::~FramePresenter() = default;

bool FramePresenter::prepare(SDL_Window*, std::string&) {
  return true;
}

bool FramePresenter::present(SDL_Window*, const uint32_t* pixels, int width, int height,
                             std::string&) {
  ChangedRows& rows = way_->rows;
  rows.take(pixels, width, height, [&rows, width, height](int y0, int y1) {
    page_put_rows(rows.shown(), width, height, y0, y1);
  });
  return true;
}

void FramePresenter::release() {}

}  // namespace screen
