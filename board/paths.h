// Files by std::filesystem::path on every platform: opening, creating only when absent, and the
// name in UTF-8 for SQLite and for messages. board/paths_posix.cpp and board/paths_windows.cpp
// hold what differs (a path's native text is bytes on one, UTF-16 on the other).
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace board {

// std::fopen with a path of any letters; mode is a plain fopen mode ("rb", "wb").
std::FILE* open_file(const std::filesystem::path& path, const char* mode);

// Creates `path` as an empty file only when nothing is there yet, so that an existing file is
// never replaced. False with errno set otherwise (EEXIST when something is there).
bool create_new_file(const std::filesystem::path& path);

// The path in UTF-8: the name SQLite opens and the text messages show.
std::string utf8_name(const std::filesystem::path& path);

}  // namespace board
