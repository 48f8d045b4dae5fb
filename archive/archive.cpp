// The archive file: opening (and creating when missing), reading, finding and appending records.
#include "archive/archive.h"

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "archive/paths.h"
#include "archive/sqlite_name.h"

namespace archive {
namespace {

namespace fs = std::filesystem;

// Marks an SQLite file as ours ("FMA1" in the database header), and the layout version.
constexpr int kApplicationId = 0x464D4131;
constexpr int kFormatVersion = 1;
constexpr std::size_t kMaxKeyBytes = 1024;

// `position` is the archive order; new records take the next number. An archive's schema must
// be this table alone, word for word as SQLite keeps it.
constexpr const char* kTable =
    "CREATE TABLE records("
    " position INTEGER PRIMARY KEY,"
    " kind TEXT NOT NULL CHECK (kind IN ('image', 'font')),"
    " key TEXT NOT NULL,"
    " data BLOB NOT NULL,"
    " checksum INTEGER NOT NULL)";
const std::string kSchema = std::string("BEGIN;") + kTable +
                            ";"
                            "PRAGMA application_id = 1179468081;"
                            "PRAGMA user_version = 1;"
                            "COMMIT;";
static_assert(kApplicationId == 1179468081);

constexpr const char* kColumns = "SELECT position, kind, key, data, checksum FROM records ";

struct Finalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

std::string errno_text(int e) {
  return std::generic_category().message(e);
}

std::string where(const fs::path& path) {
  return shown_name(path) + ": ";
}

// A file URI for SQLite: every byte but the unreserved ones, "/" and ":" percent-encoded, so
// that no "?", "#" or "%" in a folder name is taken for URI syntax. A drive letter ("C:/...")
// gets the "/" in front that SQLite's URIs want.
std::string file_uri(const fs::path& path) {
  // "/" between names everywhere, but for a verbatim Windows name (\\?\...), which must reach
  // SQLite as it is: its backslashes and question mark are then escaped like any other byte.
  const std::u8string own = path.u8string();
  const bool verbatim = own.rfind(u8"\\\\?\\", 0) == 0;
  const std::u8string generic = verbatim ? own : path.generic_u8string();
  const std::string name(generic.begin(), generic.end());
  std::string out = name.size() > 1 && name[1] == ':' ? "file:/" : "file:";
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
        std::strchr("-._~/:", c) != nullptr) {
      out += c;
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", u);
      out += buf;
    }
  }
  return out;
}

Statement prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
    sqlite3_finalize(s);
    return nullptr;
  }
  return Statement(s);
}

std::string column_text(sqlite3_stmt* s, int col) {
  const unsigned char* t = sqlite3_column_text(s, col);
  int n = sqlite3_column_bytes(s, col);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(n))
           : std::string();
}

std::string record_name(int64_t position, std::string_view key, std::string_view kind) {
  return "record " + std::to_string(position) + " (" + quote_key(key) + ", " + std::string(kind) +
         ")";
}

// Turns the current row of a kColumns query into a record, verifying kind and checksum.
bool row_to_record(sqlite3_stmt* s, const fs::path& path, Record& out, std::string& error) {
  out.position = sqlite3_column_int64(s, 0);
  std::string kind = column_text(s, 1);
  out.key = column_text(s, 2);
  auto parsed = parse_kind(kind);
  if (!parsed) {
    error = where(path) + record_name(out.position, out.key, kind) + ": unknown kind";
    return false;
  }
  out.kind = *parsed;
  const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(s, 3));
  int n = sqlite3_column_bytes(s, 3);
  out.data.assign(bytes, bytes + (bytes ? n : 0));
  auto stored = static_cast<uint64_t>(sqlite3_column_int64(s, 4));
  if (stored != fnv1a64(out.data)) {
    error = where(path) + record_name(out.position, out.key, kind) + ": checksum mismatch";
    return false;
  }
  return true;
}

// Reads the first bytes of the file to tell "not ours" apart before SQLite sees it; a file
// shorter than its header's page count is reported as truncated. The file is opened without
// blocking and then looked at, so a FIFO or a device in its place is refused, never waited on.
bool check_file(const fs::path& path, std::string& error) {
  std::array<unsigned char, 100> head{};
  const FileHead file = read_file_head(path, head.data(), head.size());
  switch (file.kind) {
    case FileKind::absent:
      error = where(path) + (file.error == ENOENT ? std::string("no such archive")
                                                  : "cannot be read: " + errno_text(file.error));
      return false;
    case FileKind::directory:
      error = where(path) + "is a directory, not an archive";
      return false;
    case FileKind::other:
      error = where(path) + "is not a regular file, not an archive";
      return false;
    case FileKind::regular:
      break;
  }
  if (file.error != 0) {
    error = where(path) + "cannot be read: " + errno_text(file.error);
    return false;
  }
  const std::size_t got = file.got;
  const uint64_t size = file.size;
  if (size == 0) {
    error = where(path) + "is empty (0 bytes), not a fruit-machine archive; it is left as it is";
    return false;
  }
  if (got < head.size() || std::memcmp(head.data(), "SQLite format 3", 16) != 0) {
    error = where(path) + "not a fruit-machine archive (not an SQLite 3 database)";
    return false;
  }
  auto be = [&](std::size_t at, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) {
      v = v << 8 | head[at + static_cast<std::size_t>(i)];
    }
    return v;
  };
  uint64_t page_size = be(16, 2) == 1 ? 65536 : be(16, 2);
  // The page count in the header is only current when the two change counters agree.
  if (be(24, 4) == be(92, 4) && page_size * be(28, 4) > size) {
    error = where(path) + "the archive is truncated: the file holds " + std::to_string(size) +
            " bytes of the " + std::to_string(page_size * be(28, 4)) + " its header names";
    return false;
  }
  return true;
}

// A writer opens the journal, WAL and shared-memory files beside the archive; one that is not a
// plain file (a FIFO would block the open for good) is refused before SQLite gets there.
bool check_companions(const fs::path& path, std::string& error) {
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    fs::path companion = path;
    companion += suffix;
    const FileKind kind = link_kind(companion);
    if (kind != FileKind::absent && kind != FileKind::regular) {
      error = where(path) + "cannot write the archive: " + shown_name(companion) +
              " beside it is not a regular file";
      return false;
    }
  }
  return true;
}

int64_t pragma_int(sqlite3* db, const char* sql) {
  Statement s = prepare(db, sql);
  return s && sqlite3_step(s.get()) == SQLITE_ROW ? sqlite3_column_int64(s.get(), 0) : -1;
}

// Our schema is the records table alone, exactly as we create it. Checked before any query
// touches "records": a view of that name could run forever, and other tables, indexes or
// triggers are none of ours.
bool check_schema(sqlite3* db, const fs::path& path, std::string& error) {
  Statement s = prepare(db, "SELECT type, name, sql FROM sqlite_schema");
  int rc = SQLITE_ERROR;
  bool ours = false;
  std::string why;
  while (s && (rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    std::string type = column_text(s.get(), 0);
    std::string name = column_text(s.get(), 1);
    if (type == "table" && name == "records" && column_text(s.get(), 2) == kTable) {
      ours = true;
    } else if (why.empty()) {
      why = name == "records"
                ? "its \"records\" is a " + type + " not laid out as the archive's table"
                : "it holds " + std::string(type == "index" ? "an " : "a ") + type + " " +
                      quote_key(name) + " besides the table of records";
    }
  }
  if (rc != SQLITE_DONE) {
    int code = sqlite3_errcode(db);
    bool damaged = code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
    error = where(path) + (damaged ? "the archive is damaged: " : "cannot be read: ") +
            sqlite3_errmsg(db);
    return false;
  }
  if (why.empty() && !ours) {
    why = "it has no table of records";
  }
  if (!why.empty()) {
    error = where(path) + "not a fruit-machine archive: " + why;
    return false;
  }
  return true;
}

// Checks that an open SQLite file is one of our archives and is not damaged.
bool check_archive(sqlite3* db, const fs::path& path, std::string& error) {
  int64_t app = pragma_int(db, "PRAGMA application_id");
  if (app != kApplicationId) {
    error = where(path) + (app == -1 ? "cannot be read: " + std::string(sqlite3_errmsg(db))
                                     : "not a fruit-machine archive (an SQLite database of "
                                       "another program)");
    return false;
  }
  int64_t version = pragma_int(db, "PRAGMA user_version");
  if (version != kFormatVersion) {
    error = where(path) + "archive layout version " + std::to_string(version) +
            "; this program reads version " + std::to_string(kFormatVersion);
    return false;
  }
  if (!check_schema(db, path, error)) {
    return false;
  }
  if (!prepare(db, (std::string(kColumns) + "LIMIT 0").c_str())) {
    int code = sqlite3_errcode(db);
    bool damaged = code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
    error = where(path) + (damaged ? "the archive is damaged: " : "not a fruit-machine archive: ") +
            sqlite3_errmsg(db);
    return false;
  }
  Statement check = prepare(db, "PRAGMA quick_check(1)");
  if (!check || sqlite3_step(check.get()) != SQLITE_ROW) {
    error = where(path) + "the archive is damaged: " + sqlite3_errmsg(db);
    return false;
  }
  std::string verdict = column_text(check.get(), 0);
  if (verdict != "ok") {
    error = where(path) + "the archive is damaged: " + verdict;
    return false;
  }
  return true;
}

// Writes an empty archive at `path`, which must not exist yet (never replace a file).
bool create_empty(const fs::path& path, std::string& error) {
  if (!create_new_file(path)) {
    error = where(path) + "cannot create an empty archive there: " + errno_text(errno);
    return false;
  }
  sqlite3* raw = nullptr;
  const SqliteName name = sqlite_name(path);
  int rc = sqlite3_open_v2(name.name.c_str(), &raw, SQLITE_OPEN_READWRITE, name.vfs);
  if (rc == SQLITE_OK) {
    rc = sqlite3_exec(raw, kSchema.c_str(), nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) {
    error = where(path) + "cannot create an empty archive there: " +
            (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
  }
  sqlite3_close_v2(raw);
  if (rc != SQLITE_OK) {
    std::error_code ec;
    fs::remove(path, ec);  // the file is our own half-made one
    return false;
  }
  return true;
}

}  // namespace

std::string_view kind_name(RecordKind kind) {
  return kind == RecordKind::font ? "font" : "image";
}

std::optional<RecordKind> parse_kind(std::string_view name) {
  if (name == "image") {
    return RecordKind::image;
  }
  if (name == "font") {
    return RecordKind::font;
  }
  return std::nullopt;
}

bool keys_match(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

fs::path resolve_path(const fs::path& path) {
  std::error_code ec;
  fs::path abs = fs::absolute(path, ec);
  if (ec) {
    return path;
  }
  fs::path resolved = fs::weakly_canonical(abs, ec);
  // A folder on the way that cannot be looked into: the open itself will say so.
  return ec ? abs : resolved;
}

uint64_t fnv1a64(std::span<const uint8_t> data) {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (uint8_t b : data) {
    h = (h ^ b) * 0x100000001b3ULL;
  }
  return h;
}

void Archive::Closer::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}

Archive::~Archive() = default;

std::optional<Archive> Archive::open_for_update(const fs::path& path, std::string& error,
                                                Access access) {
  std::error_code ec;
  fs::path abs = resolve_path(path);
  fs::file_status st = fs::symlink_status(abs, ec);
  if (st.type() == fs::file_type::not_found && !create_empty(abs, error)) {
    return std::nullopt;
  }
  return open_existing(abs, access, error);
}

std::optional<Archive> Archive::open_existing(const fs::path& path, Access access,
                                              std::string& error) {
  fs::path abs = resolve_path(path);
  if (!check_file(abs, error)) {
    return std::nullopt;
  }
  if (access == Access::read_write && !check_companions(abs, error)) {
    return std::nullopt;
  }
  sqlite3* raw = nullptr;
  int rc = SQLITE_OK;
  const SqliteName name = sqlite_name(abs);
  if (access == Access::read_only) {
    // "immutable": SQLite reads the archive file and nothing else. It takes no lock, so it
    // never waits, and it neither reads nor creates a journal, WAL or shared-memory file. A
    // writer changing the file during the read is not seen coming; what such a torn read can
    // do is bounded by the checks below and by each record's checksum (docs/DECISIONS.md).
    const fs::path named(std::u8string(name.name.begin(), name.name.end()));
    rc = sqlite3_open_v2((file_uri(named) + "?immutable=1").c_str(), &raw,
                         SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, name.vfs);
  } else {
    rc = sqlite3_open_v2(name.name.c_str(), &raw, SQLITE_OPEN_READWRITE, name.vfs);
  }
  std::unique_ptr<sqlite3, Closer> db(raw);
  if (rc != SQLITE_OK) {
    error =
        where(abs) + "cannot open the archive: " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    return std::nullopt;
  }
  // No value SQLite hands out may pass one record's bound, whatever the file claims, and a
  // sort or a temporary table never spills into a file.
  sqlite3_limit(db.get(), SQLITE_LIMIT_LENGTH,
                static_cast<int>(kMaxRecordBytes + kMaxKeyBytes + 4096));
  sqlite3_exec(db.get(), "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
  if (!check_archive(db.get(), abs, error)) {
    return std::nullopt;
  }
  return Archive(std::move(db), abs);
}

bool Archive::list(std::vector<Entry>& out, std::string& error) const {
  Statement s =
      prepare(db_.get(), "SELECT position, kind, key, length(data) FROM records ORDER BY position");
  int rc = SQLITE_ERROR;
  while (s && (rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    Entry e;
    e.position = sqlite3_column_int64(s.get(), 0);
    std::string kind = column_text(s.get(), 1);
    e.key = column_text(s.get(), 2);
    auto parsed = parse_kind(kind);
    if (!parsed) {
      error = where(path_) + record_name(e.position, e.key, kind) + ": unknown kind";
      return false;
    }
    e.kind = *parsed;
    e.size = static_cast<std::size_t>(sqlite3_column_int64(s.get(), 3));
    out.push_back(std::move(e));
  }
  if (rc != SQLITE_DONE) {
    error = where(path_) + "cannot read the archive: " + sqlite3_errmsg(db_.get());
    return false;
  }
  return true;
}

std::optional<Record> Archive::row_record(sqlite3_stmt* s, int rc, std::string& error) const {
  if (rc != SQLITE_ROW) {
    error = where(path_) + "cannot read the archive: " + sqlite3_errmsg(db_.get());
    return std::nullopt;
  }
  Record r;
  return row_to_record(s, path_, r, error) ? std::optional(std::move(r)) : std::nullopt;
}

std::optional<Record> Archive::read(int64_t position, std::string& error) const {
  Statement s = prepare(db_.get(), (std::string(kColumns) + "WHERE position = ?1").c_str());
  int rc = SQLITE_ERROR;
  if (s) {
    sqlite3_bind_int64(s.get(), 1, position);
    rc = sqlite3_step(s.get());
  }
  if (rc == SQLITE_DONE) {
    error = where(path_) + "no record " + std::to_string(position);
    return std::nullopt;
  }
  return row_record(s.get(), rc, error);
}

bool Archive::read_all(std::vector<Record>& out, std::string& error,
                       std::optional<RecordKind> only) const {
  Statement s =
      prepare(db_.get(),
              (std::string(kColumns) + "WHERE ?1 IS NULL OR kind = ?1 ORDER BY position").c_str());
  if (s && only) {
    std::string_view name = kind_name(*only);
    sqlite3_bind_text(s.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  }
  int rc = SQLITE_ERROR;
  while (s && (rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    Record r;
    if (!row_to_record(s.get(), path_, r, error)) {
      return false;
    }
    out.push_back(std::move(r));
  }
  if (rc != SQLITE_DONE) {
    error = where(path_) + "cannot read the archive: " + sqlite3_errmsg(db_.get());
    return false;
  }
  return true;
}

std::optional<Record> Archive::find(std::string_view key, std::string& error) const {
  error.clear();
  // NOCASE folds ASCII letters only, the same rule as keys_match.
  Statement s = prepare(
      db_.get(),
      (std::string(kColumns) + "WHERE key = ?1 COLLATE NOCASE ORDER BY position LIMIT 1").c_str());
  int rc = SQLITE_ERROR;
  if (s) {
    sqlite3_bind_text(s.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(s.get());
  }
  if (rc == SQLITE_DONE) {
    return std::nullopt;
  }
  return row_record(s.get(), rc, error);
}

bool Archive::add(RecordKind kind, std::string_view key, std::span<const uint8_t> data,
                  std::string& error) {
  if (key.empty() || key.size() > kMaxKeyBytes || key.find('\0') != std::string_view::npos) {
    error = where(path_) + "cannot add " + quote_key(key) +
            ": a key must be 1 to 1024 bytes long, without NUL characters";
    return false;
  }
  Statement s =
      prepare(db_.get(), "INSERT INTO records(kind, key, data, checksum) VALUES (?1, ?2, ?3, ?4)");
  int rc = SQLITE_ERROR;
  if (s) {
    std::string_view name = kind_name(kind);
    sqlite3_bind_text(s.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    sqlite3_bind_text(s.get(), 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (data.empty()) {
      sqlite3_bind_zeroblob(s.get(), 3, 0);  // a null pointer would store NULL, not no bytes
    } else {
      sqlite3_bind_blob64(s.get(), 3, data.data(), data.size(), SQLITE_TRANSIENT);
    }
    sqlite3_bind_int64(s.get(), 4, static_cast<sqlite3_int64>(fnv1a64(data)));
    rc = sqlite3_step(s.get());
  }
  if (rc != SQLITE_DONE) {
    error = where(path_) + "cannot add " + quote_key(key) + ": " + sqlite3_errmsg(db_.get());
    return false;
  }
  return true;
}

}  // namespace archive
