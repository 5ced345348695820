/*
 * Runs a PulseAudio threaded main loop with one context and two record streams, and stamps each
 * arriving block with an estimate of its recording's start. Start creates the loop and context and
 * waits under the loop lock for the context. It then opens both streams corked and uncorks them
 * together. OnRead runs on the loop's thread, appending samples and one estimate per call. Stop
 * takes down the streams, then the context, then the loop. StartSeconds reduces the estimates to
 * their median.
 */
#include "tests/e2e/paired_recorder.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace e2e {

void PairedRecorder::OnRead(pa_stream* stream, size_t, void* data) {
    auto* owner = static_cast<Stream*>(data);
    std::vector<float>* target = &owner->samples;
    const void* bytes = nullptr;
    size_t length = 0;
    // Drains every fragment the stream holds in one call. Each successful peek is followed by
    // pa_stream_drop before the next peek.
    while (pa_stream_readable_size(stream) > 0) {
        // A failed peek or an empty fragment ends the drain without dropping, and no estimate is
        // added for this call.
        if (pa_stream_peek(stream, &bytes, &length) < 0 || length == 0) return;
        const size_t floats = length / sizeof(float);
        if (bytes == nullptr) {
            target->insert(target->end(), floats, 0.0f);  // a hole: silence keeps the timing
        } else {
            const auto* samples = static_cast<const float*>(bytes);
            target->insert(target->end(), samples, samples + floats);
        }
        pa_stream_drop(stream);
    }
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // The arrival time less the frames recorded so far: with 88200 floats (44100 frames) read by t
    // = 100.0 s, the estimate is 99.0 s.
    owner->starts.push_back(now - double(target->size() / 2) / 44100.0);
}

template <class Condition>
bool PairedRecorder::WaitLocked(Condition condition, int ms) {
    // Checks in 10 ms steps, up to 500 times for ms 5000, plus once at the end. The lock is
    // released while sleeping, so the loop thread can run callbacks and move the states on.
    for (int waited = 0; waited < ms; waited += 10) {
        if (condition()) return true;
        pa_threaded_mainloop_unlock(m_loop);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        pa_threaded_mainloop_lock(m_loop);
    }
    return condition();
}

bool PairedRecorder::Start(const std::string& server, const std::string& first, const std::string& second,
                           std::string& error) {
    m_loop = pa_threaded_mainloop_new();
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "zephon-e2e-recorder");
    if (m_context == nullptr || pa_context_connect(m_context, server.c_str(), PA_CONTEXT_NOFLAGS, nullptr) < 0 ||
        pa_threaded_mainloop_start(m_loop) < 0) {
        error = "cannot connect to " + server;
        return false;
    }
    pa_threaded_mainloop_lock(m_loop);
    const bool ready = WaitLocked(
        [&] {
            const pa_context_state_t state = pa_context_get_state(m_context);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        },
        5000);
    // ready is also true when the context failed, so the state is checked again.
    if (!ready || pa_context_get_state(m_context) != PA_CONTEXT_READY) {
        pa_threaded_mainloop_unlock(m_loop);
        error = "the connection to " + server + " did not become ready";
        return false;
    }
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, 44100, 2};
    // 10 ms fragments, so each block arrives soon after it was played.
    pa_buffer_attr attributes;
    // Every field becomes (uint32_t)-1, which PulseAudio reads as the server's default; only
    // fragsize is set after this.
    std::memset(&attributes, 0xff, sizeof attributes);
    // 441 frames of 8 bytes (two 4-byte floats) each, which is 10 ms at 44100 Hz.
    attributes.fragsize = 441 * 8;
    const std::string devices[2] = {first, second};
    bool connected = true;
    for (int i = 0; i < 2; ++i) {
        Stream& stream = m_streams[i];
        stream.stream = pa_stream_new(m_context, "zephon-e2e-recording", &spec, nullptr);
        if (stream.stream == nullptr) {
            connected = false;
            break;
        }
        pa_stream_set_read_callback(stream.stream, &PairedRecorder::OnRead, &stream);
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
        connected = connected && pa_stream_connect_record(stream.stream, devices[i].c_str(), &attributes, flags) == 0;
    }
    const bool streamsReady = connected && WaitLocked(
                                               [&] {
                                                   return pa_stream_get_state(m_streams[0].stream) == PA_STREAM_READY &&
                                                          pa_stream_get_state(m_streams[1].stream) == PA_STREAM_READY;
                                               },
                                               5000);
    if (!streamsReady) {
        pa_threaded_mainloop_unlock(m_loop);
        error = "cannot record " + first + " and " + second;
        return false;
    }
    // Both go in one pass of the loop, so the server lets them go together.
    pa_operation* a = pa_stream_cork(m_streams[0].stream, 0, nullptr, nullptr);
    pa_operation* b = pa_stream_cork(m_streams[1].stream, 0, nullptr, nullptr);
    if (a != nullptr) pa_operation_unref(a);
    if (b != nullptr) pa_operation_unref(b);
    pa_threaded_mainloop_unlock(m_loop);
    return true;
}

void PairedRecorder::Stop() {
    if (m_loop == nullptr) return;
    pa_threaded_mainloop_lock(m_loop);
    for (Stream& stream : m_streams) {
        if (stream.stream == nullptr) continue;
        // The callback is cleared before the stream is released, so no read reaches a freed
        // Stream.
        pa_stream_set_read_callback(stream.stream, nullptr, nullptr);
        pa_stream_disconnect(stream.stream);
        pa_stream_unref(stream.stream);
        stream.stream = nullptr;
    }
    if (m_context != nullptr) {
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    pa_threaded_mainloop_unlock(m_loop);
    // The loop is stopped only after the unlock; pa_threaded_mainloop_stop must not be called
    // while holding the loop lock.
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
}

double PairedRecorder::StartSeconds(const Stream& stream) {
    // A copy is sorted because the stream is const. With an even count, the upper of the two
    // middle values is taken.
    std::vector<double> starts = stream.starts;
    if (starts.empty()) return 0;
    std::sort(starts.begin(), starts.end());
    return starts[starts.size() / 2];
}

}  // namespace e2e
