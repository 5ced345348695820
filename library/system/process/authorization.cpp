/*
 * Runs a tool as root, either directly when the effective user id is 0 or by putting an elevator
 * program in front of it. The elevator is found in fixed system folders or set through
 * SetElevator. The constructor copies the elevator under a lock, so a later SetElevator affects
 * only objects made after it. The vector form builds the argv and starts it without a shell; the
 * text form splits the line with the argument expander and forwards to it. With wait, the tool's
 * output comes through a pipe that is copied to standard output before the child is reaped.
 */
#include "library/system/process/authorization.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "library/foundation/string_helpers.h"
#include "library/foundation/string_list.h"
#include "library/system/process/command_line_arguments.h"
#include "library/system/process/process.h"

namespace {

// pkexec's own exit statuses: the request was dismissed, or refused.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorized = 127;
// The tool's output is passed on in pieces of this size.
constexpr size_t kOutputChunk = 260;

// Searched in this order, and the first executable regular file wins, so /usr/sbin shadows
// /usr/bin.
const char* const kSystemToolFolders[] = {"/usr/sbin", "/usr/bin", "/sbin", "/bin"};

// A process-wide override shared by SetElevator and every constructor; the mutex keeps a
// concurrent set from tearing the string while it is being copied.
std::mutex gElevatorLock;
std::string gElevator;

bool IsExecutableFile(const char* path) {
    struct stat status {};
    // stat follows links, so a link to an executable counts; S_ISREG turns a folder away, and
    // access checks the right to execute.
    return stat(path, &status) == 0 && S_ISREG(status.st_mode) && access(path, X_OK) == 0;
}

// Copies everything the tool writes to this process's standard output.
void CopyOutput(int fd) {
    char chunk[kOutputChunk];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        // A read interrupted by a signal is retried; 0 (the tool closed its end) or any other
        // error ends the copy.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = write(STDOUT_FILENO, chunk + written, size_t(got - written));
            if (put < 0 && errno == EINTR) continue;
            // A failed write drops the rest of this chunk, but reading goes on, so the tool does
            // not block on a full pipe.
            if (put <= 0) break;
            written += put;
        }
    }
}

}  // namespace

void LAuthorizationFindSystemTool(char* out, const char* name) {
    out[0] = 0;
    // A name with a slash, e.g. "../x" or an absolute path, could leave the fixed folders, so it
    // gives an empty out.
    if (name == nullptr || name[0] == 0 || std::strchr(name, '/') != nullptr) return;
    for (const char* folder : kSystemToolFolders) {
        const std::string path = std::string(folder) + "/" + name;
        // A path of 260 bytes or more would not fit out with its terminator, so that folder is
        // skipped rather than the path being cut.
        if (path.size() < 260 && IsExecutableFile(path.c_str())) {
            tstrlcpy(out, path.c_str(), 260);
            return;
        }
    }
}

void LAuthorization::SetElevator(const char* path) {
    std::lock_guard<std::mutex> scope(gElevatorLock);
    gElevator = path != nullptr ? path : "";
}

LAuthorization::LAuthorization() {
    std::string elevator;
    {
        std::lock_guard<std::mutex> scope(gElevatorLock);
        elevator = gElevator;
    }
    // A set elevator applies even when running as root: m_root then stays false, so the elevator
    // is put in front of the tool.
    if (!elevator.empty()) {
        tstrlcpy(m_elevator, elevator.c_str(), sizeof m_elevator);
    } else {
        m_root = geteuid() == 0;
        // Root needs no elevator; otherwise pkexec must be found, or m_elevator stays empty and
        // the object is invalid.
        if (!m_root) LAuthorizationFindSystemTool(m_elevator, "pkexec");
    }
    m_valid = m_root || m_elevator[0] != 0;
}

LProcessResult LAuthorization::RunCommandWithPrivilege(LProcessInterface&, const char* tool,
                                                       const char* const* arguments, bool wait, const char*,
                                                       int& exitStatus) {
    exitStatus = -1;
    // Only an absolute path says which program runs as root.
    if (!m_valid || tool == nullptr || tool[0] != '/') return 2;
    std::vector<const char*> argv;
    // Example: tool /usr/bin/x with {"-a", null} gives {elevator, "/usr/bin/x", "-a", null}; as
    // root the first entry is left out.
    if (!m_root) argv.push_back(m_elevator);
    argv.push_back(tool);
    for (const char* const* argument = arguments; argument != nullptr && *argument != nullptr; ++argument) {
        argv.push_back(*argument);
    }
    argv.push_back(nullptr);
    LChildProcess child;
    if (!wait) {
        // The child is detached at once, so no output pipe is made and exitStatus stays -1.
        if (!child.Start(argv.data(), -1, -1, true)) return 2;
        child.Detach();
        return 0;
    }
    int output[2];
    // O_CLOEXEC keeps both ends out of any program started meanwhile; only the write end is handed
    // to Start.
    if (pipe2(output, O_CLOEXEC) != 0) return 2;
    const bool started = child.Start(argv.data(), -1, output[1], false);
    // The parent's write end must be closed before reading, or read would never see end of file
    // after the tool exits.
    close(output[1]);
    // Reading to end of file before Wait keeps a tool with much output from blocking on a full
    // pipe.
    if (started) CopyOutput(output[0]);
    close(output[0]);
    // The tool's own id is waited for, so no other child's end is taken.
    if (!started || !child.Wait() || !child.HasExitedNormally()) return 2;
    const int status = child.GetExitCode();
    // These mappings apply only through an elevator; as root, 126 and 127 are the tool's own
    // statuses and go to exitStatus.
    if (!m_root && status == kPkexecDismissed) return 1;
    if (!m_root && status == kPkexecNotAuthorized) return 2;
    exitStatus = status;
    return 0;
}

LProcessResult LAuthorization::RunCommandWithPrivilege(LProcessInterface& progress, const char* commandLine,
                                                       bool wait, const char* prompt, int& exitStatus) {
    exitStatus = -1;
    if (commandLine == nullptr) return 2;
    LStringListTemplate<char> words;
    LCommandLineArgumentsToList(commandLine, words);
    if (words.GetItemCount() == 0) return 2;
    std::vector<const char*> arguments;
    // Word 0 is the tool, so the arguments start at 1; the pointers point into words, which lives
    // until the call below returns.
    for (size_t i = 1; i < words.GetItemCount(); ++i) arguments.push_back(words.GetItem(i));
    arguments.push_back(nullptr);
    return RunCommandWithPrivilege(progress, words.GetItem(0), arguments.data(), wait, prompt, exitStatus);
}

// A new LAuthorization on each call means the elevator setting is read again; no prompt is passed.
LProcessResult LRunCommandWithPrivilege(LProcessInterface& progress, const char* commandLine, bool wait) {
    LAuthorization authorization;
    int exitStatus = -1;
    return authorization.RunCommandWithPrivilege(progress, commandLine, wait, nullptr, exitStatus);
}
