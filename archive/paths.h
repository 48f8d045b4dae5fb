// Files by std::filesystem::path on every platform: opening, creating only when absent, and the
// name in UTF-8 for SQLite and for messages. archive/posix/paths.cpp and archive/windows/paths.cpp
// hold what differs (a path's native text is bytes on one, UTF-16 on the other).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace archive {

// std::fopen with a path of any letters; mode is a plain fopen mode ("rb", "wb").
std::FILE* open_file(const std::filesystem::path& path, const char* mode);

// Creates `path` as an empty file only when nothing is there yet, so that an existing file is
// never replaced. False with errno set otherwise (EEXIST when something is there).
bool create_new_file(const std::filesystem::path& path);

// What a path names, as far as reading an archive cares.
enum class FileKind { absent, regular, directory, other };

// The first bytes of a file, and what the path names. `error` is an errno value: why the path
// could not be opened (kind absent) or a regular file not read.
struct FileHead {
  FileKind kind = FileKind::absent;
  uint64_t size = 0;
  std::size_t got = 0;
  int error = 0;
};

// Opens `path` without ever waiting (a FIFO or a device in its place is reported as `other`,
// never read) and reads up to `n` bytes from the start of a regular file into `buf`.
FileHead read_file_head(const std::filesystem::path& path, unsigned char* buf, std::size_t n);

// What `path` itself names, a symbolic link not followed (a link is `other`).
FileKind link_kind(const std::filesystem::path& path);

// The path in UTF-8: the name SQLite opens.
std::string utf8_name(const std::filesystem::path& path);

// The path as messages show it, in UTF-8 on one line. A POSIX name may hold any byte but '/'
// and NUL, so its control bytes are escaped as \xNN and its backslashes as \\ (archive/shown_text.h
// printable); a Windows name holds no control characters, and its backslashes are its folder
// separators, shown as they are.
std::string shown_name(const std::filesystem::path& path);

}  // namespace archive
