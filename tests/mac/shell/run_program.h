#pragma once
// Runs a program of the build as a child with extra environment settings,
// waiting for it within a limit, and keeps what it wrote to standard error.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace shell_test {

struct Child {
    pid_t pid = -1;
    int errorFd = -1;
};

// Environment values: an empty value unsets the variable.
inline Child StartProgram(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
    int error[2];
    if (pipe2(error, O_CLOEXEC) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        for (const auto& [name, value] : env) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        dup2(error[1], 2);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(error[1]);
    return {pid, error[0]};
}

// The exit status (-1 when it did not end normally within the limit, after
// which it is killed); the child's standard error goes to errorText.
inline int WaitProgram(Child child, std::string* errorText = nullptr, int limitSeconds = 60) {
    if (child.pid < 0) return -1;
    std::string text;
    fcntl(child.errorFd, F_SETFL, O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    int status = 0;
    bool ended = false;
    for (;;) {
        char buffer[512];
        ssize_t n;
        while ((n = read(child.errorFd, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
        if (ended) break;
        if (waitpid(child.pid, &status, WNOHANG) == child.pid) {
            ended = true;
            continue;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, &status, 0);
            close(child.errorFd);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    close(child.errorFd);
    if (errorText != nullptr) *errorText = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int RunProgram(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                      std::string* errorText = nullptr) {
    return WaitProgram(StartProgram(args, env), errorText);
}

}  // namespace shell_test
