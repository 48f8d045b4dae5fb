// PNG through libpng's simplified interface, which keeps its error jumps to itself.
#include "archive/png_image.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "archive/paths.h"

namespace archive {
namespace {

png_image blank_png() {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  return img;
}

// Reads the header into `img`; false with the reason in `error` when it cannot.
bool begin_read(png_image& img, std::span<const uint8_t> data, std::string& error) {
  if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) {
    error = "not a PNG picture (no PNG signature)";
    return false;
  }
  if (!png_image_begin_read_from_memory(&img, data.data(), data.size())) {
    error = std::string("not a readable PNG picture: ") + img.message;
    png_image_free(&img);
    return false;
  }
  return true;
}

}  // namespace

std::optional<PictureSize> png_size(std::span<const uint8_t> data, std::string& error) {
  png_image img = blank_png();
  if (!begin_read(img, data, error)) {
    return std::nullopt;
  }
  png_image_free(&img);
  return PictureSize{static_cast<int>(img.width), static_cast<int>(img.height)};
}

std::optional<Image> decode_png(std::span<const uint8_t> data, std::string& error) {
  png_image img = blank_png();
  if (!begin_read(img, data, error)) {
    return std::nullopt;
  }
  // Checked before the pixel buffer exists: a damaged or hostile header must not make us
  // reserve gigabytes.
  if (img.width == 0 || img.height == 0 || img.width > kMaxPictureSide ||
      img.height > kMaxPictureSide) {
    error = "the PNG picture claims " + std::to_string(img.width) + " x " +
            std::to_string(img.height) + " pixels; pictures may have 1 to " +
            std::to_string(kMaxPictureSide) + " pixels a side";
    png_image_free(&img);
    return std::nullopt;
  }
  img.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) {
    error = std::string("the PNG picture does not decode: ") + img.message;
    png_image_free(&img);
    return std::nullopt;
  }
  png_image_free(&img);
  Image out;
  out.width = static_cast<int>(img.width);
  out.height = static_cast<int>(img.height);
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (std::size_t i = 0; i < out.pixels.size(); ++i) {
    const uint8_t* p = &rgba[i * 4];
    out.pixels[i] = abgr(p[3], p[2], p[1], p[0]);
  }
  return out;
}

std::vector<uint8_t> encode_png(const Image& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() !=
          static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
    return {};
  }
  std::vector<uint8_t> rgba(image.pixels.size() * 4);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    uint32_t p = image.pixels[i];
    rgba[i * 4 + 0] = static_cast<uint8_t>(p);
    rgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
    rgba[i * 4 + 2] = static_cast<uint8_t>(p >> 16);
    rgba[i * 4 + 3] = static_cast<uint8_t>(p >> 24);
  }
  png_image img = blank_png();
  img.width = static_cast<png_uint_32>(image.width);
  img.height = static_cast<png_uint_32>(image.height);
  img.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&img, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
    png_image_free(&img);
    return {};
  }
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&img, out.data(), &size, 0, rgba.data(), 0, nullptr)) {
    png_image_free(&img);
    return {};
  }
  png_image_free(&img);
  out.resize(size);
  return out;
}

bool write_png_file(const std::filesystem::path& path, const Image& image, std::string& error) {
  std::vector<uint8_t> png = encode_png(image);
  if (png.empty()) {
    error = utf8_name(path) + ": cannot encode a picture of " + std::to_string(image.width) +
            " x " + std::to_string(image.height) + " with " + std::to_string(image.pixels.size()) +
            " pixels";
    return false;
  }
  std::FILE* f = open_file(path, "wb");
  if (!f) {
    error = utf8_name(path) + ": cannot write: " + std::generic_category().message(errno);
    return false;
  }
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  int write_errno = errno;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    error = utf8_name(path) + ": cannot write: " + std::generic_category().message(write_errno);
  }
  return ok;
}

}  // namespace archive
