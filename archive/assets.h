// The fonts and pictures the board draws with, loaded from the archive at start-up.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/bitmap_font.h"
#include "archive/image.h"

namespace archive {

struct NamedImage {
  std::string key;
  Image image;
};

struct NamedFont {
  std::string key;
  BitmapFont font;
};

struct Assets {
  std::filesystem::path source;    // the archive's absolute path, for messages
  std::vector<NamedFont> fonts;    // in the order of the archive's font records
  std::vector<NamedImage> images;  // only the pictures the board draws, each key's first record

  // The first image in list order whose key matches, ASCII case ignored; null when none does.
  const Image* image(std::string_view key) const;
  // Null when `index` is below 0 or not below the number of fonts.
  const BitmapFont* font(int index) const;
};

// The seven pictures the board draws, by key, each with the size of its place on the board;
// and the font index it writes with.
struct BoardPicture {
  std::string_view key;
  int width;
  int height;
};
inline constexpr BoardPicture kBoardPictures[] = {{"23ok1.image", 400, 600}, {"1.image", 48, 48},
                                                  {"-2.image", 42, 30},      {"-1.image", 40, 31},
                                                  {"start4.image", 111, 35}, {"big2.image", 61, 30},
                                                  {"small2.image", 57, 30}};
inline constexpr int kBoardFontIndex = 2;
// No picture can be of use when it is larger than the board.
inline constexpr int kMaxBoardPictureWidth = 400;
inline constexpr int kMaxBoardPictureHeight = 600;

class Archive;

// What load_assets does when no file is at the path: make an empty archive there (the marker
// of where the game looked), or report that it is missing.
enum class WhenMissing { make_empty, fail };

// Reads every record of an open archive as the game does, into `assets`: each record's kind,
// size and checksum; every font record, parsed, in archive order; every picture's PNG header,
// a picture larger than the board being refused; and, decoded, the first picture of each key
// the board draws (no other picture is decoded). Each fault found is added to `faults` as a
// whole message naming the archive and the record; with `first_only` reading stops at the
// first. Fonts are read before pictures. Returns the number of records. The game and `asdb
// check` both judge an archive by this and check_board_needs, so they cannot disagree.
std::size_t load_records(const Archive& archive, Assets& assets, std::vector<std::string>& faults,
                         bool first_only);

// Opens `archive_path` read-only (a missing file first becomes an empty archive, which loads
// as nothing, unless `when_missing` says fail) and runs load_records, stopping at the first
// fault, which `error` then holds. Running out of memory is such a fault, reported the same
// way.
std::optional<Assets> load_assets(const std::filesystem::path& archive_path, std::string& error,
                                  WhenMissing when_missing = WhenMissing::make_empty);

// Empty when the board finds all it draws; otherwise one message naming every missing image,
// every picture whose size does not fill its place, a shortfall of fonts, and the characters
// the board's font lacks.
std::string check_board_needs(const Assets& assets);

}  // namespace archive
