// libFuzzer target for everything that reads the archive: the input is taken as a whole archive
// file, as one PNG record and as one font record. Nothing may crash, leak or read out of bounds.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "archive/assets.h"
#include "archive/bitmap_font.h"
#include "archive/png_image.h"

namespace {

std::filesystem::path scratch_file() {
  static const std::filesystem::path path = [] {
    std::filesystem::path dir = std::filesystem::exists("/dev/shm")
                                    ? std::filesystem::path("/dev/shm")
                                    : std::filesystem::temp_directory_path();
    return dir / ("fm-fuzz-" + std::to_string(getpid()) + ".asdb");
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  std::string error;

  (void)archive::decode_png(bytes, error);
  (void)archive::parse_font(bytes, error);

  const std::filesystem::path path = scratch_file();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    if (auto assets = archive::load_assets(path, error)) {
      (void)archive::check_board_needs(*assets);
    }
    std::filesystem::remove(path);
  }
  return 0;
}
