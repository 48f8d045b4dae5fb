// The page's caption line and live region, filled by screen/browser/layout.js, which also sizes
// and places the canvas; and the frames, put into the canvas here rather than through SDL's
// window surface, whose update converts and copies every pixel of the frame at each present
// (on a phone's CPU most of a lamp run's tick): only the rows that changed are put, straight from
// the program's memory.
#include "screen/page.h"

#include <emscripten.h>

#include "screen/changed_rows.h"

namespace screen {
namespace {

// clang-format off
EM_JS(void, page_call, (const char* what, const char* text), {
  var f = Module[UTF8ToString(what)];
  if (typeof f === 'function') f(UTF8ToString(text));
});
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

ChangedRows changed_rows;

}  // namespace

void page_caption(const std::string& text) {
  page_call("fmCaption", text.c_str());
}

void page_announce(const std::string& text) {
  page_call("fmAnnounce", text.c_str());
}

bool page_lays_out_board() {
  return true;
}

bool page_shows_caption() {
  return true;
}

bool page_present(const uint32_t* pixels, int width, int height) {
  changed_rows.take(pixels, width, height, [width, height](int y0, int y1) {
    page_put_rows(changed_rows.shown(), width, height, y0, y1);
  });
  return true;
}

}  // namespace screen
