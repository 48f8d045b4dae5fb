// Loading the archive's fonts and images, and checking them against what the board draws.
#include "archive/assets.h"

#include <new>

#include "archive/archive.h"
#include "archive/paths.h"
#include "archive/png_image.h"

namespace archive {
namespace {

// The separator goes in only once `out` holds text, so {"a", "b"} with ", " gives "a, b", a single
// part stands alone and an empty list gives an empty string.
std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (const auto& p : parts) {
    out += out.empty() ? "" : sep;
    out += p;
  }
  return out;
}

}  // namespace

// Scans in load order and ignores ASCII case, as keys_match does. The pointer leads into `images`,
// so it holds only while that element stays in place; null means no picture of that key was
// decoded.
const Image* Assets::image(std::string_view key) const {
  for (const auto& named : images) {
    if (keys_match(named.key, key)) {
      return &named.image;
    }
  }
  return nullptr;
}

// `index` counts the fonts taken in, from 0, not archive positions: with fonts at positions 2, 5
// and 9, index 2 is the one at 9. A font that failed to load takes no index, so those after it
// move down by one.
const BitmapFont* Assets::font(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= fonts.size()) {
    return nullptr;
  }
  return &fonts[static_cast<std::size_t>(index)].font;
}

namespace {

std::string entry_prefix(const Archive& archive, const Entry& e) {
  return shown_name(archive.path()) + ": record " + std::to_string(e.position) + " (" +
         quote_key(e.key) + ", " + std::string(kind_name(e.kind)) + "): ";
}

bool drawn_by_board(std::string_view key) {
  for (const BoardPicture& p : kBoardPictures) {
    if (keys_match(p.key, key)) {
      return true;
    }
  }
  return false;
}

// Reads, verifies and takes in one record; false with the reason in `fault` when it is bad.
bool load_record(const Archive& archive, const Entry& e, Assets& assets, std::string& fault) {
  // Judged by the length that the listing gave, before read() copies the data into memory. A
  // record of exactly 64 MiB still passes.
  if (e.size > kMaxRecordBytes) {
    fault = entry_prefix(archive, e) + "it holds " + std::to_string(e.size) +
            " bytes; no record of the game is larger than " +
            std::to_string(kMaxRecordBytes / (1024 * 1024)) + " MiB";
    return false;
  }
  try {
    // read() writes its own reason into `fault`, archive path and record name included, so no
    // prefix is added here.
    auto record = archive.read(e.position, fault);
    if (!record) {
      return false;
    }
    // An empty `why` is what counts as success below. A parser that returned nothing without
    // setting it would let its record be skipped with no fault reported.
    std::string why;
    if (record->kind == RecordKind::font) {
      auto font = parse_font(record->data, why);
      if (font) {
        assets.fonts.push_back({record->key, std::move(*font)});
      }
    } else if (auto size = png_size(record->data, why)) {
      // The size the PNG claims is checked for every image record, drawn or not, and before
      // decode_png, so an oversized picture is refused without being decoded.
      if (size->width > kMaxBoardPictureWidth || size->height > kMaxBoardPictureHeight) {
        why = "the PNG picture claims " + std::to_string(size->width) + " x " +
              std::to_string(size->height) + " pixels; the board uses none larger than " +
              std::to_string(kMaxBoardPictureWidth) + " x " +
              std::to_string(kMaxBoardPictureHeight);
      } else if (drawn_by_board(record->key) && !assets.image(record->key)) {
        // Only the first record of a key is ever drawn, and only it is decoded.
        if (auto image = decode_png(record->data, why)) {
          assets.images.push_back({record->key, std::move(*image)});
        }
      }
    }
    if (!why.empty()) {
      fault = entry_prefix(archive, e) + why;
      return false;
    }
  } catch (const std::bad_alloc&) {
    fault = entry_prefix(archive, e) + "not enough memory to load it";
    return false;
  }
  return true;
}

}  // namespace

// Lists the archive, then reads and parses record by record into `assets`, adding one fault for
// each bad record. What loaded before or after a fault stays in `assets`. The result is the number
// of records listed, not loaded; if the listing itself fails, it is the number listed up to then.
std::size_t load_records(const Archive& archive, Assets& assets, std::vector<std::string>& faults,
                         bool first_only) {
  assets.source = archive.path();
  std::vector<Entry> entries;
  std::string error;
  if (!archive.list(entries, error)) {
    faults.push_back(error);
    return entries.size();
  }
  // Fonts go first, each kind in archive order. With `first_only`, a bad font at position 5 is
  // therefore reported ahead of a bad image at position 1.
  for (RecordKind kind : {RecordKind::font, RecordKind::image}) {
    for (const Entry& e : entries) {
      if (e.kind != kind) {
        continue;
      }
      std::string fault;
      if (!load_record(archive, e, assets, fault)) {
        faults.push_back(fault);
        if (first_only) {
          return entries.size();
        }
      }
    }
  }
  return entries.size();
}

// All or nothing: a single bad record discards everything loaded. An archive just made empty has
// no records and so no faults, and yields empty Assets; check_board_needs is what then reports the
// lack.
std::optional<Assets> load_assets(const std::filesystem::path& archive_path, std::string& error,
                                  WhenMissing when_missing) {
  try {
    // The game only reads: an existing archive is opened read-only and is never changed.
    auto archive = when_missing == WhenMissing::make_empty
                       ? Archive::open_for_update(archive_path, error, Access::read_only)
                       : Archive::open_existing(archive_path, Access::read_only, error);
    if (!archive) {
      return std::nullopt;
    }
    Assets assets;
    std::vector<std::string> faults;
    load_records(*archive, assets, faults, true);
    if (!faults.empty()) {
      error = faults.front();
      return std::nullopt;
    }
    return assets;
  } catch (const std::bad_alloc&) {
    // load_record reports its own memory failures by record; this covers the rest, such as opening
    // and listing. The path is resolved here because no Archive is at hand to give its absolute
    // one.
    error = shown_name(resolve_path(archive_path)) + ": not enough memory to load the archive";
    return std::nullopt;
  }
}

// Gathers every shortfall into one message instead of stopping at the first; an empty string means
// the board has all it needs.
std::string check_board_needs(const Assets& assets) {
  std::vector<std::string> faults;
  std::vector<std::string> missing;
  std::vector<std::string> misfits;
  for (const BoardPicture& place : kBoardPictures) {
    const Image* image = assets.image(place.key);
    if (!image) {
      missing.push_back(quote_key(place.key));
    } else if (image->width != place.width || image->height != place.height) {
      misfits.push_back(quote_key(place.key) + " is " + std::to_string(image->width) + " x " +
                        std::to_string(image->height) + " pixels, not the " +
                        std::to_string(place.width) + " x " + std::to_string(place.height) +
                        " of its place on the board");
    }
  }
  if (!missing.empty()) {
    faults.push_back("the archive lacks the image" + std::string(missing.size() > 1 ? "s " : " ") +
                     join(missing, ", "));
  }
  if (!misfits.empty()) {
    // The separator repeats the opening words, so two misfits read "the picture A is ...; the
    // picture B is ...".
    faults.push_back("the picture " + join(misfits, "; the picture "));
  }
  // "Third" in the messages below is fixed text and has to be changed together with
  // kBoardFontIndex.
  const BitmapFont* font = assets.font(kBoardFontIndex);
  if (!font) {
    std::size_t n = assets.fonts.size();
    faults.push_back("it holds " + std::to_string(n) + (n == 1 ? " font" : " fonts") +
                     "; the board writes with the third");
  } else {
    std::vector<std::string> lacking;
    for (char c : std::string_view("0123456789 ")) {
      if (!font->glyph(static_cast<unsigned char>(c))) {
        lacking.push_back(c == ' ' ? "the space" : std::string("'") + c + "'");
      }
    }
    if (!lacking.empty()) {
      // font() returned non-null for this index, so it is within `fonts`.
      faults.push_back("the third font " + quote_key(assets.fonts[kBoardFontIndex].key) +
                       ", which the board writes with, lacks " + join(lacking, ", "));
    }
  }
  if (faults.empty()) {
    return {};
  }
  return shown_name(assets.source) + ": " + join(faults, "; ");
}

}  // namespace archive
