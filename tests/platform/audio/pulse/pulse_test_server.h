#pragma once
// The private PulseAudio server that CTest starts for the tests labelled
// "pulse" (scripts/pulse-server), and the pulse tools run against it. A test
// derived from PulseServerTest is skipped, with the reason, when no server
// runs; under CI it fails instead, since CI always has one.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/test_folders.h"

extern char** environ;

namespace pulse_test {

inline bool InCI() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && ci[0] != 0 && std::strcmp(ci, "false") != 0 && std::strcmp(ci, "0") != 0;
}

// The server's folder is <build>/pulse-server, or the one named in
// ZEPHON_TEST_PULSE_SERVER_DIR (a run of the same tests on PipeWire's server).
inline std::string SocketPath() {
    const char* folder = std::getenv("ZEPHON_TEST_PULSE_SERVER_DIR");
    if (folder != nullptr && folder[0] != 0) return std::string(folder) + "/native";
    return zephon_test::BinaryDir() + "/pulse-server/native";
}

inline std::string ServerAddress() {
    return "unix:" + SocketPath();
}

// A pulse tool (pactl, parecord) started without a shell, talking to the
// private server, its standard output going to a file when one is named.
class Tool {
public:
    Tool() = default;
    ~Tool() { Stop(); }
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;

    bool Start(std::vector<std::string> args, const std::string& outputPath = {}) {
        args.insert(args.begin() + 1, "--server=" + ServerAddress());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (!outputPath.empty()) {
            posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        }
        const int result = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (result != 0) m_pid = -1;
        return m_pid > 0;
    }

    // Waits up to the time given; the exit status, or -1 (then it is killed).
    int Wait(int ms = 10000) {
        if (m_pid <= 0) return -1;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            int status = 0;
            const pid_t done = waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (done < 0 || std::chrono::steady_clock::now() > end) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        Stop();
        return -1;
    }

    // Asks the tool to end (as Ctrl-C would), then makes sure it has.
    void Stop() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGINT);
        for (int i = 0; i < 300; ++i) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

// Runs pactl with the arguments; its output, or "" with ok false on failure.
inline std::string Pactl(const std::vector<std::string>& args, bool* ok = nullptr) {
    char path[] = "/tmp/zephon-pactl-XXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    std::vector<std::string> full{"pactl"};
    full.insert(full.end(), args.begin(), args.end());
    Tool tool;
    const bool started = tool.Start(full, path);
    const int status = started ? tool.Wait() : -1;
    std::string output;
    if (FILE* file = std::fopen(path, "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) output.append(buffer, n);
        std::fclose(file);
    }
    unlink(path);
    if (ok != nullptr) *ok = status == 0;
    return status == 0 ? output : std::string();
}

// How many sinks of the name `pactl list short sinks` lists.
inline int CountSinks(const std::string& name) {
    std::istringstream lines(Pactl({"list", "short", "sinks"}));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string index, sink;
        fields >> index >> sink;
        count += sink == name;
    }
    return count;
}

// A null sink loaded for one test and unloaded with it (or earlier, by Unload:
// as if the device were unplugged).
class NullSink {
public:
    explicit NullSink(const std::string& name, const std::string& description = {}) {
        std::vector<std::string> args{"load-module", "module-null-sink", "sink_name=" + name};
        if (!description.empty()) args.push_back("sink_properties=device.description=" + description);
        m_module = std::atoi(Pactl(args).c_str());
        if (m_module <= 0 && Pactl({"list", "short", "modules"}).empty()) m_module = -1;
    }
    ~NullSink() { Unload(); }
    NullSink(const NullSink&) = delete;
    NullSink& operator=(const NullSink&) = delete;

    bool IsLoaded() const { return m_module > 0; }
    void Unload() {
        if (m_module > 0) Pactl({"unload-module", std::to_string(m_module)});
        m_module = -1;
    }

private:
    int m_module = -1;
};

}  // namespace pulse_test

// Skips (or, under CI, fails) when the private server does not run.
class PulseServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        struct stat info;
        if (stat(pulse_test::SocketPath().c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
            address = pulse_test::ServerAddress();
            return;
        }
        if (pulse_test::InCI()) {
            FAIL() << "no private PulseAudio server at " << pulse_test::SocketPath()
                   << ": scripts/pulse-server could not start one";
        }
        GTEST_SKIP() << "no private PulseAudio server at " << pulse_test::SocketPath()
                     << " (install pulseaudio and pulseaudio-utils; CTest starts it through scripts/pulse-server)";
    }

    std::string address;
};
