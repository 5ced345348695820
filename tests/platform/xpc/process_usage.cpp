/*
 * Reads a process's thread count, open descriptors and resident memory from /proc, where pid 0
 * means this process, and polls a condition until a deadline. A field or folder that can't be read
 * gives -1 for counts and 0 for bytes.
 */
#include "tests/platform/xpc/process_usage.h"

#include <dirent.h>

#include <fstream>
#include <string>
#include <thread>

namespace xpc_test {

namespace {

std::string ProcFolder(pid_t pid)
{
    return pid == 0 ? std::string("/proc/self") : "/proc/" + std::to_string(pid);
}

// A number from /proc/PID/status ("Threads:", "VmRSS:"); -1 when absent.
long StatusField(pid_t pid, const std::string& field)
{
    std::ifstream status(ProcFolder(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, field.size(), field) == 0) {
            // std::stol skips the spaces after the field name and stops at the unit, so "VmRSS:
            // 1234 kB" gives 1234.
            return std::stol(line.substr(field.size()));
        }
    }
    return -1;
}

} // namespace

int ThreadCount(pid_t pid)
{
    return static_cast<int>(StatusField(pid, "Threads:"));
}

int DescriptorCount(pid_t pid)
{
    DIR* folder = ::opendir((ProcFolder(pid) + "/fd").c_str());
    if (!folder) {
        return -1;
    }
    int count = 0;
    while (const dirent* entry = ::readdir(folder)) {
        // Skips the "." and ".." entries.
        if (entry->d_name[0] != '.') {
            ++count;
        }
    }
    ::closedir(folder);
    // Another pid's listing holds no descriptor of ours, so nothing is taken off there.
    return pid == 0 ? count - 1 : count; // not the listing's own
}

size_t ResidentBytes(pid_t pid)
{
    long kib = StatusField(pid, "VmRSS:");
    return kib < 0 ? 0 : static_cast<size_t>(kib) * 1024;
}

size_t PeakResidentBytes(pid_t pid)
{
    long kib = StatusField(pid, "VmHWM:");
    return kib < 0 ? 0 : static_cast<size_t>(kib) * 1024;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The condition is checked before the deadline, so it gets one last try once time is up;
        // polls every 20 ms.
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace xpc_test
