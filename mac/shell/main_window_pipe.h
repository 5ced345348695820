#pragma once
// The main window's single-instance pipe "Zephon": the first instance of the
// user listens on it and gives every record it receives to the main window
// on the main thread; a later instance hands its command line over and ends.

#include "library/system/threads/named_pipe.h"
#include "library/system/threads/pipe_listener.h"
#include "library/system/threads/thread.h"

constexpr const char* kMainWindowPipeName = "Zephon";

// Serves one connection: receives one record and queues it for the main
// window, which gets it only when it exists with a valid platform window.
class LMainWindowPipeListenerThread : public LPipeListenerThreadBase {
public:
    ~LMainWindowPipeListenerThread() override { StopThreadNow(); }

protected:
    void ThreadFunction() override;
};

using LMainWindowPipeListener = LPipeListenerWithThreads<LMainWindowPipeListenerThread>;

// A second instance's sender of its own command line over the pipe.
class LMainWindowSendThread : public LThread {
public:
    explicit LMainWindowSendThread(LNamedPipe& pipe) : LThread("LMainWindowSendThread"), m_pipe(pipe) {}
    ~LMainWindowSendThread() override { StopThreadNow(); }

    // After the thread ended: true when the record was not sent whole.
    bool SendFailed() const { return m_failed; }

protected:
    void ThreadFunction() override;

private:
    LNamedPipe& m_pipe;
    bool m_failed = true;
};

// True when another instance of this user owns the pipe: this one is then
// not the primary instance and has handed its command line over (a failed
// hand-over is written to standard error and makes the exit status 1).
// False when this instance becomes the primary one.
bool IsApplicationInstanceAlreadyRunning();
