// Window pixels and board pixels: where the frame is scaled into a window of another size, which
// board pixel each window pixel shows. Presenting scales the frame with it and the pointer maps
// its positions back with it, so that a press lands on the board pixel drawn under the pointer
// at every scale. Plain arithmetic, no window: the input layer includes it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace screen {

// The frame pixel shown at window pixel `at` when a frame `frame_size` pixels across fills a
// window `window_size` pixels across: the one under the window pixel's centre. Positions outside
// the window (a captured drag) continue the same steps. A `window_size` of 0 is the frame's own.
inline int frame_pixel_at(int at, int window_size, int frame_size) {
  if (window_size <= 0 || window_size == frame_size) {
    return at;
  }
  // floor((at + 1/2) * frame_size / window_size), in whole numbers.
  const int64_t num = (2 * int64_t{at} + 1) * frame_size;
  const int64_t den = 2 * int64_t{window_size};
  const int64_t q = num / den;
  return static_cast<int>(num % den < 0 ? q - 1 : q);
}

// Scales `frame` (`frame_w` x `frame_h`, rows packed) to `out_w` x `out_h` into `out`, each
// window pixel taking the frame pixel frame_pixel_at names: no blur, no pixel of the board
// drawn where the pointer would not find it.
inline void scale_frame(const uint32_t* frame, int frame_w, int frame_h, int out_w, int out_h,
                        std::vector<uint32_t>& out) {
  out.resize(static_cast<std::size_t>(out_w) * static_cast<std::size_t>(out_h));
  std::vector<int> column(static_cast<std::size_t>(out_w));
  for (int x = 0; x < out_w; ++x) {
    column[static_cast<std::size_t>(x)] = frame_pixel_at(x, out_w, frame_w);
  }
  for (int y = 0; y < out_h; ++y) {
    const uint32_t* from = frame + static_cast<std::size_t>(frame_pixel_at(y, out_h, frame_h)) *
                                       static_cast<std::size_t>(frame_w);
    uint32_t* to = out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out_w);
    for (int x = 0; x < out_w; ++x) {
      to[x] = from[column[static_cast<std::size_t>(x)]];
    }
  }
}

}  // namespace screen
