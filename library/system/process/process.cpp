/*
 * Starts programs with posix_spawn after resolving argv[0] to a full path, and sets up the child's
 * input, output, signal mask and session. LChildProcess records pid, status and ended. Wait and
 * PollEnded reap the child, while Detach and Release give it up, either to a detached thread that
 * waits for it or to the caller. Also covers process wait descriptors, environment access and the
 * open-files limit.
 */
#include "library/system/process/process.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "library/foundation/debug.h"
#include "library/system/process/unix_executable_path.h"

extern char** environ;

namespace {

constexpr size_t kPathSize = 260;

pid_t WaitForChild(pid_t pid, int& status, int options) {
    for (;;) {
        const pid_t got = waitpid(pid, &status, options);
        // Retries waits interrupted by signals. Answers the pid once reaped, 0 while a WNOHANG
        // wait finds it running, and -1 otherwise.
        if (got >= 0 || errno != EINTR) return got;
    }
}

void* ReapRoutine(void* argument) {
    // The pid travels inside the thread argument through intptr_t. The blocking wait exists only
    // to reap, so the status is discarded.
    const pid_t pid = pid_t(reinterpret_cast<intptr_t>(argument));
    int status = 0;
    WaitForChild(pid, status, 0);
    return nullptr;
}

// The child starts with no signal blocked and with SIGPIPE at its default,
// whatever the starting thread had: both would be inherited through exec.
bool SetUpAttributes(posix_spawnattr_t& attributes, bool newSession) {
    if (posix_spawnattr_init(&attributes) != 0) return false;
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (newSession) flags |= POSIX_SPAWN_SETSID;
    // On any failure the attributes are destroyed here, so the caller destroys them only after a
    // true answer.
    if (posix_spawnattr_setsigmask(&attributes, &none) != 0 || posix_spawnattr_setsigdefault(&attributes, &defaults) != 0 ||
        posix_spawnattr_setflags(&attributes, flags) != 0) {
        posix_spawnattr_destroy(&attributes);
        return false;
    }
    return true;
}

bool SetUpStreams(posix_spawn_file_actions_t& actions, int inputFd, int outputFd) {
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    // dup2 onto the standard descriptors drops close-on-exec, so the child keeps these two even
    // when the source fds are close-on-exec.
    int failed = inputFd >= 0 ? posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO)
                              : posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (failed == 0 && outputFd >= 0) failed = posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    if (failed != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    return true;
}

}  // namespace

bool LChildProcess::Start(const char* const* argv, int inputFd, int outputFd, bool newSession,
                          const char* const* environment) {
    // Detaching first hands any earlier running child to the background reaper before its pid is
    // overwritten.
    Detach();
    if (argv == nullptr || argv[0] == nullptr) return false;
    char program[kPathSize];
    // posix_spawn does no PATH search, so it needs the resolved full path. An empty result means
    // the program was not found.
    LUnixExecutableGetAbsolutePath(program, argv[0]);
    if (program[0] == 0) {
        LTRACEUNIXERRORMSG("LChildProcess::Start, program not found: ");
        return false;
    }
    posix_spawn_file_actions_t actions;
    if (!SetUpStreams(actions, inputFd, outputFd)) return false;
    posix_spawnattr_t attributes;
    if (!SetUpAttributes(attributes, newSession)) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    pid_t started = -1;
    const int failed = posix_spawn(&started, program, &actions, &attributes, const_cast<char* const*>(argv),
                                     environment != nullptr ? const_cast<char* const*>(environment) : environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn reports its error as the return value, not in errno. It is copied to errno for
    // the trace.
    if (failed != 0) {
        errno = failed;
        LTRACEUNIXERRORMSG("LChildProcess::Start, posix_spawn failed: ");
        return false;
    }
    pid = started;
    status = 0;
    ended = false;
    return true;
}

bool LChildProcess::Wait() {
    // Once ended, repeated calls answer true without waiting again.
    if (ended) return true;
    if (pid <= 0) return false;
    if (WaitForChild(pid, status, 0) != pid) return false;
    ended = true;
    return true;
}

bool LChildProcess::PollEnded() {
    if (ended) return true;
    if (pid <= 0) return false;
    if (WaitForChild(pid, status, WNOHANG) != pid) return false;
    ended = true;
    return true;
}

bool LChildProcess::HasExitedNormally() const { return ended && WIFEXITED(status); }

int LChildProcess::GetExitCode() const { return HasExitedNormally() ? WEXITSTATUS(status) : -1; }

void LChildProcess::Detach() {
    // Only a child still unreaped goes to the reaper. An ended one has already been waited for.
    if (pid > 0 && !ended) LReapChildProcessLater(pid);
    pid = -1;
    status = 0;
    ended = false;
}

pid_t LChildProcess::Release() {
    // An ended child's id may already be reused, so -1 is handed out instead.
    const pid_t released = ended ? -1 : pid;
    pid = -1;
    status = 0;
    ended = false;
    return released;
}

void LReapChildProcessLater(pid_t pid) {
    if (pid <= 0) return;
    int status = 0;
    // A thread is started only when the child still runs (answer 0). A positive answer reaped it
    // just now; -1 means it is not a child of this process.
    if (WaitForChild(pid, status, WNOHANG) != 0) return;  // ended already, or not ours
    pthread_t thread;
    if (pthread_create(&thread, nullptr, ReapRoutine, reinterpret_cast<void*>(intptr_t(pid))) != 0) {
        LTRACEUNIXERRORMSG("LReapChildProcessLater, pthread_create failed: ");
        return;
    }
    // Detached, so the thread's resources are freed when it returns and nobody joins it.
    pthread_detach(thread);
}

int LOpenProcessWaitDescriptor(pid_t pid) {
    if (pid <= 0) return -1;
    // The system call itself: the libc wrapper's header lacks C linkage on
    // early Debian 12 point releases.
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

const char* LGetEnv(const char* name) {
    const char* value = getenv(name);
    return value != nullptr ? value : "";
}

bool LSetEnvironmentVariable(const char* name, const char* value) {
    if (value == nullptr) return unsetenv(name) == 0;
    return setenv(name, value, 1) == 0;
}

size_t LGetEnvironmentVariable(const char* name, char* value, size_t size) {
    const char* found = LGetEnv(name);
    const size_t length = strlen(found);
    // With size 0 nothing is written, and the length lets the caller size a buffer. Example: value
    // "abcdef", size 4 gives kept 3, writes "abc" and a terminator, and returns 6.
    if (size == 0) return length;
    const size_t kept = length < size - 1 ? length : size - 1;
    memcpy(value, found, kept);
    value[kept] = 0;
    return length;
}

void LSetMaximumNumberOfOpenFiles() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        LTRACEUNIXERRORMSG("LSetMaximumNumberOfOpenFiles, getrlimit failed: ");
        return;
    }
    // Only the soft limit changes. When the hard limit is below 4096, setrlimit fails and the
    // failure is traced.
    limit.rlim_cur = 4096;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) LTRACEUNIXERRORMSG("LSetMaximumNumberOfOpenFiles, setrlimit failed: ");
}
