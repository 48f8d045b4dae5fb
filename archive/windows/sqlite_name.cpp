// Windows: SQLite opens a short name as it is (its Windows VFS converts it to UTF-16 itself). A
// name near MAX_PATH (260 characters) or longer goes to SQLite's "win32-longpath" VFS in its
// verbatim form, \\?\C:\... or \\?\UNC\server\share\..., which the wide file functions take up
// to 32,767 characters; journals are named from it beside the archive as usual.
#include "archive/sqlite_name.h"

#include <sqlite3.h>

#include "archive/paths.h"

namespace archive {
namespace {

// Names this long or longer take the verbatim form: MAX_PATH less room for "-journal".
constexpr std::size_t kLongName = 240;
constexpr const char* kLongPathVfs = "win32-longpath";

}  // namespace

SqliteName sqlite_name(const std::filesystem::path& path) {
  SqliteName plain{utf8_name(path), nullptr};
  if (path.native().size() < kLongName || !path.is_absolute() ||
      sqlite3_vfs_find(kLongPathVfs) == nullptr) {
    return plain;
  }
  std::wstring native = path.lexically_normal().make_preferred().native();
  if (native.rfind(L"\\\\?\\", 0) == 0) {
    return {utf8_name(native), kLongPathVfs};  // verbatim already
  }
  if (native.rfind(L"\\\\", 0) == 0) {
    native = L"\\\\?\\UNC\\" + native.substr(2);  // \\server\share\... on the network
  } else {
    native = L"\\\\?\\" + native;
  }
  return {utf8_name(native), kLongPathVfs};
}

}  // namespace archive
