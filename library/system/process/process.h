#pragma once
// Child processes: every program is started with posix_spawn and an argument
// vector, never through a shell, so no text in an argument can change what
// runs. Also the process-wide environment and open-files limit.

#include <sys/types.h>

#include "library/foundation/string_list.h"

// One started program. It is reaped by Wait or PollEnded; a child that the
// owner gives up on (Detach, or the destructor) runs on and is reaped in the
// background when it ends, so no zombie stays behind. Nothing here kills it.
class LChildProcess {
public:
    LChildProcess() = default;
    ~LChildProcess() { Detach(); }
    LChildProcess(const LChildProcess&) = delete;
    LChildProcess& operator=(const LChildProcess&) = delete;

    // Starts argv[0] with the null-terminated argument vector. A program
    // name without a '/' is looked up on PATH. The child's standard input is
    // inputFd, or /dev/null for -1, so it never waits on input nobody sends;
    // its standard output is outputFd, or this process's own for -1; its
    // standard error is this process's own. A new session detaches it from
    // this process's terminal and process group. environment, when given,
    // is the child's whole environment (null-terminated "NAME=value" texts);
    // else it gets this process's. False, with nothing started, when the
    // program cannot be found or started.
    bool Start(const char* const* argv, int inputFd = -1, int outputFd = -1, bool newSession = false,
               const char* const* environment = nullptr);
    bool Start(const LStringListTemplate<char>& argv, int inputFd = -1, int outputFd = -1, bool newSession = false,
               const char* const* environment = nullptr) {
        return Start(argv.GetItems(), inputFd, outputFd, newSession, environment);
    }

    bool IsStarted() const { return pid > 0; }
    pid_t GetPid() const { return pid; }

    // Blocks until the child has ended and reaps it. False when there is no
    // child or it cannot be waited for (someone else reaped it).
    bool Wait();
    // Reaps the child when it has ended, without blocking; true then.
    bool PollEnded();

    // After Wait or PollEnded answered true: how the child ended.
    bool HasExitedNormally() const;
    // The exit status 0..255; -1 when a signal ended the child.
    int GetExitCode() const;
    bool IsSucceeded() const { return HasExitedNormally() && GetExitCode() == 0; }

    // Lets the child run on unwatched.
    void Detach();
    // Hands the child's id to the caller, who reaps it from now on.
    pid_t Release();

private:
    pid_t pid = -1;
    int status = 0;
    bool ended = false;
};

// Reaps the child with that id on a background thread when it ends.
void LReapChildProcessLater(pid_t pid);

// A descriptor that polls readable once the process has ended (pidfd); -1
// when the process does not exist or the system has no such descriptors.
// The caller closes it. Works for any process, not only children.
int LOpenProcessWaitDescriptor(pid_t pid);

// The environment value, or "" when the variable is not set.
const char* LGetEnv(const char* name);
// Sets the variable, replacing its value, or removes it for a null value;
// true on success.
bool LSetEnvironmentVariable(const char* name, const char* value);
// The value (empty when unset) cut to fit a buffer of size bytes; answers the
// length of the whole value.
size_t LGetEnvironmentVariable(const char* name, char* value, size_t size);

// Sets the soft limit of open files to 4096, keeping the hard limit.
void LSetMaximumNumberOfOpenFiles();
