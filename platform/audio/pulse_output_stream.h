#pragma once
// A playback stream on one sink of a PulseAudio server, on a connection of
// its own, so its render thread (the connection's loop) never waits for the
// device queries of other threads. The stream is pinned to its sink: it is
// never moved to another one (which could be the virtual device), and when
// the sink goes away the stream is lost.
//
// The server keeps as little queued as the render thread can refill in time:
// a few render periods, the period being what the server asks for at a time.
// The stream asks for a short period; when the server renders in larger
// blocks than that (a sound server with a large graph period), the queue is
// sized again from the requests it measured.

#include <atomic>
#include <string>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/audio/pulse_connection.h"

namespace zephon::audio {

class PulseOutputStream : public OutputStream {
public:
    // The most frames of one render call.
    static constexpr uint32_t kSliceFrames = 512;
    // The render period asked for, in frames at 44.1 kHz (5.8 ms); scaled by the rate.
    static constexpr uint32_t kPeriodFrames44k = 256;
    // Periods queued at the server: one being played, one being rendered, one spare.
    static constexpr uint32_t kQueuedPeriods = 3;
    // Periods queued before playback starts (again, after an underrun).
    static constexpr uint32_t kPrebufPeriods = 2;
    // Requests measured before the queue is sized again from them.
    static constexpr uint32_t kMeasuredRequests = 64;

    explicit PulseOutputStream(const std::string& server);
    ~PulseOutputStream() override;

    bool SetDevice(uint32_t device) override;
    uint32_t GetDevice() const override { return m_device; }
    bool SetFormat(const StreamFormat& format) override;
    StreamFormat GetFormat() const override { return m_format; }
    std::vector<int> GetChannelMap() const override { return m_map; }
    void SetChannelMap(const std::vector<int>& map) override;
    uint32_t GetMaxFramesPerSlice() const override { return kSliceFrames; }
    void SetRenderCallback(RenderCallback callback) override;

    bool Initialize() override;
    void Uninitialize() override;
    bool IsInitialized() const override { return m_stream != nullptr; }
    bool Start() override;
    void Stop() override;
    void Reset() override;
    bool IsLost() const override { return m_lost.load(); }

    // Underruns the server reported for this stream, and for every stream of the process.
    uint64_t Underruns() const { return m_underruns.load(); }
    static uint64_t TotalUnderruns();
    // The render period in frames: asked for, or measured from the server's requests.
    uint32_t PeriodFrames() const { return m_periodFrames.load(); }

private:
    // With the loop locked.
    void DropStream();
    bool Cork(bool paused);
    pa_channel_map StreamChannelMap() const;
    static void StreamState(pa_stream* stream, void* self);
    static void StreamWrite(pa_stream* stream, size_t bytes, void* self);
    static void StreamUnderflow(pa_stream* stream, void* self);
    void Render(pa_stream* stream, size_t bytes);
    // The buffer attributes for a period of that many frames.
    pa_buffer_attr Attributes(uint32_t periodFrames) const;
    // On the loop's thread: notes a request of the server; once enough are
    // seen, sizes the queue again when the server asks for more at a time,
    // on average, than the period allows for.
    void MeasureRequest(size_t frames);

    PulseConnection m_connection;
    uint32_t m_device = kNoDevice;
    std::string m_sinkName;
    pa_channel_map m_sinkMap{};
    StreamFormat m_format;
    std::vector<int> m_map;
    RenderCallback m_callback;
    pa_stream* m_stream = nullptr;
    // Read by the render thread with the loop locked.
    bool m_running = false;
    std::atomic<bool> m_lost{false};
    std::atomic<uint64_t> m_underruns{0};
    std::atomic<uint32_t> m_periodFrames{0};
    // The requests measured since the stream started (loop's thread).
    uint32_t m_requests = 0;
    size_t m_requestedFrames = 0;
    // The loop's thread was made real-time (it is the same thread for the connection's life).
    bool m_realTime = false;
};

}  // namespace zephon::audio
