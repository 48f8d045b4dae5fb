// Files by path on POSIX systems: a path's text is the bytes the system takes as they are.
#include <fcntl.h>
#include <unistd.h>

#include "board/paths.h"

namespace board {

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

bool create_new_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    return false;
  }
  ::close(fd);
  return true;
}

std::string utf8_name(const std::filesystem::path& path) {
  return path.string();
}

}  // namespace board
