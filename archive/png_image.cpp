// PNG through libpng's simplified interface, which keeps its error jumps to itself; the one
// writer it cannot do (no compression) uses the full interface in a frame of plain data only.
#include "archive/png_image.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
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

// A picture a PNG can hold: some pixels, as many as its width and height give.
bool has_its_pixels(const Image& image) {
  return image.width > 0 && image.height > 0 &&
         image.pixels.size() ==
             static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
}

// libpng's output, appended to the vector it was given (room for all of it is reserved first).
void append_png_bytes(png_structp png, png_bytep data, size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  if (out->capacity() - out->size() < size) {
    png_error(png, "the reserved room is too small");  // jumps back to write_unpacked
  }
  out->insert(out->end(), data, data + size);
}

// Writes the rows as a PNG with neither compression nor filters into `out`. Nothing here but
// plain data lives across libpng's error jump.
bool write_unpacked(png_uint_32 width, png_uint_32 height, bool opaque, png_bytep* rows,
                    std::vector<uint8_t>& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) {
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, append_png_bytes, nullptr);
  png_set_IHDR(png, info, width, height, 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 0);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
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
  if (!has_its_pixels(image)) {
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

std::vector<uint8_t> encode_png_unpacked(const Image& image) {
  if (!has_its_pixels(image) || image.width > kMaxPictureSide || image.height > kMaxPictureSide) {
    return {};
  }
  bool opaque = true;
  for (uint32_t p : image.pixels) {
    opaque = opaque && (p >> 24) == 0xFF;
  }
  const std::size_t channels = opaque ? 3 : 4;
  const std::size_t stride = static_cast<std::size_t>(image.width) * channels;
  std::vector<uint8_t> pixels(stride * static_cast<std::size_t>(image.height));
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    for (std::size_t c = 0; c < channels; ++c) {
      pixels[i * channels + c] = static_cast<uint8_t>(image.pixels[i] >> (8 * c));
    }
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    rows[y] = pixels.data() + y * stride;
  }
  // The pixels, a filter byte a row, zlib's 5 bytes a stored block of up to 64 KiB and its
  // header and sum, and the chunks around them (libpng writes a chunk each 8 KiB or so).
  const std::size_t data = pixels.size() + rows.size();
  std::vector<uint8_t> out;
  out.reserve(data + 5 * (data / 65535 + 1) + 12 * (data / 4096 + 1) + 1024);
  if (!write_unpacked(static_cast<png_uint_32>(image.width),
                      static_cast<png_uint_32>(image.height), opaque, rows.data(), out)) {
    return {};
  }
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
