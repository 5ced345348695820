#pragma once
// Memory figures of the machine and of this process, read from /proc and
// getrlimit. The parsers take the file's text so that they can be tested on
// given input.

#include <cstdint>
#include <string>
#include <string_view>

namespace sysinfo {

// Figures of /proc/meminfo, in bytes.
struct MemoryInfo {
    uint64_t total = 0;      // MemTotal
    uint64_t free = 0;       // MemFree
    uint64_t available = 0;  // MemAvailable, when the kernel gives it
    uint64_t inactive = 0;   // Inactive
    uint64_t active = 0;     // Active
    uint64_t unevictable = 0;  // Unevictable: pages that cannot be paged out
    bool hasAvailable = false;
};

// False when MemTotal or MemFree is missing or unreadable.
bool ParseMemInfo(std::string_view text, MemoryInfo& info);
bool ReadMemInfo(MemoryInfo& info);

// Figures of /proc/self/statm, in bytes.
struct ProcessMemory {
    uint64_t virtualSize = 0;  // the whole address space in use
    uint64_t data = 0;         // data and stack, what the data-size limit counts
};

// False unless the text holds the seven page counts of statm.
bool ParseStatm(std::string_view text, uint64_t pageSize, ProcessMemory& memory);
bool ReadProcessMemory(ProcessMemory& memory);

uint64_t PageSize();

// The process's soft data-size limit.
struct DataLimit {
    bool unlimited = false;
    uint64_t bytes = 0;
};

// On failure returns false and leaves errno as getrlimit set it.
bool ReadDataLimit(DataLimit& limit);

// Whole text of a small file such as those under /proc; false on failure.
bool ReadSmallFile(const char* path, std::string& text);

}  // namespace sysinfo
