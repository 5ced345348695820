#pragma once
// What the online tests share: progress interfaces that stop on cue and
// record what they are told, trust in the loopback servers' authority, a
// resolver that answers from a table, and a private home for settings and
// components.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "library/online/http_time_outs.h"
#include "library/online/ip_address.h"
#include "library/system/threads/process_interface.h"
#include "platform/net/tls_session.h"
#include "tests/library/online/loopback_server.h"

namespace online_test {

using Clock = std::chrono::steady_clock;

inline int ElapsedMs(Clock::time_point start) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Time-outs are counted in slices of this length.
constexpr int kSliceMs = 200;
// Within a slice a wait asks whether to stop at least once per piece; the
// margin is what a loaded machine adds to a piece in scheduling. A stop is
// honoured within kStopWithinMs, the margin included.
constexpr int kPieceMs = 50;
constexpr int kLoadMarginMs = 100;
constexpr int kStopWithinMs = 200;
static_assert(kPieceMs + kLoadMarginMs <= kStopWithinMs);

// Asks to stop once stopAfterMs have passed (never with -1), and keeps the
// last error, the status lines and the progress reports.
class TestInterface : public LProcessInterfaceVoid {
public:
    explicit TestInterface(int stopAfterMs = -1) : stopAfterMs(stopAfterMs) {}

    bool IsToStop() override {
        ++questions;
        {
            std::lock_guard<std::mutex> scope(askedLock);
            askedAt.push_back(Clock::now());
        }
        return stopAfterMs >= 0 && ElapsedMs(start) >= stopAfterMs;
    }
    // The longest stretch, from the first question to `until` (when the
    // call returned), in which the caller did not ask whether to stop: a
    // stop waits at most that long. Work before the first question (name
    // look-up, loading the trust store) is not a wait and is left out.
    int LongestUnaskedMs(Clock::time_point until) {
        std::lock_guard<std::mutex> scope(askedLock);
        if (askedAt.empty()) return ElapsedMs(start);
        Clock::time_point previous = askedAt.front();
        Clock::duration longest{};
        for (const Clock::time_point at : askedAt) {
            longest = std::max(longest, at - previous);
            previous = at;
        }
        longest = std::max(longest, until - previous);
        return int(std::chrono::duration_cast<std::chrono::milliseconds>(longest).count());
    }
    LProcessResult ProcessWait(unsigned int ms) override {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < until) {
            if (IsToStop()) return 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return 0;
    }
    void SetError(const char* text) override { error = text; }
    void SetStatus(const char* text, int line) override { status[line] = text; }
    void SetProgress(double fraction) override { progress.push_back(fraction); }

    int stopAfterMs;
    Clock::time_point start = Clock::now();
    std::atomic<int> questions{0};
    std::mutex askedLock;
    std::vector<Clock::time_point> askedAt;
    std::string error;
    std::map<int, std::string> status;
    std::vector<double> progress;
};

// The client trusts the loopback servers' authority for the test's lifetime.
class TrustTestAuthority {
public:
    TrustTestAuthority() { platform::net::SetExtraTrustedAuthorityFile(loopback::AuthorityFile()); }
    ~TrustTestAuthority() { platform::net::SetExtraTrustedAuthorityFile(""); }
};

// A resolver that answers from a table and records every name it is asked.
class TableResolver {
public:
    explicit TableResolver(std::map<std::string, std::vector<LIPAddress>> table) {
        std::lock_guard<std::mutex> scope(Lock());
        Table() = std::move(table);
        Asked().clear();
        previous = LIPSetResolver(Resolve);
    }
    ~TableResolver() { LIPSetResolver(previous); }

    static std::vector<std::string> AskedNames() {
        std::lock_guard<std::mutex> scope(Lock());
        return Asked();
    }

private:
    static int Resolve(const char* name, LIPAddress* addresses, int most) {
        std::lock_guard<std::mutex> scope(Lock());
        Asked().push_back(name);
        const auto found = Table().find(name);
        if (found == Table().end()) return 0;
        int count = 0;
        for (const LIPAddress& address : found->second) {
            if (count == most) break;
            addresses[count++] = address;
        }
        return count;
    }
    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }
    static std::map<std::string, std::vector<LIPAddress>>& Table() {
        static std::map<std::string, std::vector<LIPAddress>> table;
        return table;
    }
    static std::vector<std::string>& Asked() {
        static std::vector<std::string> asked;
        return asked;
    }

    LIPResolver previous;
};

// A private folder for one test, removed afterwards.
class TemporaryFolder {
public:
    TemporaryFolder() {
        char pattern[] = "/tmp/zephon-online-XXXXXX";
        const char* made = mkdtemp(pattern);
        folder = made != nullptr ? made : "";
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    std::string Path(const std::string& name) const { return folder + "/" + name; }
    // The names of the folder's entries, sorted.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string folder;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The HTTP client's time-outs for one test, shortened where asked.
class ShortTimeOuts {
public:
    explicit ShortTimeOuts(const LHTTPTimeOuts& timeOuts) : saved(LHTTPGetTimeOuts()) { LHTTPSetTimeOuts(timeOuts); }
    ~ShortTimeOuts() { LHTTPSetTimeOuts(saved); }

private:
    LHTTPTimeOuts saved;
};

}  // namespace online_test
