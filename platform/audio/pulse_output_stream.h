#pragma once
// A playback stream on one sink of a PulseAudio server, on a connection of
// its own, so its render thread (the connection's loop) never waits for the
// device queries of other threads. The stream is pinned to its sink: it is
// never moved to another one (which could be the virtual device), and when
// the sink goes away the stream is lost.

#include <atomic>
#include <string>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/audio/pulse_connection.h"

namespace zephon::audio {

class PulseOutputStream : public OutputStream {
public:
    // Frames of one render call; the server keeps four of them queued.
    static constexpr uint32_t kSliceFrames = 512;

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

private:
    // With the loop locked.
    void DropStream();
    bool Cork(bool paused);
    pa_channel_map StreamChannelMap() const;
    static void StreamState(pa_stream* stream, void* self);
    static void StreamWrite(pa_stream* stream, size_t bytes, void* self);
    void Render(pa_stream* stream, size_t bytes);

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
};

}  // namespace zephon::audio
