// Windows: SQLite opens the name as it is (its Windows VFS converts it to UTF-16 itself).
#include "archive/sqlite_name.h"

#include "archive/paths.h"

namespace board {

SqliteName sqlite_name(const std::filesystem::path& path) {
  return {utf8_name(path), nullptr};
}

}  // namespace board
