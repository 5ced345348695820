/*
 * Sets and checks the file modes of component trees: 0755 for folders and program files, and 0644
 * for other files. A program is a regular file starting with "#!", an ELF executable, or an ELF
 * shared object with an interpreter program header. Walk visits a path and everything under it,
 * skipping links, while both LComponentApplyModes and LComponentHasWrongModes compare each item's
 * permission bits with WantedMode. A separate recursive count reports items lacking any execute
 * bit.
 */
#include "library/online/component_modes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr mode_t kFolderMode = 0755;
constexpr mode_t kProgramMode = 0755;
constexpr mode_t kDataMode = 0644;
constexpr uint16_t kElfExecutable = 2;
constexpr uint16_t kElfShared = 3;
constexpr uint32_t kProgramInterpreter = 3;
// More program headers than this are no file this system runs.
constexpr uint16_t kMostProgramHeaders = 512;

bool ReadAt(int file, uint64_t offset, void* buffer, size_t size) {
    // A short read counts as a failure.
    return pread(file, buffer, size, off_t(offset)) == ssize_t(size);
}

uint64_t Value(const unsigned char* bytes, size_t size, bool bigEndian) {
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) {
        // Bytes are taken in file order for big-endian data and in reverse for little-endian data.
        const size_t index = bigEndian ? i : size - 1 - i;
        value = (value << 8) | bytes[index];
    }
    return value;
}

// An ELF file that runs as a program: fixed, or position-independent with
// an interpreter (a shared library has none).
bool IsElfProgram(int file, const unsigned char* header) {
    // Byte 4 equal to 2 selects the 64-bit layout and byte 5 equal to 2 big-endian order; other
    // values read as 32-bit little-endian.
    const bool wide = header[4] == 2;
    const bool bigEndian = header[5] == 2;
    const uint64_t type = Value(header + 16, 2, bigEndian);
    if (type == kElfExecutable) return true;
    if (type != kElfShared) return false;
    // The table offset, entry size and count sit at different offsets in the 32- and 64-bit
    // headers.
    const uint64_t tableOffset = wide ? Value(header + 32, 8, bigEndian) : Value(header + 28, 4, bigEndian);
    const uint64_t entrySize = wide ? Value(header + 54, 2, bigEndian) : Value(header + 42, 2, bigEndian);
    const uint64_t count = wide ? Value(header + 56, 2, bigEndian) : Value(header + 44, 2, bigEndian);
    // An entry under 4 bytes cannot hold the type word, and the count cap bounds the number of
    // reads.
    if (entrySize < 4 || count > kMostProgramHeaders) return false;
    for (uint64_t i = 0; i < count; ++i) {
        unsigned char kind[4];
        // Only the first four bytes of each entry are read: its type.
        if (!ReadAt(file, tableOffset + i * entrySize, kind, sizeof kind)) return false;
        if (Value(kind, 4, bigEndian) == kProgramInterpreter) return true;
    }
    return false;
}

mode_t WantedMode(const std::string& path, const struct stat& info) {
    if (S_ISDIR(info.st_mode)) return kFolderMode;
    return LComponentIsProgramFile(path.c_str()) ? kProgramMode : kDataMode;
}

// Calls visit for path and, for a real folder, everything below it; links
// are passed over. False when visit or a folder read failed somewhere.
template <class Visit>
bool Walk(const std::string& path, Visit& visit) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return false;
    // Links count as success and are not followed, so the walk stays inside the tree under path.
    if (S_ISLNK(info.st_mode)) return true;
    // A folder's children are still visited when visit failed on the folder itself.
    bool ok = visit(path, info);
    if (!S_ISDIR(info.st_mode)) return ok;
    DIR* folder = opendir(path.c_str());
    if (folder == nullptr) return false;
    while (const dirent* entry = readdir(folder)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
        // A failure below is recorded, but the walk goes on through the remaining entries.
        if (!Walk(path + "/" + entry->d_name, visit)) ok = false;
    }
    closedir(folder);
    return ok;
}

}  // namespace

bool LComponentIsProgramFile(const char* path) {
    const int file = open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (file < 0) return false;
    struct stat info;
    bool program = false;
    unsigned char header[64] = {};
    if (fstat(file, &info) == 0 && S_ISREG(info.st_mode)) {
        const ssize_t got = pread(file, header, sizeof header, 0);
        // A script needs only two bytes, while an ELF file needs the full 64-byte header read.
        if (got >= 2 && header[0] == '#' && header[1] == '!') {
            program = true;
        } else if (got == ssize_t(sizeof header) && memcmp(header, "\x7f" "ELF", 4) == 0) {
            program = IsElfProgram(file, header);
        }
    }
    close(file);
    return program;
}

bool LComponentApplyModes(const char* path) {
    auto apply = [](const std::string& item, const struct stat& info) {
        const mode_t wanted = WantedMode(item, info);
        // chmod runs only when the bits differ; a failed chmod makes the walk report false.
        return (info.st_mode & 07777) == wanted || chmod(item.c_str(), wanted) == 0;
    };
    return Walk(path, apply);
}

bool LComponentHasWrongModes(const char* path) {
    bool wrong = false;
    auto check = [&wrong](const std::string& item, const struct stat& info) {
        if ((info.st_mode & 07777) != WantedMode(item, info)) wrong = true;
        // Always returns true, so the walk continues past the first mismatch.
        return true;
    };
    // Walk's result is ignored; items it cannot stat are not counted as wrong.
    Walk(path, check);
    return wrong;
}

long LComponentGetCountOfFilesWithNoExecutePermission(const char* folder) {
    long count = 0;
    DIR* listing = opendir(folder);
    if (listing == nullptr) return 0;
    while (const dirent* entry = readdir(listing)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
        const std::string item = std::string(folder) + "/" + entry->d_name;
        struct stat info;
        // Items that cannot be stat'ed are counted.
        if (lstat(item.c_str(), &info) != 0) {
            ++count;
        } else if (S_ISDIR(info.st_mode)) {
            // A folder is not counted itself; only what lies under it is.
            count += LComponentGetCountOfFilesWithNoExecutePermission(item.c_str());
        } else if ((info.st_mode & 0111) != 0111) {
            ++count;
        }
    }
    closedir(listing);
    return count;
}
