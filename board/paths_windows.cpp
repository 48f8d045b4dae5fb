// Files by path on Windows: the path's own UTF-16 text goes to the wide functions, so folders
// with any letters work; SQLite and messages get UTF-8. The exclusive create is _wopen's
// _O_CREAT | _O_EXCL, which every C runtime of Windows supports (fopen's "x" is not in all).
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <string>

#include "board/paths.h"

namespace board {

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
  const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(path.c_str(), wide_mode.c_str());
}

bool create_new_file(const std::filesystem::path& path) {
  const int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                        _S_IREAD | _S_IWRITE);
  if (fd < 0) {
    return false;
  }
  _close(fd);
  return true;
}

std::string utf8_name(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace board
