// Long names on POSIX systems. SQLite's "unix" VFS refuses a name over 512 bytes (and its full
// name of the file, its journal's and the folder's must all fit that). A longer one is opened
// through its folder instead: the folder is opened once, and SQLite gets the short name
// /proc/self/fd/<folder>/<file>, which the system resolves to the very same file, through a
// copy of the "unix" VFS that takes that name as it is (the stock one would follow the folder's
// link back to the long name). Journals are then made beside the archive as usual.
#include "archive/sqlite_name.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstring>
#include <map>

namespace archive {
namespace {

// Names this long or longer go through the folder: the longest SQLite takes is 512 bytes, and a
// journal's name is the archive's and "-journal" (or "-wal", "-shm").
constexpr std::size_t kLongName = 480;
constexpr const char* kVfsName = "fruit-machine-folder";

int keep_name(sqlite3_vfs*, const char* name, int size, char* out) {
  const std::size_t n = std::strlen(name);
  if (name[0] != '/' || n + 1 > static_cast<std::size_t>(size)) {
    return SQLITE_CANTOPEN;
  }
  std::memcpy(out, name, n + 1);
  return SQLITE_OK;
}

// The VFS, registered (not as the default) on first use; null where there is no "unix" VFS.
const char* folder_vfs() {
  static const char* name = []() -> const char* {
    static sqlite3_vfs vfs;
    sqlite3_vfs* stock = sqlite3_vfs_find("unix");
    if (stock == nullptr) {
      return nullptr;
    }
    vfs = *stock;
    vfs.pNext = nullptr;
    vfs.zName = kVfsName;
    vfs.xFullPathname = keep_name;
    return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK ? kVfsName : nullptr;
  }();
  return name;
}

// The folders opened for long names, each once and open for the rest of the run: SQLite reopens
// files by name (a journal, a check that the archive has not moved) as long as it has it open.
int folder_fd(const std::string& folder) {
  static std::map<std::string, int> open_folders;
  auto it = open_folders.find(folder);
  if (it != open_folders.end()) {
    return it->second;
  }
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    open_folders.emplace(folder, fd);
  }
  return fd;
}

}  // namespace

SqliteName sqlite_name(const std::filesystem::path& path) {
  SqliteName plain{path.string(), nullptr};
  if (plain.name.size() < kLongName || ::access("/proc/self/fd", X_OK) != 0) {
    return plain;
  }
  const char* vfs = folder_vfs();
  const int fd = vfs != nullptr ? folder_fd(path.parent_path().string()) : -1;
  if (fd < 0) {
    return plain;  // SQLite's own open then says why it cannot
  }
  return {"/proc/self/fd/" + std::to_string(fd) + "/" + path.filename().string(), vfs};
}

}  // namespace archive
