#pragma once
// Publishes a driver's output device as a PulseAudio null sink: what
// applications play into the sink is recorded from its monitor in 5 ms
// fragments (no larger than the engine output's render period) and handed
// to the driver's I/O; I/O runs while any stream plays into the sink; the
// sink's volume goes to the driver's volume control and,
// on plain PulseAudio (whose monitor carries the sink volume), is divided
// out of the monitor again so that the volume is applied once, downstream.

#include <pulse/pulseaudio.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/pulse_connection.h"
#include "platform/audioserver/plugin_host.h"

namespace audioserver {

class PulseVirtualSink {
public:
    // server: a pulse server address, empty for the user's own.
    PulseVirtualSink(std::string server, PlugInHost& host);
    ~PulseVirtualSink();
    PulseVirtualSink(const PulseVirtualSink&) = delete;
    PulseVirtualSink& operator=(const PulseVirtualSink&) = delete;

    // Removes sinks that an earlier host of the same device left behind,
    // loads the sink and starts following it. False with the reason in error.
    bool Start(std::string& error);
    // Stops I/O and unloads the sink.
    void Stop();

    // The sink's name, made from the device's UID.
    const std::string& SinkName() const { return m_sinkName; }
    bool IsPipeWire() const { return m_pipeWire; }
    int PlayingStreams() const { return m_playing.load(); }
    // Called on the loop's thread when the connection to the server is lost;
    // set it before Start.
    void SetLostHandler(std::function<void()> handler) { m_lost = std::move(handler); }

    // A valid sink name from any text; a description without quotes.
    static std::string SinkNameFor(const std::string& uid);
    static std::string CleanDescription(const std::string& name);

    // Audio waits in a fragment until it is full: the path's latency grows by it.
    static constexpr uint32_t kFragmentMs = 5;

private:
    // With the loop locked, from the thread that called Start.
    bool ReadServerKind();
    void RemoveStaleSinks();
    bool LoadSink(std::string& error);
    bool FindSink();
    bool OpenMonitor(std::string& error);
    void Unload();

    // On the loop's thread.
    static void SubscribeEvent(pa_context* context, pa_subscription_event_type_t type, uint32_t index, void* self);
    static void SinkInfo(pa_context* context, const pa_sink_info* info, int eol, void* self);
    static void InputList(pa_context* context, const pa_sink_input_info* info, int eol, void* self);
    static void StreamRead(pa_stream* stream, size_t bytes, void* self);
    static void StreamState(pa_stream* stream, void* self);
    void RequestInputs();
    void ApplyVolume(const pa_cvolume& volume);
    void SetPlaying(int count);
    void Consume(const uint8_t* data, size_t bytes);

    const std::string m_server;
    PlugInHost& m_host;
    zephon::audio::PulseConnection m_connection;
    std::string m_sinkName;
    uint32_t m_module = PA_INVALID_INDEX;
    uint32_t m_sinkIndex = PA_INVALID_INDEX;
    std::string m_monitor;
    pa_stream* m_stream = nullptr;
    bool m_pipeWire = false;
    uint32_t m_channels = 2;
    uint32_t m_rate = 44100;
    uint32_t m_fragmentFrames = 441;
    // One fragment being gathered, as bytes, and the gain of each channel.
    std::vector<uint8_t> m_fragment;
    size_t m_fill = 0;
    std::vector<float> m_gain;
    // Sink inputs counted by the list under way.
    int m_counting = 0;
    bool m_recount = false;
    bool m_listing = false;
    std::atomic<int> m_playing{0};
    std::function<void()> m_lost;
};

}  // namespace audioserver
