#pragma once
// A lock between processes on a file's path, held through a lock file beside
// it: the path with its extension replaced by ".lck" (song.wav -> song.lck),
// readable and writable by the user alone. The lock file is removed when its
// holder releases it.

#include "library/system/files/file.h"

class LLockFile {
public:
    LLockFile() = default;
    ~LLockFile() { Release(); }
    LLockFile(const LLockFile&) = delete;
    LLockFile& operator=(const LLockFile&) = delete;

    // Releases a lock it holds, then takes the lock for path without
    // waiting. False when another holder has it, and on every other failure.
    bool Lock(const char* path);

private:
    void Release();

    int m_file = -1;
    char m_path[kLPathSize] = {};
};
