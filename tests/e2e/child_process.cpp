/*
 * Starts test programs with posix_spawn and follows them through their process ID. Each child
 * reads /dev/null, writes stdout and stderr to one appended file, and starts with no signals
 * blocked. IsRunning, Wait and Stop all reap through waitpid and set the ID to -1 once the child
 * is collected, so a later call returns at once. EnvironmentWith builds a child's environment from
 * the current one with chosen variables replaced, and ReadText reads a whole file byte for byte.
 */
#include "tests/e2e/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

// environ is declared here because the headers included above are not relied on to declare it.
extern char** environ;

namespace e2e {

bool ChildProcess::Start(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                         const std::string& outputPath) {
    // Any child still held is ended first, so one object never tracks two processes.
    Stop();
    std::vector<char*> argv;
    // posix_spawn takes non-const pointers; they point into args and environment, which outlive
    // the call.
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const char* output = outputPath.empty() ? "/dev/null" : outputPath.c_str();
    // O_APPEND lets several starts write into the same log; the file is created readable by the
    // owner only.
    posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // The child starts with no signal blocked, whatever the test runner does.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    // posix_spawn does not search PATH, so argv[0] must be a full path, which is why callers pass
    // /usr/bin/... programs.
    const int result = posix_spawn(&m_pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) m_pid = -1;
    return m_pid > 0;
}

bool ChildProcess::IsRunning() {
    if (m_pid <= 0) return false;
    int status = 0;
    // WNOHANG: a child that has exited is collected here and forgotten; otherwise it is taken as
    // running.
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return false;
    }
    return true;
}

// Polls every 10 ms. It returns the exit code, -1 when the child died by a signal or waitpid
// failed, and -2 when ms ran out with the child still running.
int ChildProcess::Reap(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (done < 0) {
            m_pid = -1;
            return -1;
        }
        if (std::chrono::steady_clock::now() > end) return -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

int ChildProcess::Wait(int ms) {
    if (m_pid <= 0) return -1;
    const int status = Reap(ms);
    // On a timeout the child is stopped, giving it 1 s before SIGKILL, and the result is -1.
    if (status != -2) return status;
    Stop(1000);
    return -1;
}

int ChildProcess::Stop(int ms) {
    if (m_pid <= 0) return -1;
    kill(m_pid, SIGTERM);
    const int status = Reap(ms);
    if (status != -2) return status;
    // After SIGKILL, the blocking waitpid collects the child so it does not stay behind as a
    // zombie.
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    return -1;
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& variables) {
    std::vector<std::string> out;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        // Matching on the name followed by "=" keeps an override of HOME from dropping an
        // inherited HOMEDIR.
        for (const std::string& variable : variables) replaced = replaced || variable.rfind(name + "=", 0) == 0;
        if (!replaced) out.push_back(text);
    }
    out.insert(out.end(), variables.begin(), variables.end());
    return out;
}

std::string ReadText(const std::string& path) {
    // Binary mode, so raw float samples and WAV headers come back unchanged.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace e2e
