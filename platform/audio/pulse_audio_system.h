#pragma once
// The audio system of a PulseAudio server (PipeWire's pulse server too):
// sinks are the output devices (id = sink index + 1, uid = sink name, name =
// its description), the server's default sink is the default output, and
// sink volume and mute are the device's. Streams are PulseOutputStreams on
// connections of their own.

#include <memory>
#include <mutex>
#include <string>

#include "platform/audio/audio_system.h"
#include "platform/audio/listener_list.h"
#include "platform/audio/pulse_connection.h"

namespace zephon::audio {

class PulseAudioSystem : public AudioSystem {
public:
    // server: an address such as "unix:/run/user/1000/pulse/native"; empty
    // for the default server.
    explicit PulseAudioSystem(std::string server = {});
    ~PulseAudioSystem() override;

    bool GetOutputDevices(std::vector<OutputDevice>& devices) override;
    uint32_t GetDefaultOutputDevice() override;
    bool SetDefaultOutputDevice(uint32_t device) override;
    bool GetVolume(uint32_t device, float& volume) override;
    bool SetVolume(uint32_t device, float volume) override;
    bool GetMute(uint32_t device, bool& muted) override;
    bool SetMute(uint32_t device, bool muted) override;
    int AddListener(Listener listener) override;
    void RemoveListener(int id) override;
    std::unique_ptr<OutputStream> CreateOutputStream() override;

    const std::string& Server() const { return m_server; }

private:
    struct SinkState;

    // With the loop locked.
    bool Connect();
    bool ReadSink(uint32_t device, SinkState& sink);
    void Subscribe();
    static void SubscribeEvent(pa_context* context, pa_subscription_event_type_t type, uint32_t index, void* self);

    const std::string m_server;
    // Declared before the connection, so it outlives the loop's callbacks.
    ListenerList m_listeners;
    PulseConnection m_connection;
};

}  // namespace zephon::audio
