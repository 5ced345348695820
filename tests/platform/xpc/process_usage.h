#pragma once
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <functional>

// What a process holds, as /proc reports it; 0 pid is this process.
namespace xpc_test {

int ThreadCount(pid_t pid = 0);
int DescriptorCount(pid_t pid = 0);
size_t ResidentBytes(pid_t pid = 0);
// The most the process has held resident so far.
size_t PeakResidentBytes(pid_t pid = 0);

// Polls until the condition holds or the time is up; true when it held.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

} // namespace xpc_test
