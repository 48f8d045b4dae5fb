// The archive "res.asdb": typed, named records in a fixed order, kept in one SQLite 3 file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/shown_text.h"

struct sqlite3;
struct sqlite3_stmt;

namespace archive {

enum class RecordKind { image, font };

// "image" or "font", as the kinds are stored and printed.
std::string_view kind_name(RecordKind kind);
std::optional<RecordKind> parse_kind(std::string_view name);

// Keys are equal when they differ at most in the case of ASCII letters.
bool keys_match(std::string_view a, std::string_view b);

// The absolute path the kernel would reach: symbolic links followed before any "..", as
// opening the path would; the part that does not exist yet is kept as written.
std::filesystem::path resolve_path(const std::filesystem::path& path);

// The most one record may hold. Fonts, the largest records, stay below 17 MiB.
inline constexpr std::size_t kMaxRecordBytes = 64 * 1024 * 1024;

// One record with its data, its checksum already verified.
struct Record {
  int64_t position = 0;  // place in archive order, counting from 1
  RecordKind kind = RecordKind::image;
  std::string key;
  std::vector<uint8_t> data;
};

// What a listing shows of a record, without reading or verifying its data.
struct Entry {
  int64_t position = 0;
  RecordKind kind = RecordKind::image;
  std::string key;
  std::size_t size = 0;
};

enum class Access { read_only, read_write };

// An open archive. Every message starts with the archive's absolute path. Nothing here ever
// writes to a file that is not a valid archive, and a read-only archive is never written.
class Archive {
 public:
  // Opens `path`; when no file of that name exists, first writes an empty archive there.
  // An existing archive is opened with `access`, so a reader changes nothing on disk.
  static std::optional<Archive> open_for_update(const std::filesystem::path& path,
                                                std::string& error,
                                                Access access = Access::read_write);
  // Opens an archive that must already exist. A read-only open reads the archive file alone:
  // it creates, writes, locks and waits on nothing, not even a journal or WAL file beside it.
  static std::optional<Archive> open_existing(const std::filesystem::path& path, Access access,
                                              std::string& error);

  Archive(Archive&&) noexcept = default;
  Archive& operator=(Archive&&) noexcept = default;
  ~Archive();

  const std::filesystem::path& path() const { return path_; }

  bool list(std::vector<Entry>& out, std::string& error) const;
  // The record at `position`, checksum verified.
  std::optional<Record> read(int64_t position, std::string& error) const;
  // Every record (or every record of kind `only`) in archive order. Stops at the first record
  // that fails, naming it.
  bool read_all(std::vector<Record>& out, std::string& error,
                std::optional<RecordKind> only = std::nullopt) const;
  // The first record in archive order whose key matches; nothing, with `error` left empty,
  // when no key matches.
  std::optional<Record> find(std::string_view key, std::string& error) const;
  // Appends a record at the end of the archive.
  bool add(RecordKind kind, std::string_view key, std::span<const uint8_t> data,
           std::string& error);

 private:
  struct Closer {
    void operator()(sqlite3* db) const;
  };
  Archive(std::unique_ptr<sqlite3, Closer> db, std::filesystem::path path)
      : db_(std::move(db)), path_(std::move(path)) {}

  // The record a lookup has stepped to (rc is the step's result), or why there is none.
  std::optional<Record> row_record(sqlite3_stmt* s, int rc, std::string& error) const;

  std::unique_ptr<sqlite3, Closer> db_;
  std::filesystem::path path_;
};

// FNV-1a, 64 bits: the checksum stored beside every record's data.
uint64_t fnv1a64(std::span<const uint8_t> data);

}  // namespace archive
