// Loading the archive's fonts and images, and checking them against what the board draws.
#include "board/assets.h"

#include "board/archive.h"
#include "board/paths.h"
#include "board/png_image.h"

namespace board {
namespace {

// The text ends in ": ", so a caller appends the parser's or decoder's own reason straight after
// it.
std::string record_prefix(const Archive& archive, const Record& r) {
  return utf8_name(archive.path()) + ": record " + std::to_string(r.position) + " (" +
         quote_key(r.key) + ", " + std::string(kind_name(r.kind)) + "): ";
}

// The separator goes in only once `out` holds text: {"a", "b"} with ", " gives "a, b", a single
// part stands alone, and an empty list gives an empty string.
std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (const auto& p : parts) {
    out += out.empty() ? "" : sep;
    out += p;
  }
  return out;
}

}  // namespace

const Image* Assets::image(std::string_view key) const {
  for (const auto& named : images) {
    if (keys_match(named.key, key)) {
      // This points into `images`, so it holds only while that list keeps its elements where they
      // are.
      return &named.image;
    }
  }
  return nullptr;
}

const BitmapFont* Assets::font(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= fonts.size()) {
    return nullptr;
  }
  return &fonts[static_cast<std::size_t>(index)].font;
}

std::optional<Assets> load_assets(const std::filesystem::path& archive_path, std::string& error,
                                  WhenMissing when_missing) {
  // The game only reads: an existing archive is opened read-only and is never changed.
  auto archive = when_missing == WhenMissing::make_empty
                     ? Archive::open_for_update(archive_path, error, Access::read_only)
                     : Archive::open_existing(archive_path, Access::read_only, error);
  if (!archive) {
    return std::nullopt;
  }
  Assets assets;
  assets.source = archive->path();
  std::vector<Record> records;
  if (!archive->read_all(records, error, RecordKind::font)) {
    return std::nullopt;
  }
  for (const Record& r : records) {
    std::string why;
    auto font = parse_font(r.data, why);
    if (!font) {
      error = record_prefix(*archive, r) + why;
      return std::nullopt;
    }
    // Fonts are found by position: the third font record lands at index 2, which kBoardFontIndex
    // asks for. Skipping a bad record instead of stopping would shift each later font down by one.
    assets.fonts.push_back({r.key, std::move(*font)});
  }
  // The font records are parsed by now; emptying the list keeps them out of the image loop,
  // whether read_all appends or replaces.
  records.clear();
  if (!archive->read_all(records, error, RecordKind::image)) {
    return std::nullopt;
  }
  for (const Record& r : records) {
    std::string why;
    auto image = decode_png(r.data, why);
    if (!image) {
      error = record_prefix(*archive, r) + why;
      return std::nullopt;
    }
    assets.images.push_back({r.key, std::move(*image)});
  }
  return assets;
}

std::string check_board_needs(const Assets& assets) {
  std::vector<std::string> faults;
  std::vector<std::string> missing;
  for (std::string_view key : kBoardImageKeys) {
    if (!assets.image(key)) {
      missing.push_back(quote_key(key));
    }
  }
  if (!missing.empty()) {
    faults.push_back("the archive lacks the image" + std::string(missing.size() > 1 ? "s " : " ") +
                     join(missing, ", "));
  }
  const BitmapFont* font = assets.font(kBoardFontIndex);
  // Null here means fewer than three fonts, since the index is 2.
  if (!font) {
    std::size_t n = assets.fonts.size();
    faults.push_back("it holds " + std::to_string(n) + (n == 1 ? " font" : " fonts") +
                     "; the board writes with the third");
  } else {
    std::vector<std::string> lacking;
    // Canvas::draw_text skips a character without a glyph and does not move the pen, so a font
    // lacking "0" would show 105 as 15. Testing the digits and the space here turns that into a
    // message.
    for (char c : std::string_view("0123456789 ")) {
      if (!font->glyph(static_cast<unsigned char>(c))) {
        lacking.push_back(c == ' ' ? "the space" : std::string("'") + c + "'");
      }
    }
    if (!lacking.empty()) {
      // The index is in range here, because font() returned non-null for it.
      faults.push_back("the third font " + quote_key(assets.fonts[kBoardFontIndex].key) +
                       ", which the board writes with, lacks " + join(lacking, ", "));
    }
  }
  if (faults.empty()) {
    return {};
  }
  return utf8_name(assets.source) + ": " + join(faults, "; ");
}

}  // namespace board
