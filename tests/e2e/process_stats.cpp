/*
 * Reads a process's resident size and thread count from /proc/<pid>/status, counts the entries of
 * /proc/<pid>/fd, and formats the figures as one line.
 */
#include "tests/e2e/process_stats.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace e2e {

ProcessStats ReadProcessStats(pid_t pid) {
    ProcessStats stats;
    // A non-positive pid gives an all-zero record that is not valid.
    if (pid <= 0) return stats;
    const std::string base = "/proc/" + std::to_string(pid);
    std::ifstream status(base + "/status");
    std::string line;
    bool rss = false, threads = false;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // atol skips the spaces after the 6-character prefix and stops at the " kB" unit.
            stats.residentKB = std::atol(line.c_str() + 6);
            rss = true;
        } else if (line.rfind("Threads:", 0) == 0) {
            stats.threads = std::atoi(line.c_str() + 8);
            threads = true;
        }
    }
    DIR* fds = opendir((base + "/fd").c_str());
    // An unreadable fd directory returns early, with valid still false.
    if (fds == nullptr) return stats;
    while (dirent* entry = readdir(fds)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) ++stats.descriptors;
    }
    closedir(fds);
    // The listing's own descriptor is not the process's when it reads itself.
    if (pid == getpid()) --stats.descriptors;
    // The record is valid only when both the VmRSS and the Threads line were seen.
    stats.valid = rss && threads;
    return stats;
}

std::string Describe(const ProcessStats& stats) {
    if (!stats.valid) return "gone";
    char text[96];
    // Kilobytes are shown as megabytes: 46285 kB prints as 45.2 MB.
    std::snprintf(text, sizeof text, "rss %.1f MB, %d threads, %d fds", double(stats.residentKB) / 1024.0,
                  stats.threads, stats.descriptors);
    return text;
}

}  // namespace e2e
