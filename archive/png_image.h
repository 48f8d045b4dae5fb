// PNG pictures: decoding archive image records into Images, and writing Images as PNG.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/image.h"

namespace archive {

// Pictures larger than this on either side are refused before any pixel memory is taken;
// the 400 x 600 board is the largest the game draws.
inline constexpr int kMaxPictureSide = 4096;

// Decodes PNG bytes into 0xAABBGGRR pixels (straight, not premultiplied, alpha). On failure
// returns nothing and says why in `error`.
std::optional<Image> decode_png(std::span<const uint8_t> data, std::string& error);

struct PictureSize {
  int width = 0;
  int height = 0;
};

// The size a PNG's header gives, read without decoding a pixel (checked no further than the
// first image data). On failure returns nothing and says why in `error`, as decode_png would.
std::optional<PictureSize> png_size(std::span<const uint8_t> data, std::string& error);

// Encodes `image` as an RGBA PNG; empty when the image has no pixels or a wrong pixel count.
std::vector<uint8_t> encode_png(const Image& image);

// Encodes `image` as a PNG whose pixels are not compressed at all (stored deflate blocks, no
// row filters; RGB when every pixel is opaque, RGBA otherwise), for a file that is compressed
// whole on its way: brotli packs the plain pixels of the board about a third smaller than the
// PNG's own deflate. Empty as encode_png, or when libpng fails.
std::vector<uint8_t> encode_png_unpacked(const Image& image);

bool write_png_file(const std::filesystem::path& path, const Image& image, std::string& error);

}  // namespace archive
