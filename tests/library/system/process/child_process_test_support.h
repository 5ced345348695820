#pragma once
// Helpers of the tests that start child processes: private temporary
// folders, FIFOs that hold a child until the test lets it go, bounded waits
// and progress interfaces that record or stop.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "library/system/threads/process_interface.h"

namespace child_test {

// A folder only this user can enter, removed with its contents at the end.
class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/zephon-proc-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made != nullptr) path = made;
    }
    ~TempFolder() {
        if (path.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path(const std::string& name) const { return path + "/" + name; }

    std::string path;
};

// Bounded: gives up after the limit, so a fault fails the test instead of
// hanging it.
inline bool WaitUntil(const std::function<bool()>& condition, int limitMs = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

inline bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool MakeFifo(const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }

// Opens the FIFO for writing once a child has opened it for reading (which
// shows that the child runs), then closes it, so the child reads its end.
inline bool ReleaseFifo(const std::string& path) {
    int fd = -1;
    const bool opened = WaitUntil([&] {
        fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        return fd >= 0;
    });
    if (!opened) return false;
    close(fd);
    return true;
}

// True when the process is gone from the process list (ended and reaped).
inline bool ProcessIsGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// Reports nowhere; a stop is requested from the start.
class StopRequested : public LProcessInterface {
public:
    bool IsToStop() override { return true; }
    LProcessResult ProcessWait(unsigned int) override { return 1; }
    LProcessResult ProcessWaitSignal(LSignalObjectRef, unsigned int) override { return 1; }
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup&, unsigned int) override { return 1; }
};

// Waits like the void interface and keeps every report.
class Recording : public LProcessInterface {
public:
    bool IsToStop() override { return false; }
    LProcessResult ProcessWait(unsigned int ms) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return 0;
    }
    LProcessResult ProcessWaitSignal(LSignalObjectRef signal, unsigned int ms) override {
        ++signalWaits;
        return signal.WaitSignal(ms) ? 0 : 2;
    }
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup& group, unsigned int ms) override {
        return group.WaitSignalGroup(ms) ? 0 : 2;
    }
    void SetError(const char* text) override { errors.emplace_back(text); }
    void SetStatus(const char* text, int line) override {
        if (line >= 0 && line < 3) status[line] = text;
    }

    std::vector<std::string> errors;
    std::string status[3];
    // Another thread may watch this one while the rest is only read after.
    std::atomic<int> signalWaits{0};
};

}  // namespace child_test
