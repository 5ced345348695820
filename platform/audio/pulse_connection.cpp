/*
 * Keeps one PulseAudio context on a threaded main loop that runs from construction to destruction.
 * EnsureConnected and Wait block on the loop until ContextState signals it, so both need the loop
 * locked by the caller while the callbacks run on the loop's own thread.
 */
#include "platform/audio/pulse_connection.h"

#include <utility>

namespace zephon::audio {

PulseConnection::PulseConnection(std::string server, std::string clientName)
    : m_server(std::move(server)), m_clientName(std::move(clientName)) {
    m_loop = pa_threaded_mainloop_new();
    // If the loop cannot start, it is freed and left null, so each later EnsureConnected returns
    // false and the destructor does nothing.
    if (m_loop != nullptr && pa_threaded_mainloop_start(m_loop) < 0) {
        pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
    }
}

PulseConnection::~PulseConnection() {
    if (m_loop == nullptr) return;
    pa_threaded_mainloop_lock(m_loop);
    DropContext();
    // Stopping waits for the loop's thread, so the lock is released first.
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

void PulseConnection::DropContext() {
    if (m_context == nullptr) return;
    // The callbacks are cleared before disconnecting, so the disconnect raises no state callback
    // on this object.
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

bool PulseConnection::IsConnected() const {
    return m_context != nullptr && pa_context_get_state(m_context) == PA_CONTEXT_READY;
}

bool PulseConnection::EnsureConnected() {
    if (m_loop == nullptr) return false;
    if (IsConnected()) return true;
    // A context is not connected twice, so a failed or unfinished one is dropped and each attempt
    // makes a new one.
    DropContext();
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), m_clientName.c_str());
    if (m_context == nullptr) return false;
    pa_context_set_state_callback(m_context, &PulseConnection::ContextState, this);
    const char* server = m_server.empty() ? nullptr : m_server.c_str();
    if (pa_context_connect(m_context, server, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        DropContext();
        return false;
    }
    // ContextState signals the loop on every state change, which wakes this wait to check the
    // state again.
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY) break;
        if (!PA_CONTEXT_IS_GOOD(state)) {
            DropContext();
            return false;
        }
        pa_threaded_mainloop_wait(m_loop);
    }
    if (m_stateHook) m_stateHook(true);
    return true;
}

bool PulseConnection::Wait(pa_operation* operation) {
    if (operation == nullptr) return false;
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
        if (!IsConnected()) {
            // A failed context sends no reply, so the operation is cancelled; its state leaves
            // RUNNING and the loop ends with a false result.
            pa_operation_cancel(operation);
            break;
        }
        pa_threaded_mainloop_wait(m_loop);
    }
    const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_unref(operation);
    return done;
}

void PulseConnection::ContextState(pa_context* context, void* self) {
    auto* connection = static_cast<PulseConnection*>(self);
    // Only a lost connection reaches the hook here; the ready one is reported
    // by EnsureConnected once it has seen it.
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) && connection->m_stateHook) connection->m_stateHook(false);
    pa_threaded_mainloop_signal(connection->m_loop, 0);
}

}  // namespace zephon::audio
