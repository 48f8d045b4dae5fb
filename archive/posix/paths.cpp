// Files by path on POSIX systems: a path's text is the bytes the system takes as they are.
#include "archive/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "archive/shown_text.h"

namespace archive {

// Wraps the system calls for opening, creating and inspecting files, handing each the path's bytes
// unconverted. Failures come back as return values, with the reason in errno or in FileHead's
// `error`; nothing here throws on a failed call.
std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

bool create_new_file(const std::filesystem::path& path) {
  // O_CREAT with O_EXCL makes the test and the creation one step, so two programs racing for the
  // name cannot both succeed.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    return false;
  }
  ::close(fd);
  return true;
}

FileHead read_file_head(const std::filesystem::path& path, unsigned char* buf, std::size_t n) {
  FileHead head;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for good.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    head.error = errno;
    return head;
  }
  struct stat st {};
  // `kind` is still absent here, so a caller tells this from a missing file by `error`.
  if (::fstat(fd, &st) != 0) {
    head.error = errno;
    ::close(fd);
    return head;
  }
  head.kind = S_ISREG(st.st_mode)   ? FileKind::regular
              : S_ISDIR(st.st_mode) ? FileKind::directory
                                    : FileKind::other;
  if (head.kind == FileKind::regular) {
    head.size = static_cast<uint64_t>(st.st_size);
    // `size` is the whole file's length, `got` only what was read: a 100-byte file with `n` 16
    // gives at most 16.
    const ssize_t got = ::pread(fd, buf, n, 0);
    if (got < 0) {
      head.error = errno;
    } else {
      head.got = static_cast<std::size_t>(got);
    }
  }
  ::close(fd);
  return head;
}

FileKind link_kind(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    return FileKind::absent;
  }
  return S_ISREG(st.st_mode)   ? FileKind::regular
         : S_ISDIR(st.st_mode) ? FileKind::directory
                               : FileKind::other;
}

std::string utf8_name(const std::filesystem::path& path) {
  return path.string();
}

std::string shown_name(const std::filesystem::path& path) {
  return printable(path.string());
}

}  // namespace archive
