#include "platform/audioserver/control/server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/audioserver/control/pid_file.h"
#include "platform/audioserver/control/protected_path.h"
#include "platform/cf/standard_folders.h"

extern char** environ;

namespace audioserver {

const char* const kCarriedVariables[2] = {"PULSE_SERVER", "XDG_RUNTIME_DIR"};

namespace {

constexpr int kTermWaitMs = 5000;
constexpr int kKillWaitMs = 2000;
constexpr int kStartWaitMs = 10000;
// More than any command line or environment of the server needs.
constexpr size_t kMaxProcText = 64 * 1024;

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

std::string ProcPath(pid_t pid, const char* entry)
{
    return "/proc/" + std::to_string(pid) + "/" + entry;
}

// The zero-separated strings of a /proc file, at most kMaxProcText bytes.
std::vector<std::string> ReadZeroList(const std::string& path)
{
    std::vector<std::string> list;
    std::ifstream file(path, std::ios::binary);
    std::string text(kMaxProcText, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(file.gcount()));
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\0', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        list.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return list;
}

// The real and effective user of the process are the user.
bool RunsAs(pid_t pid, uid_t uid)
{
    std::ifstream status(ProcPath(pid, "status"));
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 4, "Uid:") != 0) {
            continue;
        }
        std::istringstream ids(line.substr(4));
        long long real = -1;
        long long effective = -1;
        ids >> real >> effective;
        return real == static_cast<long long>(uid) && effective == static_cast<long long>(uid);
    }
    return false;
}

// The process runs the program (or ran it: a program replaced since on disk
// reads as deleted).
bool RunsProgram(pid_t pid, const std::string& program)
{
    char target[PATH_MAX + 16];
    const ssize_t length = readlink(ProcPath(pid, "exe").c_str(), target, sizeof target - 1);
    if (length <= 0) {
        return false;
    }
    const std::string running(target, static_cast<size_t>(length));
    return running == program || running == program + " (deleted)";
}

std::string Canonical(const std::string& program)
{
    char* resolved = realpath(program.c_str(), nullptr);
    if (resolved == nullptr) {
        return program;
    }
    std::string path = resolved;
    std::free(resolved);
    return path;
}

// The system calls themselves: the libc wrappers' header lacks C linkage on
// early Debian 12 point releases.
int OpenPidfd(pid_t pid)
{
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

int SignalPidfd(int pidfd, int signal)
{
    return static_cast<int>(syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
}

// Waits until the process of the descriptor has ended.
bool WaitForEnd(int pidfd, int ms)
{
    struct pollfd entry = {pidfd, POLLIN, 0};
    for (;;) {
        const int ready = poll(&entry, 1, ms);
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

std::string Describe(const char* action)
{
    return std::string(action) + ": " + std::strerror(errno);
}

bool UserOf(uid_t uid, struct passwd& entry, std::vector<char>& buffer)
{
    buffer.assign(16384, 0);
    struct passwd* found = nullptr;
    return getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr;
}

// The environment of a server started for another user.
std::vector<std::string> EnvironmentFor(uid_t uid, const struct passwd& user, const StoppedServer& previous)
{
    std::vector<std::string> environment = {
        std::string("HOME=") + user.pw_dir,
        std::string("USER=") + user.pw_name,
        std::string("LOGNAME=") + user.pw_name,
        "PATH=/usr/local/bin:/usr/bin:/bin",
    };
    const std::string root = platform::cf::GetInstallRoot();
    if (!root.empty()) {
        environment.push_back(std::string(platform::cf::kInstallRootVariable) + "=" + root);
    }
    bool runtime = false;
    for (const std::string& variable : previous.environment) {
        environment.push_back(variable);
        runtime = runtime || variable.compare(0, 16, "XDG_RUNTIME_DIR=") == 0;
    }
    const std::string folder = "/run/user/" + std::to_string(uid);
    struct stat info;
    if (!runtime && lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == uid) {
        environment.push_back("XDG_RUNTIME_DIR=" + folder);
    }
    return environment;
}

std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& text : strings) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Runs the command and waits for it; its exit status, or -1.
int Spawn(std::vector<std::string> command, char** environment, std::string& reason)
{
    std::vector<char*> argv = Pointers(command);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Messages go where the caller's go; nothing else of the caller's is
    // held open by a server that outlives it.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The caller's blocked and ignored signals are no concern of the server.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environment);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        reason = command[0] + ": " + std::strerror(failed);
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            reason = Describe("waitpid");
            return -1;
        }
    }
    if (!WIFEXITED(status)) {
        reason = command[0] + ": ended by a signal";
        return -1;
    }
    if (WEXITSTATUS(status) != 0) {
        reason = command[0] + ": exit status " + std::to_string(WEXITSTATUS(status));
    }
    return WEXITSTATUS(status);
}

} // namespace

bool StopServer(uid_t uid, const std::string& program, StoppedServer& stopped, std::string& reason)
{
    stopped = StoppedServer();
    const pid_t pid = PidFile::Read(PidFile::PathFor(uid), uid);
    if (pid == 0) {
        return true;
    }
    // Held from here on, the descriptor stays with this process even if it
    // ends and its id is taken by another.
    Descriptor pidfd(OpenPidfd(pid));
    if (pidfd.Get() < 0) {
        if (errno == ESRCH) {
            return true;
        }
        reason = Describe("pidfd_open");
        return false;
    }
    const std::string canonical = Canonical(program);
    // A stale file may name any process: only the user's server is stopped.
    if (!RunsAs(pid, uid) || !RunsProgram(pid, canonical)) {
        return true;
    }
    std::vector<std::string> arguments = ReadZeroList(ProcPath(pid, "cmdline"));
    if (!arguments.empty()) {
        arguments.erase(arguments.begin());
    }
    for (const std::string& variable : ReadZeroList(ProcPath(pid, "environ"))) {
        for (const char* name : kCarriedVariables) {
            const size_t length = std::strlen(name);
            if (variable.size() > length && variable.compare(0, length, name) == 0 && variable[length] == '=') {
                stopped.environment.push_back(variable);
            }
        }
    }
    if (SignalPidfd(pidfd.Get(), SIGTERM) != 0) {
        if (errno == ESRCH) {
            return true;
        }
        reason = Describe("signalling the audio server");
        return false;
    }
    if (!WaitForEnd(pidfd.Get(), kTermWaitMs)) {
        // Its sink stays behind; the next server replaces it.
        SignalPidfd(pidfd.Get(), SIGKILL);
        if (!WaitForEnd(pidfd.Get(), kKillWaitMs)) {
            reason = "the audio server " + std::to_string(pid) + " does not end";
            return false;
        }
    }
    stopped.pid = pid;
    stopped.arguments = std::move(arguments);
    return true;
}

bool StartServer(uid_t uid, const std::string& program, const StoppedServer& previous, std::string& reason)
{
    // Root runs only a program that no one else could have replaced, as it
    // installs only such a driver: whoever could change it would run as root
    // or as the user it is started for.
    std::string unprotected;
    if (geteuid() == 0 && !IsProtectedPath(program, unprotected)) {
        reason = "the audio server's program is not protected: " + unprotected;
        return false;
    }
    // A session of its own, outside the caller's; setsid's fork leaves no
    // child behind to be waited for.
    std::vector<std::string> command = {"/usr/bin/setsid", "--fork", program};
    command.insert(command.end(), previous.arguments.begin(), previous.arguments.end());
    std::vector<std::string> environment;
    std::vector<char*> envp;
    char** useEnvironment = environ;
    if (uid != geteuid()) {
        struct passwd user;
        std::vector<char> buffer;
        if (geteuid() != 0) {
            reason = "the audio server of another user can be started only by root";
            return false;
        }
        if (!UserOf(uid, user, buffer)) {
            reason = "user " + std::to_string(uid) + " is unknown";
            return false;
        }
        const std::vector<std::string> drop = {"/usr/bin/setpriv", "--reuid=" + std::to_string(uid),
                                               "--regid=" + std::to_string(user.pw_gid), "--init-groups", "--"};
        command.insert(command.begin(), drop.begin(), drop.end());
        environment = EnvironmentFor(uid, user, previous);
        envp = Pointers(environment);
        useEnvironment = envp.data();
    }
    if (Spawn(command, useEnvironment, reason) != 0) {
        return false;
    }
    const std::string canonical = Canonical(program);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartWaitMs);
    while (std::chrono::steady_clock::now() < end) {
        // The server may have made its runtime folder only now.
        const pid_t pid = PidFile::Read(PidFile::PathFor(uid), uid);
        if (pid != 0 && pid != previous.pid && RunsAs(pid, uid) && RunsProgram(pid, canonical)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    reason = program + ": the audio server did not start";
    return false;
}

bool RestartServer(uid_t uid, const std::string& program, std::string& reason)
{
    StoppedServer stopped;
    return StopServer(uid, program, stopped, reason) && StartServer(uid, program, stopped, reason);
}

} // namespace audioserver
