#pragma once
// One connection to a PulseAudio server: a threaded main loop and a context
// on it, connected on demand and again after the server went away. The
// server's callbacks run on the loop's thread with the loop locked; every
// other thread locks the loop (PulseLock) around its calls.

#include <pulse/pulseaudio.h>

#include <functional>
#include <string>

namespace zephon::audio {

class PulseConnection {
public:
    // server: a pulse server address ("unix:/path"), empty for the default
    // (PULSE_SERVER, then the user's own server).
    PulseConnection(std::string server, std::string clientName);
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // Called with the loop locked. True when the context is ready, after
    // connecting if needed; never starts a server.
    bool EnsureConnected();
    bool IsConnected() const;

    // Called with the loop locked: waits until the operation has ended (or
    // the connection failed) and releases it. False when it did not complete.
    bool Wait(pa_operation* operation);
    // Waits, with the loop locked, for the next Signal (or state change).
    void WaitSignal() { pa_threaded_mainloop_wait(m_loop); }
    void Signal() { pa_threaded_mainloop_signal(m_loop, 0); }

    pa_threaded_mainloop* Loop() const { return m_loop; }
    pa_context* Context() const { return m_context; }

    // Runs on the loop's thread after every change of the context's state
    // and after each connection is made (with ready = true).
    void SetStateHook(std::function<void(bool ready)> hook) { m_stateHook = std::move(hook); }

private:
    static void ContextState(pa_context* context, void* self);
    void DropContext();

    const std::string m_server;
    const std::string m_clientName;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    std::function<void(bool ready)> m_stateHook;
};

// Holds the loop of a connection for a scope.
class PulseLock {
public:
    explicit PulseLock(PulseConnection& connection) : m_loop(connection.Loop()) {
        pa_threaded_mainloop_lock(m_loop);
    }
    ~PulseLock() { pa_threaded_mainloop_unlock(m_loop); }
    PulseLock(const PulseLock&) = delete;
    PulseLock& operator=(const PulseLock&) = delete;

private:
    pa_threaded_mainloop* m_loop;
};

}  // namespace zephon::audio
