/*
 * Carries a later instance's command line to the primary instance over the named pipe. The
 * listener thread reads one fixed-size record per connection, makes it safe and posts it to the
 * main thread, where the registered main window receives it if it is still valid.
 * IsApplicationInstanceAlreadyRunning decides the role: it takes the named lock or connects to the
 * primary's socket, then runs a send thread and waits for it, recording a failed hand-over in the
 * exit status.
 */
#include "mac/shell/main_window_pipe.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "library/system/process/command_line_arguments.h"
#include "library/system/threads/copy_data.h"
#include "library/system/threads/named_pipe_lock.h"
#include "library/system/threads/pipe_transfer.h"
#include "mac/shell/application.h"
#include "mac/shell/main_window_link.h"
#include "platform/runloop/main_queue.h"

namespace {

// The whole hand-over is bounded by this; the send itself by its own budget.
constexpr unsigned kHandOverWaitMs = 50000;
constexpr unsigned kSendBudgetMs = 5000;
// How long a second instance waits for the primary's socket to appear.
constexpr unsigned kPrimarySocketWaitMs = 5000;
constexpr unsigned kPrimarySocketPollMs = 50;

}  // namespace

void LMainWindowPipeListenerThread::ThreadFunction() {
    auto record = std::make_unique<CopyData>();
    // Any nonzero result from the receive ends the thread without posting anything.
    if (ProcessRecvBytes(*this, GetConnection(), record.get(), sizeof(CopyData)) != 0) return;
    CopyDataMakeSafe(*record);
    // The window is looked up when the task runs on the main thread, not now, so a window
    // unregistered or invalid by then gets nothing.
    zephon::runloop::PostToMainThread([record = std::shared_ptr<CopyData>(std::move(record))] {
        LMainWindowLink* window = LGetMainWindowLink();
        if (window != nullptr && window->IsMainWindowValid()) window->MainWindowReceivedArguments(*record);
    });
}

void LMainWindowSendThread::ThreadFunction() {
    auto record = std::make_unique<CopyData>();
    const int count = LGetCommandLineArgumentCount();
    std::vector<char*> arguments;
    // At most kCopyDataMaxArguments arguments are taken; any further ones are dropped.
    for (int i = 0; i < count && i < kCopyDataMaxArguments; ++i) arguments.push_back(LGetCommandLineArgument(i));
    CopyDataFill(*record, int(arguments.size()), arguments.data());
    // m_failed starts true, so it stays true if the thread never reaches this line.
    m_failed = ProcessSend(*this, m_pipe, record.get(), sizeof(CopyData), kSendBudgetMs) != 0;
}

bool IsApplicationInstanceAlreadyRunning() {
    LNamedPipe pipe;
    if (LNamedPipeLock::IsAvailable(kMainWindowPipeName)) {
        // The lock decides; the primary may not listen yet, so its socket is
        // given a moment to appear.
        if (LNamedPipeLock::Acquire(kMainWindowPipeName)) return false;
        // Polls every 50 ms; once 5000 ms have been waited it stops with the pipe still closed,
        // which counts below as a failed hand-over.
        for (unsigned waited = 0;; waited += kPrimarySocketPollMs) {
            LNamedPipe attempt(kMainWindowPipeName);
            if (attempt.IsOpen()) {
                pipe.Assign(attempt);
                break;
            }
            if (waited >= kPrimarySocketWaitMs) break;
            Sleep(kPrimarySocketPollMs);
        }
    } else {
        // Without lock support, an open connection alone shows another instance exists.
        LNamedPipe attempt(kMainWindowPipeName);
        if (!attempt.IsOpen()) return false;
        pipe.Assign(attempt);
    }
    // Set before the send, also when the primary's socket never appeared.
    LApplication::SetPrimaryInstance(false);
    bool failed = true;
    if (pipe.IsOpen()) {
        LMainWindowSendThread sender(pipe);
        sender.StartNormal();
        // A thread still running after the wait, or a send that did not complete, both count as
        // failure.
        failed = !sender.WaitToStop(kHandOverWaitMs) || sender.SendFailed();
    }
    if (failed) {
        std::fprintf(stderr, "Zephon is already running but did not take the command line; nothing was opened.\n");
        LApplication::SetExitStatus(1);
    }
    // True even on failure: this instance is still not the primary one.
    return true;
}
