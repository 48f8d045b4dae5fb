// Window pixels and board pixels: the frame scaled into a window of another size.
#include "screen/frame_map.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace screen {
namespace {

// Every board pixel is drawn somewhere at scales of 100 % and more: none of the board's
// buttons loses an edge column or row.
TEST(FrameScaling, EveryBoardPixelIsShownAtEveryScale) {
  for (const int dpi : {96, 120, 144, 168, 192, 216}) {
    for (const auto& [frame_size, name] : {std::pair{400, "column"}, std::pair{600, "row"}}) {
      const int window = frame_size * dpi / 96;
      std::vector<int> seen(static_cast<std::size_t>(frame_size));
      for (int at = 0; at < window; ++at) {
        const int p = frame_pixel_at(at, window, frame_size);
        ASSERT_TRUE(p >= 0 && p < frame_size)
            << dpi << " dpi: window " << name << " " << at << " maps off the board to " << p;
        ++seen[static_cast<std::size_t>(p)];
      }
      for (int p = 0; p < frame_size; ++p) {
        EXPECT_GE(seen[static_cast<std::size_t>(p)], 1)
            << dpi << " dpi: board " << name << " " << p << " is never shown";
      }
    }
  }
}

}  // namespace
}  // namespace screen
