// The fonts and pictures the board draws with, loaded from the archive at start-up.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/bitmap_font.h"
#include "board/image.h"

namespace board {

struct NamedImage {
  std::string key;
  Image image;
};

struct NamedFont {
  std::string key;
  BitmapFont font;
};

struct Assets {
  std::filesystem::path source;  // the archive's absolute path, for messages
  std::vector<NamedFont> fonts;  // in the order of the archive's font records
  std::vector<NamedImage> images;

  // The first image in list order whose key matches, ASCII case ignored; null when none does.
  const Image* image(std::string_view key) const;
  // Null when `index` is below 0 or not below the number of fonts.
  const BitmapFont* font(int index) const;
};

// The keys of the seven pictures the board draws, and the font index it writes with.
inline constexpr std::string_view kBoardImageKeys[] = {
    "23ok1.image", "1.image", "-2.image", "-1.image", "start4.image", "big2.image", "small2.image"};
inline constexpr int kBoardFontIndex = 2;

// What load_assets does when no file is at the path: make an empty archive there (the marker
// of where the game looked), or report that it is missing.
enum class WhenMissing { make_empty, fail };

// Opens `archive_path` for update (a missing file becomes an empty archive, which loads as
// nothing, unless `when_missing` says fail) and loads every font record in archive order, then,
// only when all fonts loaded, every image record. Stops at the first record that cannot be
// read, verified or decoded and names it in `error`. Records of other kinds and the keys
// themselves are not looked at.
std::optional<Assets> load_assets(const std::filesystem::path& archive_path, std::string& error,
                                  WhenMissing when_missing = WhenMissing::make_empty);

// Empty when the board finds all it draws; otherwise one message naming every missing image,
// a shortfall of fonts, and the characters the board's font lacks.
std::string check_board_needs(const Assets& assets);

}  // namespace board
