// The rows of a frame that changed since the last one shown, for a screen that can take part of
// a frame (the page's canvas): a lamp run's tick changes a lamp and the odds, a few bands of the
// 600 rows, and the rest need not be copied again.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace screen {

class ChangedRows {
 public:
  // Runs of rows closer than this are sent as one: each run costs a call of its own.
  static constexpr int kMergeGap = 8;

  // Takes the frame `pixels` (`width` x `height`, alpha-blue-green-red, rows packed): keeps an
  // opaque copy of the rows that differ from the last frame taken (the screen must not see
  // through the board whatever the artwork's alpha) and calls `put(first_row, end_row)` for each
  // run of them; the first frame, or one of another size, is one run of every row.
  template <class Put>
  void take(const uint32_t* pixels, int width, int height, Put&& put) {
    const size_t w = size_t(width);
    const bool fresh = width != width_ || height != height_;
    if (fresh) {
      width_ = width;
      height_ = height;
      taken_.assign(w * size_t(height), 0);
      shown_.assign(w * size_t(height), 0);
    }
    int run_start = -1, run_end = -1;
    for (int y = 0; y < height; ++y) {
      const uint32_t* in = pixels + size_t(y) * w;
      uint32_t* last = taken_.data() + size_t(y) * w;
      if (!fresh && same(in, last, w)) {
        continue;
      }
      std::memcpy(last, in, w * 4);
      uint32_t* out = shown_.data() + size_t(y) * w;
      for (size_t x = 0; x < w; ++x) {
        out[x] = in[x] | 0xff000000u;
      }
      if (run_start >= 0 && y - run_end > kMergeGap) {
        put(run_start, run_end);
        run_start = -1;
      }
      if (run_start < 0) {
        run_start = y;
      }
      run_end = y + 1;
    }
    if (run_start >= 0) {
      put(run_start, run_end);
    }
  }

  // The opaque copy of the last frame taken, what the screen shows.
  const uint32_t* shown() const { return shown_.data(); }

 private:
  // Two pixels at a time, stopping at the first difference (most rows of a frame are the same,
  // and the C library's memcmp goes byte by byte where the page runs).
  static bool same(const uint32_t* a, const uint32_t* b, size_t n) {
    size_t i = 0;
    for (; i + 2 <= n; i += 2) {
      uint64_t x, y;
      std::memcpy(&x, a + i, 8);
      std::memcpy(&y, b + i, 8);
      if (x != y) {
        return false;
      }
    }
    return i == n || a[i] == b[i];
  }

  std::vector<uint32_t> taken_;  // the last frame as it came
  std::vector<uint32_t> shown_;  // and as the screen has it, opaque
  int width_ = 0, height_ = 0;
};

}  // namespace screen
