#pragma once
// A command started with pipes on its standard input and output, and the
// whole standard output of a command as text. Commands are split into a
// program and its arguments by the library's argument expander and started
// without a shell; callers that hold outside text pass an argument vector.

#include <cstdint>

#include "library/foundation/string_list.h"
#include "library/foundation/string_long.h"

// pid = the started child; outputFd (when -1 on entry) = the read end of the
// child's standard output; inputFd (when -1 on entry) = the write end of its
// standard input. Both are close-on-exec; an end not taken is closed. The
// child's standard error is this process's own. False, with pid -1, when
// the pipes cannot be made or the program cannot be started.
bool OpenPipe(int& pid, int& outputFd, int& inputFd, const char* command);
bool OpenPipe(int& pid, int& outputFd, int& inputFd, const LStringListTemplate<char>& arguments);

class LPipeInOut {
public:
    // The two sizes have no effect.
    LPipeInOut(const char* command, unsigned long, unsigned long);
    explicit LPipeInOut(const LStringListTemplate<char>& arguments);
    // Closes both descriptors; the child is not killed (see Close).
    ~LPipeInOut() { Close(); }
    LPipeInOut(const LPipeInOut&) = delete;
    LPipeInOut& operator=(const LPipeInOut&) = delete;

    // The output is open and a read would not block (data, or its end).
    bool DataReadyOrClosed() const;
    // A child is recorded and still runs. A child found ended is reaped and
    // forgotten.
    bool IsProcessAlive();
    // One read of up to size bytes of the output. At its end, or when the
    // read fails, the pipe is closed and the answer is 0.
    unsigned long Read(void* buffer, unsigned long size);
    // Closes both descriptors and forgets the child, which runs on and is
    // reaped in the background when it ends.
    void Close();
    // Closes only the child's standard input: the child sees its end.
    void CloseInput();

    int GetOutputFd() const { return outputFd; }
    int GetInputFd() const { return inputFd; }
    int GetPid() const { return pid; }

private:
    int32_t outputFd = -1;
    int32_t inputFd = -1;
    int32_t pid = -1;
};

// output = the command's whole standard output. The command gets no input:
// its standard input is at its end from the start.
void LRunCommandAndGetOutputAsString(LStringLongTemplate<char>& output, const char* command);
void LRunCommandAndGetOutputAsString(LStringLongTemplate<char>& output, const LStringListTemplate<char>& arguments);
