// A picture in memory: 32-bit pixels, alpha in the high byte, then blue, green, red.
#pragma once

#include <cstdint>
#include <vector>

namespace archive {

// 0xAABBGGRR
constexpr uint32_t abgr(uint8_t a, uint8_t b, uint8_t g, uint8_t r) {
  return uint32_t{a} << 24 | uint32_t{b} << 16 | uint32_t{g} << 8 | uint32_t{r};
}

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // row-major, width * height
};

}  // namespace archive
