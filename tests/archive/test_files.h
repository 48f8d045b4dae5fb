// Test helpers: a private temporary folder, whole-file reads and writes, and record damage.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "archive/paths.h"

// The few things the tests need of the system that POSIX and Windows spell differently, in
// tests/archive/posix/ and tests/archive/windows/test_system.cpp (library archive_testing):
//   process_id()                     this process's id, for unique scratch names
//   path_through_a_file_error()      what the system says of a path that goes through a plain
//                                    file as if it were a folder
//   why_no_fifo(), make_fifo(path)   why this system has no FIFOs ("" when it has); making one
//   why_no_symbolic_links()          why this run cannot make symbolic links ("" when it can)
//   why_permissions_cannot_forbid()  why files cannot be made unreadable, nor folders
//                                    read-only, for this run ("" when they can)
namespace archive::testing {
long process_id();
std::string path_through_a_file_error();
std::string why_no_fifo();
bool make_fifo(const std::filesystem::path& path);
std::string why_no_symbolic_links();
std::string why_permissions_cannot_forbid();
}  // namespace archive::testing

namespace archive::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  explicit TempDir(const std::string& tag) {
    std::random_device rd;
    do {
      path_ = std::filesystem::temp_directory_path() /
              ("fm_" + tag + "_" + std::to_string(process_id()) + "_" + std::to_string(rd()));
    } while (!std::filesystem::create_directory(path_));
  }
  ~TempDir() {
    std::error_code ec;
    // Tests take permissions away; give them back so that the folder can go.
    for (const auto& e : std::filesystem::recursive_directory_iterator(path_, ec)) {
      std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline std::vector<uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Replaces the data of the record at `position` behind the archive's back, leaving its
// checksum as it was, as a damaged disk would. Returns false if SQLite refused.
inline bool damage_record(const std::filesystem::path& archive, int64_t position,
                          const std::vector<uint8_t>& data) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(archive::utf8_name(archive).c_str(), &db, SQLITE_OPEN_READWRITE,
                            nullptr) == SQLITE_OK;
  sqlite3_stmt* s = nullptr;
  ok = ok && sqlite3_prepare_v2(db, "UPDATE records SET data = ?1 WHERE position = ?2", -1, &s,
                                nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_bind_blob64(s, 1, data.data(), data.size(), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 2, position);
    ok = sqlite3_step(s) == SQLITE_DONE && sqlite3_changes(db) == 1;
  }
  sqlite3_finalize(s);
  sqlite3_close_v2(db);
  return ok;
}

}  // namespace archive::testing
