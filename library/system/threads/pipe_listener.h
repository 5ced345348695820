#pragma once
// The listening end of a named pipe: a thread that accepts connections on
// the pipe's socket and hands each one on, and the threads that serve one
// connection each.
//
// Only the process that holds the pipe's lock (named_pipe_lock.h) listens,
// so a live socket of another instance is never replaced. The socket file
// is open to its owner alone (0600, in a folder only the user can enter),
// and a peer that runs as another user is closed unheard.

#include "library/system/threads/named_pipe.h"
#include "library/system/threads/thread.h"

// One accepted connection; owns its descriptor.
class LServerPipe : public LNamedPipe {
public:
    LServerPipe() = default;
    explicit LServerPipe(int fd) { m_socket = fd; }
};

class LPipeListener : public LThread {
public:
    LPipeListener() : LThread("LPipeListener") {}
    ~LPipeListener() override;

    // Stops a listener that still runs, then listens on the pipe of that
    // name: the user's own pipe, or with shared the one beside the
    // application's shared data.
    void Start(const char* name, bool shared);
    void Stop();

    // Called on the listener's thread for each accepted connection of this
    // user; takes the connection over with Assign.
    virtual void NewConnection(LServerPipe& connection) = 0;

    const char* GetPath() const { return m_path; }

protected:
    void ThreadFunction() override;

private:
    char m_name[260] = {};
    char m_path[260] = {};
};

// One thread of a listener per connection; derived classes read from
// GetConnection in their ThreadFunction.
class LPipeListenerThreadBase : public LDetachedThread {
public:
    LServerPipe& GetConnection() { return m_connection; }

private:
    LServerPipe m_connection;
};

// A listener that serves each connection on a detached thread of type T (an
// LPipeListenerThreadBase), deleted when it ends.
template <class T>
class LPipeListenerWithThreads : public LPipeListener {
public:
    ~LPipeListenerWithThreads() override { Stop(); }

    void NewConnection(LServerPipe& connection) override {
        T* thread = new T;
        thread->GetConnection().Assign(connection);
        m_threads.StartThreadNormal(thread);
    }

    void Stop() {
        m_threads.StopThreadsSoon();
        LPipeListener::Stop();
        m_threads.StopThreadsNow();
    }

private:
    LDetachedThreadsOwner m_threads;
};
