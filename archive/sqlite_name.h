// The name SQLite opens an archive by. SQLite's own VFS for POSIX takes names of at most 512
// bytes, far below what the system takes (4096); archive/posix/sqlite_name.cpp and
// archive/windows/sqlite_name.cpp say how a longer one is opened.
#pragma once

#include <filesystem>
#include <string>

namespace archive {

struct SqliteName {
  std::string name;           // UTF-8, for sqlite3_open_v2 or inside a file URI
  const char* vfs = nullptr;  // the VFS to open it with; null for SQLite's default
};

// The name and VFS to open the file at `path` (absolute, as resolve_path makes it) with: its
// own name where SQLite takes it as it is, else one that reaches the same file.
SqliteName sqlite_name(const std::filesystem::path& path);

}  // namespace archive
