// asdb: lists, fills, extracts from and checks the game's archive of pictures and fonts.
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "board/archive.h"
#include "board/assets.h"
#include "board/bitmap_font.h"
#include "board/png_image.h"

namespace {

using board::Access;
using board::Archive;
using board::RecordKind;

constexpr const char* kUsage =
    "usage: asdb list ARCHIVE\n"
    "       asdb add ARCHIVE image|font KEY FILE\n"
    "       asdb extract ARCHIVE KEY OUT\n"
    "       asdb check ARCHIVE\n"
    "       asdb --help\n";

constexpr const char* kHelp =
    "\n"
    "The archive (the game reads \"res.asdb\" in its working folder) holds typed, named records\n"
    "in a fixed order. Keys are found without regard to the case of ASCII letters; when two\n"
    "keys match, the record standing first wins.\n"
    "\n"
    "  list     one line a record: order, kind, key, size in bytes (tab-separated)\n"
    "  add      appends FILE as a record of the given kind; creates the archive if it is\n"
    "           missing. An image must be a PNG picture of at most 4096 x 4096 pixels, a font\n"
    "           a font record as below; anything else is refused.\n"
    "  extract  writes the data of the first record whose key matches KEY to OUT\n"
    "  check    verifies every record (checksum, the PNG decodes, the font parses) and notes\n"
    "           what the board would miss; exit status 1 on any damaged record\n"
    "\n"
    "Font record layout (all integers little-endian):\n"
    "  magic     8 bytes  \"FMFONT1\\0\"\n"
    "  spacing   int16    added to every advance\n"
    "  height    uint16   height of every glyph picture in pixels (1..256)\n"
    "  count     uint16   number of glyphs that follow (1..256)\n"
    "  per glyph:\n"
    "    code    uint8    the character (single-byte code)\n"
    "    width   uint8    picture width in pixels (0..255)\n"
    "    advance int16    pen advance in pixels, before the spacing\n"
    "    alpha   width * height bytes, row-major: coverage 0..255 of a white glyph\n"
    "Nothing may follow the last glyph, and a code may appear only once.\n"
    "\n"
    "Exit status: 0 done, 1 failed (the reason on standard error), 2 wrong usage.\n";

constexpr long kMaxInputBytes = 64L * 1024 * 1024;

int usage_error(const std::string& why) {
  std::fprintf(stderr, "asdb: %s\n%s", why.c_str(), kUsage);
  return 2;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "asdb: %s\n", message.c_str());
  return 1;
}

std::string errno_text() {
  return std::generic_category().message(errno);
}

bool read_file(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = path + ": is a directory";
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = path + ": cannot read: " + errno_text();
    return false;
  }
  uint8_t buf[65536];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    out.insert(out.end(), buf, buf + n);
    if (out.size() > static_cast<std::size_t>(kMaxInputBytes)) {
      std::fclose(f);
      error = path + ": larger than 64 MiB; no record of the game is that big";
      return false;
    }
  }
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) {
    error = path + ": cannot read: " + errno_text();
  }
  return ok;
}

// Says why `data` would not load as a record of `kind`, or nothing when it would.
std::string load_fault(RecordKind kind, std::span<const uint8_t> data) {
  std::string why;
  if (kind == RecordKind::image) {
    return board::decode_png(data, why) ? std::string() : why;
  }
  return board::parse_font(data, why) ? std::string() : why;
}

int list(const std::string& path) {
  std::string error;
  auto archive = Archive::open_existing(path, Access::read_only, error);
  std::vector<board::Entry> entries;
  if (!archive || !archive->list(entries, error)) {
    return fail(error);
  }
  for (const auto& e : entries) {
    std::printf("%lld\t%s\t%s\t%zu\n", static_cast<long long>(e.position),
                std::string(board::kind_name(e.kind)).c_str(), e.key.c_str(), e.size);
  }
  return 0;
}

int add(const std::string& path, RecordKind kind, const std::string& key, const std::string& file) {
  std::string error;
  std::vector<uint8_t> data;
  if (!read_file(file, data, error)) {
    return fail(error);
  }
  if (std::string why = load_fault(kind, data); !why.empty()) {
    return fail(file + ": not a" + (kind == RecordKind::image ? "n image" : " font") +
                " record the game can load: " + why);
  }
  auto archive = Archive::open_for_update(path, error, Access::read_write);
  if (!archive) {
    return fail(error);
  }
  if (auto earlier = archive->find(key, error)) {
    std::fprintf(stderr, "asdb: note: record %lld already has the key %s and is found first\n",
                 static_cast<long long>(earlier->position), board::quote_key(earlier->key).c_str());
  }
  if (!archive->add(kind, key, data, error)) {
    return fail(error);
  }
  return 0;
}

int extract(const std::string& path, const std::string& key, const std::string& out) {
  std::string error;
  auto archive = Archive::open_existing(path, Access::read_only, error);
  if (!archive) {
    return fail(error);
  }
  auto record = archive->find(key, error);
  if (!record) {
    return fail(error.empty()
                    ? archive->path().string() + ": no record has the key " + board::quote_key(key)
                    : error);
  }
  std::FILE* f = std::fopen(out.c_str(), "wb");
  if (!f) {
    return fail(out + ": cannot write: " + errno_text());
  }
  bool ok = std::fwrite(record->data.data(), 1, record->data.size(), f) == record->data.size();
  ok = std::fclose(f) == 0 && ok;
  return ok ? 0 : fail(out + ": cannot write: " + errno_text());
}

int check(const std::string& path) {
  std::string error;
  auto archive = Archive::open_existing(path, Access::read_only, error);
  std::vector<board::Entry> entries;
  if (!archive || !archive->list(entries, error)) {
    return fail(error);
  }
  // Every record is looked at, so that one run names all the damage.
  int faults = 0;
  board::Assets assets;
  assets.source = archive->path();
  for (const auto& e : entries) {
    auto record = archive->read(e.position, error);
    std::string why;
    if (!record) {
      std::fprintf(stderr, "asdb: %s\n", error.c_str());
      ++faults;
    } else if (record->kind == RecordKind::image) {
      if (auto image = board::decode_png(record->data, why)) {
        assets.images.push_back({record->key, std::move(*image)});
      }
    } else if (auto font = board::parse_font(record->data, why)) {
      assets.fonts.push_back({record->key, std::move(*font)});
    }
    if (!why.empty()) {
      std::fprintf(stderr, "asdb: %s: record %lld (%s, %s): %s\n", archive->path().string().c_str(),
                   static_cast<long long>(e.position), board::quote_key(e.key).c_str(),
                   std::string(board::kind_name(e.kind)).c_str(), why.c_str());
      ++faults;
    }
  }
  if (std::string needs = board::check_board_needs(assets); !needs.empty()) {
    std::fprintf(stderr, "asdb: note: %s\n", needs.c_str());
  }
  std::printf("%zu records, %d damaged\n", entries.size(), faults);
  return faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    return usage_error("no command given");
  }
  const std::string& cmd = args[0];
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    std::printf("%s%s", kUsage, kHelp);
    return 0;
  }
  if (cmd == "list" && args.size() == 2) {
    return list(args[1]);
  }
  if (cmd == "add" && args.size() == 5) {
    auto kind = board::parse_kind(args[2]);
    if (!kind) {
      return usage_error("the kind must be \"image\" or \"font\", not \"" + args[2] + "\"");
    }
    return add(args[1], *kind, args[3], args[4]);
  }
  if (cmd == "extract" && args.size() == 4) {
    return extract(args[1], args[2], args[3]);
  }
  if (cmd == "check" && args.size() == 2) {
    return check(args[1]);
  }
  if (cmd == "list" || cmd == "add" || cmd == "extract" || cmd == "check") {
    return usage_error("wrong number of arguments for \"" + cmd + "\"");
  }
  return usage_error("unknown command \"" + cmd + "\"");
}
