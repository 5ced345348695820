/*
 * Runs a command as a child with pipes on its standard input and output, and collects its whole
 * output as text. OpenPipe creates both pipes, starts the child through LChildProcess and takes
 * over its pid with Release. LPipeInOut keeps the parent's two ends and the pid. Read,
 * DataReadyOrClosed and IsProcessAlive feed the collecting loop in ReadAllOutput. Close hands a
 * still-recorded child to the background reaper, so dropping the object never blocks on the child.
 */
#include "library/system/process/pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "library/foundation/debug.h"
#include "library/system/process/command_line_arguments.h"
#include "library/system/process/process.h"
#include "library/system/threads/thread.h"

namespace {

void CloseIfOpen(int32_t& fd) {
    if (fd < 0) return;
    close(fd);
    fd = -1;
}

}  // namespace

bool OpenPipe(int& pid, int& outputFd, int& inputFd, const LStringListTemplate<char>& arguments) {
    pid = -1;
    int output[2];
    int input[2];
    // Both pipes are close-on-exec, so no pipe end leaks into the child except the two that are
    // duplicated onto its standard input and output. A leaked write end of its own output would
    // keep end-of-file from ever arriving.
    if (pipe2(output, O_CLOEXEC) != 0) {
        LTRACEUNIXERRORMSG("LPipeInOut::Open pipe FAILED: ");
        return false;
    }
    if (pipe2(input, O_CLOEXEC) != 0) {
        LTRACEUNIXERRORMSG("LPipeInOut::Open pipe FAILED: ");
        close(output[0]);
        close(output[1]);
        return false;
    }
    LChildProcess child;
    const bool started = child.Start(arguments, input[0], output[1]);
    // The parent drops the child's ends. Read then sees end-of-file once the child ends, and the
    // child sees its input end once inputFd is closed.
    close(output[1]);
    close(input[0]);
    if (!started) {
        LTRACEUNIXERRORMSG("LPipeInOut::_Open spawn FAILED: ");
        close(output[0]);
        close(input[1]);
        return false;
    }
    // Release passes the child to the caller, so the LChildProcess destructor does not send it to
    // the background reaper.
    pid = child.Release();
    // A caller that passes an fd other than -1 does not want that end; it is closed rather than
    // returned.
    if (outputFd == -1) {
        outputFd = output[0];
    } else {
        close(output[0]);
    }
    if (inputFd == -1) {
        inputFd = input[1];
    } else {
        close(input[1]);
    }
    return true;
}

bool OpenPipe(int& pid, int& outputFd, int& inputFd, const char* command) {
    LStringListTemplate<char> arguments;
    LCommandLineArgumentsToList(command, arguments);
    // An empty command starts nothing; outputFd and inputFd are left as they came.
    if (arguments.IsEmpty()) {
        pid = -1;
        return false;
    }
    return OpenPipe(pid, outputFd, inputFd, arguments);
}

LPipeInOut::LPipeInOut(const char* command, unsigned long, unsigned long) {
    int childPid = -1;
    int output = -1;
    int input = -1;
    // A failed start leaves all three fields at -1, and every member then does nothing.
    OpenPipe(childPid, output, input, command);
    pid = childPid;
    outputFd = output;
    inputFd = input;
}

LPipeInOut::LPipeInOut(const LStringListTemplate<char>& arguments) {
    int childPid = -1;
    int output = -1;
    int input = -1;
    OpenPipe(childPid, output, input, arguments);
    pid = childPid;
    outputFd = output;
    inputFd = input;
}

bool LPipeInOut::DataReadyOrClosed() const {
    if (outputFd < 0) return false;
    pollfd entry{outputFd, POLLIN, 0};
    int ready;
    do {
        ready = poll(&entry, 1, 0);
    } while (ready < 0 && errno == EINTR);
    // POLLHUP and POLLERR count as ready, so the following Read returns 0 at once and closes the
    // pipe.
    return ready > 0 && (entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

bool LPipeInOut::IsProcessAlive() {
    if (pid <= 0) return false;
    int status = 0;
    pid_t got;
    do {
        got = waitpid(pid, &status, WNOHANG);
    } while (got < 0 && errno == EINTR);
    // waitpid answers 0 while the child runs. A positive answer means it has been reaped here; -1
    // means it is not a child of this process. In both cases the pid is dropped, so Close does not
    // pass it on.
    if (got == 0) return true;
    pid = -1;  // reaped now, or not ours to wait for
    return false;
}

unsigned long LPipeInOut::Read(void* buffer, unsigned long size) {
    if (size == 0 || outputFd < 0) return 0;
    ssize_t got;
    do {
        got = read(outputFd, buffer, size);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        // Closing here ends the ReadAllOutput loop. Both fds and the pid become -1, so both loop
        // conditions turn false.
        Close();
        return 0;
    }
    return static_cast<unsigned long>(got);
}

void LPipeInOut::Close() {
    CloseIfOpen(outputFd);
    CloseIfOpen(inputFd);
    if (pid > 0) LReapChildProcessLater(pid);
    pid = -1;
}

void LPipeInOut::CloseInput() { CloseIfOpen(inputFd); }

namespace {

void ReadAllOutput(LStringLongTemplate<char>& output, LPipeInOut& pipe) {
    // The command sees the end of its input at once. The loop reads until end-of-file, using at
    // most 259 bytes per read.
    pipe.CloseInput();
    Sleep(100);
    char block[259];
    while (pipe.DataReadyOrClosed() || pipe.IsProcessAlive()) {
        const unsigned long got = pipe.Read(block, sizeof block);
        if (got != 0) output.Append(block, got);
    }
    pipe.Close();
}

}  // namespace

void LRunCommandAndGetOutputAsString(LStringLongTemplate<char>& output, const char* command) {
    // Cleared first, so a command that cannot be started gives empty output.
    output.Clear();
    LPipeInOut pipe(command, 0, 0);
    ReadAllOutput(output, pipe);
}

void LRunCommandAndGetOutputAsString(LStringLongTemplate<char>& output, const LStringListTemplate<char>& arguments) {
    output.Clear();
    LPipeInOut pipe(arguments);
    ReadAllOutput(output, pipe);
}
