#pragma once
// Whole-file reads and atomic replacement (temp file, fsync, rename), so a
// reader sees either the old contents or the new, never a half-written file.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace platform::cf {

// The contents of a regular file of at most maxLength bytes; false when it
// cannot be opened or read, is not a regular file or is too long. info, when
// given, receives the file's status as it was read.
bool ReadWholeFile(const std::string& path, size_t maxLength, std::string& out, struct stat* info = nullptr);

// Writes bytes to a new file beside path with the given mode (group and
// others never get write access), flushes it to disk, renames it over path and flushes the folder.
// info, when given, receives the status of the new file.
bool ReplaceFile(const std::string& path, const std::string& bytes, mode_t mode, struct stat* info = nullptr);

} // namespace platform::cf
