#pragma once
// What a process holds, read from /proc: resident size, threads and open
// descriptors.

#include <sys/types.h>

#include <string>

namespace e2e {

struct ProcessStats {
    bool valid = false;
    long residentKB = 0;
    int threads = 0;
    int descriptors = 0;
};

ProcessStats ReadProcessStats(pid_t pid);
// "rss 45.2 MB, 12 threads, 34 fds".
std::string Describe(const ProcessStats& stats);

}  // namespace e2e
