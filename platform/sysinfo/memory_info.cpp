/*
 * Reads and parses the machine's memory figures from /proc/meminfo, this process's sizes from
 * /proc/self/statm and its soft data-size limit from getrlimit. The Read functions load the file's
 * whole text with ReadSmallFile and hand it to the matching Parse function, which turns the text
 * into bytes. Each Read and Parse function first resets its output struct, so a caller that
 * ignores a false result still sees zeros rather than stale figures.
 */
#include "platform/sysinfo/memory_info.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace sysinfo {

namespace {

bool IsSpace(char ch) {
    return ch == ' ' || ch == '\t';
}

std::string_view SkipSpaces(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

// Reads the leading decimal number of text; false when there is none or it
// does not fit in 64 bits.
bool ReadNumber(std::string_view& text, uint64_t& value) {
    // from_chars accepts neither leading spaces nor a sign, so callers skip spaces first; on
    // failure text is left as it was.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) {
        return false;
    }
    // Advances past the digits so that the caller can go on parsing what follows the number.
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return true;
}

// The value of one meminfo line, "Name:   1234 kB", in bytes.
bool ParseMemInfoValue(std::string_view text, uint64_t& bytes) {
    text = SkipSpaces(text);
    uint64_t value = 0;
    if (!ReadNumber(text, value)) {
        return false;
    }
    text = SkipSpaces(text);
    // A value with no unit is taken as already being in bytes.
    if (text.empty()) {
        bytes = value;
        return true;
    }
    if (text != "kB") {
        return false;
    }
    // Refuses a kB count whose byte value would not fit in 64 bits.
    if (value > UINT64_MAX / 1024) {
        return false;
    }
    // For example, "  16384 kB" gives 16384 * 1024 = 16777216 bytes.
    bytes = value * 1024;
    return true;
}

}  // namespace

bool ParseMemInfo(std::string_view text, MemoryInfo& info) {
    info = MemoryInfo();
    bool hasTotal = false;
    bool hasFree = false;
    while (!text.empty()) {
        const size_t lineEnd = text.find('\n');
        std::string_view line = text.substr(0, lineEnd);
        // A last line without a trailing newline is still parsed; then the whole rest of the text
        // is consumed.
        text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);

        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const std::string_view name = line.substr(0, colon);
        uint64_t bytes = 0;
        // Lines whose value is not a number, optionally followed by kB, are passed over rather
        // than failing the whole parse.
        if (!ParseMemInfoValue(line.substr(colon + 1), bytes)) {
            continue;
        }
        // A name that appears twice keeps its later value; names not listed here are ignored.
        if (name == "MemTotal") {
            info.total = bytes;
            hasTotal = true;
        } else if (name == "MemFree") {
            info.free = bytes;
            hasFree = true;
        } else if (name == "MemAvailable") {
            info.available = bytes;
            info.hasAvailable = true;
        } else if (name == "Inactive") {
            info.inactive = bytes;
        } else if (name == "Active") {
            info.active = bytes;
        } else if (name == "Unevictable") {
            info.unevictable = bytes;
        }
    }
    // The other fields are optional: they stay zero when absent, and only available has a flag
    // saying whether it was read.
    return hasTotal && hasFree;
}

bool ReadMemInfo(MemoryInfo& info) {
    std::string text;
    if (!ReadSmallFile("/proc/meminfo", text)) {
        info = MemoryInfo();
        return false;
    }
    return ParseMemInfo(text, info);
}

bool ParseStatm(std::string_view text, uint64_t pageSize, ProcessMemory& memory) {
    memory = ProcessMemory();
    // The seven statm fields in order are size, resident, shared, text, lib, data and dt; only
    // size and data are kept.
    uint64_t pages[7];
    for (uint64_t& count : pages) {
        text = SkipSpaces(text);
        if (!ReadNumber(text, count)) {
            return false;
        }
    }
    text = SkipSpaces(text);
    // Allows one trailing newline and nothing else after the seventh count.
    if (!text.empty() && text != "\n") {
        return false;
    }
    // Refuses page counts whose byte value would overflow; for example, 1000 pages of 4096 bytes
    // give 4096000 bytes.
    if (pageSize != 0 && (pages[0] > UINT64_MAX / pageSize || pages[5] > UINT64_MAX / pageSize)) {
        return false;
    }
    memory.virtualSize = pages[0] * pageSize;
    memory.data = pages[5] * pageSize;
    return true;
}

bool ReadProcessMemory(ProcessMemory& memory) {
    std::string text;
    if (!ReadSmallFile("/proc/self/statm", text)) {
        memory = ProcessMemory();
        return false;
    }
    return ParseStatm(text, PageSize(), memory);
}

uint64_t PageSize() {
    const long size = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 on failure, so any value that is not positive falls back to 4096.
    return size > 0 ? static_cast<uint64_t>(size) : 4096;
}

bool ReadDataLimit(DataLimit& limit) {
    limit = DataLimit();
    struct rlimit value;
    if (getrlimit(RLIMIT_DATA, &value) != 0) {
        return false;
    }
    limit.unlimited = value.rlim_cur == RLIM_INFINITY;
    // The raw value is copied even when the limit is RLIM_INFINITY, so callers check unlimited
    // before using bytes.
    limit.bytes = value.rlim_cur;
    return true;
}

bool ReadSmallFile(const char* path, std::string& text) {
    text.clear();
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char buffer[4096];
    // Reads in chunks until end of file instead of by the file's size.
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof(buffer));
        // A read cut short by a signal is retried, not treated as an error.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            // Saves errno so that close cannot overwrite the read error the caller sees.
            const int error = errno;
            close(fd);
            errno = error;
            // Drops any partial text so that a failure never returns half a file.
            text.clear();
            return false;
        }
        if (count == 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(count));
    }
    close(fd);
    return true;
}

}  // namespace sysinfo
