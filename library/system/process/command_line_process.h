#pragma once
// Running a command line and waiting for it through the progress protocol.
// A command text is split into a program and its arguments by the library's
// argument expander (blanks separate, double quotes group, backslash-blank
// is a blank) and started without a shell: no character in it has a
// meaning beyond that. Callers that hold paths or other outside text pass
// an argument vector instead of a text.
//
// The command runs with /dev/null as its standard input and this process's
// standard output and error. A runner thread waits for it; a caller who stops
// waiting (stop request or time-out) leaves it running, and the runner
// thread reaps it and frees the shared record when it ends.

#include <atomic>
#include <cstdint>

#include "library/foundation/string_list.h"
#include "library/system/process/process.h"
#include "library/system/threads/process_interface.h"
#include "library/system/threads/signal_object.h"

// The record shared by a caller and the runner thread of one command; made
// by the caller, deleted by the runner thread once the command has ended
// and the caller has let go of it (the release signal). The runner thread
// writes the outcome before it sets the finished signal.
struct ProcessRunData {
    LChildProcess process;
    LSignalObject finished;
    LSignalObject release;
    std::atomic<int32_t> result{1};
    std::atomic<int32_t> exitCode{-1};
};

// Starts the command and waits up to ms (kLWaitForever: no limit; 0: not at
// all, the answer is 0 at once). 0 when it ran to its end within the time,
// with exitCode its exit status (-1 when a signal ended it); 1 when a stop
// was requested and 2 on time-out (the command runs on, exitCode stays -1);
// 2 when it could not be started.
LProcessResult ProcessRunCommandLineProcessWithExitCode(LProcessInterface& progress, const char* command,
                                                        unsigned int ms, int& exitCode);
LProcessResult ProcessRunCommandLineProcessWithExitCode(LProcessInterface& progress,
                                                        const LStringListTemplate<char>& arguments, unsigned int ms,
                                                        int& exitCode);

// The same without the exit code; a command that was waited for to its end
// and exited with a status other than 0, or was ended by a signal, gives 2.
LProcessResult ProcessRunCommandLineProcess(LProcessInterface& progress, const char* command, unsigned int ms);
LProcessResult ProcessRunCommandLineProcess(LProcessInterface& progress, const LStringListTemplate<char>& arguments,
                                            unsigned int ms);

// Runs the command on the calling thread and waits for it without limit;
// true when it ended normally with exit status 0.
bool RunCommandLineProcess(const char* command);
bool RunCommandLineProcess(const LStringListTemplate<char>& arguments);
