// asdb: lists, fills, extracts from and checks the game's archive of pictures and fonts.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "archive/archive.h"
#include "archive/assets.h"
#include "archive/bitmap_font.h"
#include "archive/png_image.h"

namespace {

namespace fs = std::filesystem;

// Turns a command line into one operation on an archive file and an exit status. main hands the
// arguments to run, which picks the command by its name and argument count. Each command opens the
// archive itself, and only add opens it for writing. Helpers report trouble by filling a string
// passed by reference, which the command hands to fail. Input is judged before anything is
// changed: add reads and decodes its file before it opens the archive, and extract finds its
// record before it touches the output.
constexpr const char* kUsage =
    "usage: asdb list ARCHIVE\n"
    "       asdb add [--unpacked] ARCHIVE image|font KEY FILE\n"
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
    "           a font record as below; anything else is refused. With --unpacked an image\n"
    "           is kept as a PNG of the same pixels with no compression, for an archive that\n"
    "           is compressed whole on its way (the page's, which brotli packs smaller so).\n"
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

// The text can quote the user's own arguments, so it goes through archive::printable here. Status
// 2 keeps a mistyped command apart from an operation that failed.
int usage_error(const std::string& why) {
  std::fprintf(stderr, "asdb: %s\n%s", archive::printable(why).c_str(), kUsage);
  return 2;
}

// Prints the message as it stands, so callers that build one from a file name pass the name
// through archive::printable first. The returned 1 lets a command end with "return fail(...)".
int fail(const std::string& message) {
  std::fprintf(stderr, "asdb: %s\n", message.c_str());
  return 1;
}

// Reads errno as it is now, so it has to be called before anything else can change it.
std::string errno_text() {
  return std::generic_category().message(errno);
}

bool read_file(const std::string& file, std::vector<uint8_t>& out, std::string& error) {
  std::error_code ec;
  const std::string path = archive::printable(file);
  // fopen can open a directory for reading on Linux and fail only at the first read, so
  // directories are named here. For a missing file this test is false and fopen below gives the
  // reason.
  if (std::filesystem::is_directory(file, ec)) {
    error = path + ": is a directory";
    return false;
  }
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) {
    error = path + ": cannot read: " + errno_text();
    return false;
  }
  uint8_t buf[65536];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    out.insert(out.end(), buf, buf + n);
    // Checked after each block, so a huge or endless input stops at most one 64 KiB buffer past
    // the limit. A file of exactly the limit is accepted.
    if (out.size() > archive::kMaxRecordBytes) {
      std::fclose(f);
      error = path + ": larger than 64 MiB; no record of the game is that big";
      return false;
    }
  }
  // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) {
    error = path + ": cannot read: " + errno_text();
  }
  return ok;
}

// Says why `data` would not load as a record of `kind`, or nothing when it would.
std::string load_fault(archive::RecordKind kind, std::span<const uint8_t> data) {
  std::string why;
  if (kind == archive::RecordKind::font) {
    return archive::parse_font(data, why) ? std::string() : why;
  }
  auto image = archive::decode_png(data, why);
  // A picture can decode well and still be too big for the board. The callers take an empty result
  // to mean that the record loads, so this case has to fill `why` itself.
  if (image && (image->width > archive::kMaxBoardPictureWidth ||
                image->height > archive::kMaxBoardPictureHeight)) {
    why = "the PNG picture is " + std::to_string(image->width) + " x " +
          std::to_string(image->height) + " pixels; the board uses none larger than " +
          std::to_string(archive::kMaxBoardPictureWidth) + " x " +
          std::to_string(archive::kMaxBoardPictureHeight);
  }
  return why;
}

int list(const std::string& path) {
  std::string error;
  auto archive = archive::Archive::open_existing(path, archive::Access::read_only, error);
  std::vector<archive::Entry> entries;
  // Opening and listing share `error`, and listing is tried only if opening worked, so the message
  // is that of the step that failed.
  if (!archive || !archive->list(entries, error)) {
    return fail(error);
  }
  for (const auto& e : entries) {
    // The temporary strings live until the printf call is over, which keeps their c_str pointers
    // valid for it.
    std::printf("%lld\t%s\t%s\t%zu\n", static_cast<long long>(e.position),
                std::string(archive::kind_name(e.kind)).c_str(), archive::printable(e.key).c_str(),
                e.size);
  }
  return 0;
}

int add(const std::string& path, archive::RecordKind kind, const std::string& key,
        const std::string& file, bool unpacked) {
  std::string error;
  std::vector<uint8_t> data;
  if (!read_file(file, data, error)) {
    return fail(error);
  }
  if (std::string why = load_fault(kind, data); !why.empty()) {
    return fail(archive::printable(file) + ": not a" +
                (kind == archive::RecordKind::image ? "n image" : " font") +
                " record the game can load: " + why);
  }
  // A font is stored as it was read, even with --unpacked.
  if (unpacked && kind == archive::RecordKind::image) {
    std::string why;
    const std::optional<archive::Image> image = archive::decode_png(data, why);
    // Empty data stands for failure of either step. When decoding failed `why` holds the reason;
    // when encoding failed it may be empty, and the message then ends without one.
    data = image ? archive::encode_png_unpacked(*image) : std::vector<uint8_t>{};
    if (data.empty()) {
      return fail(archive::printable(file) + ": cannot be written unpacked" +
                  (why.empty() ? std::string() : ": " + why));
    }
  }
  // Opened only now that the data is ready, so a refused file neither creates an archive nor
  // changes one.
  auto archive = archive::Archive::open_for_update(path, error, archive::Access::read_write);
  if (!archive) {
    return fail(error);
  }
  // An equal key is no error: the record is still appended, but the earlier one goes on being
  // found first, which the note tells the user.
  if (auto earlier = archive->find(key, error)) {
    std::fprintf(stderr, "asdb: note: record %lld already has the key %s and is found first\n",
                 static_cast<long long>(earlier->position),
                 archive::quote_key(earlier->key).c_str());
  }
  if (!archive->add(kind, key, data, error)) {
    return fail(error);
  }
  return 0;
}

// Writes `data` to `out` whole or not at all: into a new file beside it that then takes its
// name. A device or FIFO (/dev/stdout) is written to directly. The archive itself, under
// whatever name or link, is refused.
bool write_output(const archive::Archive& archive, const std::string& out,
                  std::span<const uint8_t> data, std::string& error) {
  const fs::path target = archive::resolve_path(out);
  const std::string shown = archive::printable(out);
  struct stat archive_st {};
  struct stat out_st {};
  bool exists = ::stat(target.c_str(), &out_st) == 0;
  // Device and inode numbers together identify a file, so another path, a symbolic link or a hard
  // link to the archive is recognised too.
  if (exists && ::stat(archive.path().c_str(), &archive_st) == 0 &&
      archive_st.st_dev == out_st.st_dev && archive_st.st_ino == out_st.st_ino) {
    error = shown + ": is the archive itself; nothing is written";
    return false;
  }
  // write may take only part of the data, so the loop goes on from `done`. A call interrupted by a
  // signal is repeated, and a result of 0 counts as failure so that the loop cannot spin. Empty
  // data succeeds at once.
  auto write_all = [&](int fd) {
    std::size_t done = 0;
    while (done < data.size()) {
      ssize_t n = ::write(fd, data.data() + done, data.size() - done);
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n <= 0) {
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    return true;
  };
  // A rename would put a plain file in place of the device or FIFO, so these are opened and
  // written in place.
  if (exists && !S_ISREG(out_st.st_mode) && !S_ISDIR(out_st.st_mode)) {
    int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    bool ok = fd >= 0 && write_all(fd);
    // Kept before close, which may set errno anew.
    int e = errno;
    // close stands before `ok` in the condition, so the descriptor is closed even after a failed
    // write.
    ok = (fd >= 0 && ::close(fd) == 0) && ok;
    if (!ok) {
      error = shown + ": cannot write: " + std::generic_category().message(e);
    }
    return ok;
  }
  if (exists && S_ISDIR(out_st.st_mode)) {
    error = shown + ": is a directory";
    return false;
  }
  // Beside the target, because rename works only within one file system. mkstemp needs the six X
  // at the end and replaces them in this string, which then holds the real name.
  std::string temp = target.string() + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = shown + ": cannot write: " + errno_text();
    return false;
  }
  // mkstemp makes the file for its owner alone; the output gets the usual permissions.
  mode_t mask = ::umask(0);
  ::umask(mask);
  // With a usual mask of 022 the mode is 0666 & ~022 = 0644. The data is synced before the rename,
  // so the target's name is not given to a file whose contents have yet to reach the disk. The
  // chain stops at the first failure, whose errno is saved next.
  bool ok = ::fchmod(fd, 0666 & ~mask) == 0 && write_all(fd) && ::fsync(fd) == 0;
  int e = errno;
  ok = ::close(fd) == 0 && ok;
  // rename replaces an existing target in one step; if it fails, the old file is still there
  // whole.
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    e = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    error = shown + ": cannot write: " + std::generic_category().message(e);
  }
  return ok;
}

int extract(const std::string& path, const std::string& key, const std::string& out) {
  std::string error;
  auto archive = archive::Archive::open_existing(path, archive::Access::read_only, error);
  if (!archive) {
    return fail(error);
  }
  auto record = archive->find(key, error);
  if (!record) {
    // find returns nothing in two cases: an empty `error` means that no key matched, a filled one
    // that the search itself failed.
    return fail(error.empty() ? archive::printable(archive->path().string()) +
                                    ": no record has the key " + archive::quote_key(key)
                              : error);
  }
  return write_output(*archive, out, record->data, error) ? 0 : fail(error);
}

int check(const std::string& path) {
  std::string error;
  auto archive = archive::Archive::open_existing(path, archive::Access::read_only, error);
  if (!archive) {
    return fail(error);
  }
  // The game's own judgement, but naming every fault instead of stopping at the first.
  archive::Assets assets;
  std::vector<std::string> faults;
  std::size_t records = archive::load_records(*archive, assets, faults, false);
  for (const std::string& f : faults) {
    std::fprintf(stderr, "asdb: %s\n", f.c_str());
  }
  // A damaged record can itself leave a need of the board unmet, so the needs are printed only
  // when every record is sound. Either kind of trouble gives status 1.
  std::string needs = archive::check_board_needs(assets);
  if (faults.empty() && !needs.empty()) {
    std::fprintf(stderr, "asdb: the game would refuse it: %s\n", needs.c_str());
  }
  std::printf("%zu records, %zu damaged\n", records, faults.size());
  return faults.empty() && needs.empty() ? 0 : 1;
}

int run(const std::vector<std::string>& args) {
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
  const bool unpacked = args.size() > 1 && args[1] == "--unpacked";
  if (cmd == "add" && args.size() == (unpacked ? 6U : 5U)) {
    // Counting from the end gives the same place for both forms: 5 arguments give 1, and 6 with
    // the flag give 2. The flag is recognised only directly after the command.
    const std::size_t at = args.size() - 4;  // the archive's place
    auto kind = archive::parse_kind(args[at + 1]);
    if (!kind) {
      return usage_error("the kind must be \"image\" or \"font\", not \"" + args[at + 1] +
                         "\"");
    }
    return add(args[at], *kind, args[at + 2], args[at + 3], unpacked);
  }
  if (cmd == "extract" && args.size() == 4) {
    return extract(args[1], args[2], args[3]);
  }
  if (cmd == "check" && args.size() == 2) {
    return check(args[1]);
  }
  // A known command gets this far only with the wrong number of arguments, since the right numbers
  // have returned above.
  if (cmd == "list" || cmd == "add" || cmd == "extract" || cmd == "check") {
    return usage_error("wrong number of arguments for \"" + cmd + "\"");
  }
  return usage_error("unknown command \"" + cmd + "\"");
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::bad_alloc&) {
    // By now the failed command's buffers have been released by unwinding, which leaves room for
    // this short message.
    return fail("not enough memory");
  }
}
