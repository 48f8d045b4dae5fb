// Files by path on Windows: the path's own UTF-16 text goes to the wide functions, so folders
// with any letters work; SQLite and messages get UTF-8. The exclusive create is _wopen's
// _O_CREAT | _O_EXCL, which every C runtime of Windows supports (fopen's "x" is not in all).
#include "archive/paths.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace archive {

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

// Windows has no FIFOs in its file system: what is not a file or a folder is a device name or a
// link, which the archive is never read through.
FileHead read_file_head(const std::filesystem::path& path, unsigned char* buf, std::size_t n) {
  FileHead head;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    head.error = ec && ec.value() != ERROR_FILE_NOT_FOUND && ec.value() != ERROR_PATH_NOT_FOUND
                     ? EACCES
                     : ENOENT;
    return head;
  }
  if (std::filesystem::is_directory(status)) {
    head.kind = FileKind::directory;
    return head;
  }
  if (!std::filesystem::is_regular_file(status)) {
    head.kind = FileKind::other;
    return head;
  }
  head.kind = FileKind::regular;
  head.size = std::filesystem::file_size(path, ec);
  std::FILE* f = open_file(path, "rb");
  if (ec || f == nullptr) {
    head.error = f == nullptr ? errno : EIO;
    if (f != nullptr) {
      std::fclose(f);
    }
    return head;
  }
  head.got = std::fread(buf, 1, n, f);
  if (std::ferror(f)) {
    head.error = EIO;
  }
  std::fclose(f);
  return head;
}

FileKind link_kind(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    return FileKind::absent;
  }
  return std::filesystem::is_regular_file(status) ? FileKind::regular
         : std::filesystem::is_directory(status)  ? FileKind::directory
                                                  : FileKind::other;
}

std::string utf8_name(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string shown_name(const std::filesystem::path& path) {
  return utf8_name(path);
}

}  // namespace archive
