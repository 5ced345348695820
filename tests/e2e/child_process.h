#pragma once
// A program of the system run as a process of its own for one test: started
// with posix_spawn from an argument list and an environment of its own, its
// output kept in a file, and always ended (SIGTERM, then SIGKILL after a
// bounded wait) when the object goes.

#include <sys/types.h>

#include <string>
#include <vector>

namespace e2e {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { Stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Standard output and error go to outputPath (appended), or nowhere.
    bool Start(const std::vector<std::string>& args, const std::vector<std::string>& environment,
               const std::string& outputPath = {});
    bool IsRunning();
    // Waits up to ms for the process to end by itself: its exit status, or
    // -1 when it did not end (it is then killed) or died of a signal.
    int Wait(int ms);
    // SIGTERM, up to ms to end, then SIGKILL; the exit status as Wait gives it.
    int Stop(int ms = 5000);
    pid_t Pid() const { return m_pid; }

private:
    int Reap(int ms);

    pid_t m_pid = -1;
};

// The process's environment with the named variables replaced or added
// ("NAME=value" each).
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& variables);

// Reads the whole file; "" when it cannot be read.
std::string ReadText(const std::string& path);

}  // namespace e2e
