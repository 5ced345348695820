/*
 * Starts a command without a shell and hands the waiting to a runner thread, so the caller can
 * wait through the progress protocol with a time limit and stop requests. The caller and the
 * runner share one heap record. The runner writes the result and exit code, sets finished, then
 * waits on release before deleting the record. The caller reads the outcome only after finished
 * and then sets release. The text overloads split the command and forward to the list ones, while
 * RunCommandLineProcess waits on the calling thread.
 */
#include "library/system/process/command_line_process.h"

#include <pthread.h>

#include <cerrno>

#include "library/foundation/debug.h"
#include "library/system/process/command_line_arguments.h"

namespace {

void* ProcessRunThreadCallback(void* argument) {
    auto* data = static_cast<ProcessRunData*>(argument);
    // The record starts with result 1 and it becomes 0 here, so only a wait that fails for a
    // reason other than ECHILD leads to 2.
    data->result = 0;
    data->exitCode = -1;
    if (data->process.Wait()) {
        data->exitCode = data->process.GetExitCode();
    } else if (errno != ECHILD) {
        LTRACEUNIXERRORMSG("ProcessRunThreadCallback, waitpid failed: ");
        data->result = 2;
    }
    data->finished.Signal();
    // The runner must not delete the record while the caller may still read it, so it waits for
    // release even after finishing.
    data->release.WaitSignalForever();
    delete data;
    return nullptr;
}

}  // namespace

LProcessResult ProcessRunCommandLineProcessWithExitCode(LProcessInterface& progress,
                                                        const LStringListTemplate<char>& arguments, unsigned int ms,
                                                        int& exitCode) {
    exitCode = -1;
    auto* data = new ProcessRunData;
    if (!data->process.Start(arguments)) {
        delete data;
        return 2;
    }
    pthread_t thread;
    if (pthread_create(&thread, nullptr, ProcessRunThreadCallback, data) != 0) {
        LTRACEUNIXERRORMSG("ProcessRunCommandLineProcessWithExitCode: pthread_create failed");
        delete data;  // the child is handed to the background reaper
        return 2;
    }
    LProcessResult result = 0;
    // With ms 0 the caller never looks at finished and returns 0 at once; the runner still reaps
    // the child later.
    if (ms != 0) {
        result = progress.ProcessWaitSignal(data->finished, ms);
        if (result == 0) {
            result = LProcessResult(data->result.load());
            // Read only after finished, which the runner sets after writing both values.
            exitCode = data->exitCode.load();
        }
    }
    // The record belongs to the runner thread from here on.
    data->release.Signal();
    if (pthread_detach(thread) != 0) LTRACEUNIXERRORMSG("ProcessRunCommandLineProcessWithExitCode: pthread_detach failed");
    return result;
}

LProcessResult ProcessRunCommandLineProcessWithExitCode(LProcessInterface& progress, const char* command,
                                                        unsigned int ms, int& exitCode) {
    LStringListTemplate<char> arguments;
    LCommandLineArgumentsToList(command, arguments);
    if (arguments.IsEmpty()) {
        exitCode = -1;
        return 2;
    }
    return ProcessRunCommandLineProcessWithExitCode(progress, arguments, ms, exitCode);
}

LProcessResult ProcessRunCommandLineProcess(LProcessInterface& progress, const LStringListTemplate<char>& arguments,
                                            unsigned int ms) {
    int exitCode = -1;
    const LProcessResult result = ProcessRunCommandLineProcessWithExitCode(progress, arguments, ms, exitCode);
    // A failed command is not a success.
    if (result == 0 && ms != 0 && exitCode != 0) return 2;
    return result;
}

LProcessResult ProcessRunCommandLineProcess(LProcessInterface& progress, const char* command, unsigned int ms) {
    LStringListTemplate<char> arguments;
    LCommandLineArgumentsToList(command, arguments);
    if (arguments.IsEmpty()) return 2;
    return ProcessRunCommandLineProcess(progress, arguments, ms);
}

bool RunCommandLineProcess(const LStringListTemplate<char>& arguments) {
    LChildProcess process;
    // Here Wait blocks the calling thread without limit, and no progress interface can stop it.
    if (!process.Start(arguments) || !process.Wait()) {
        LTRACEUNIXERRORMSG("system(): ");
        return false;
    }
    return process.IsSucceeded();
}

bool RunCommandLineProcess(const char* command) {
    LStringListTemplate<char> arguments;
    LCommandLineArgumentsToList(command, arguments);
    // An empty or blank command text names no program, so it fails before anything starts.
    if (arguments.IsEmpty()) return false;
    return RunCommandLineProcess(arguments);
}
