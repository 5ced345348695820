#pragma once
// An audio system in memory, for tests: devices are added and removed by
// hand, volume, mute and the default are plain values, and streams render
// only when told to (Render) or while the clock runs (StartClock), into a
// record of what each device played.

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/audio/listener_list.h"

namespace zephon::audio {

// Make it with std::make_shared: its streams keep it alive.
class FakeAudioSystem : public AudioSystem, public std::enable_shared_from_this<FakeAudioSystem> {
public:
    struct DeviceOptions {
        uint32_t channels = 2;
        bool builtIn = false;
        bool hasVolume = true;
        uint32_t maxFramesPerSlice = 512;
    };

    FakeAudioSystem();
    ~FakeAudioSystem() override;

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

    // A new device at the end of the list; the first one added becomes the
    // default. Returns its id.
    uint32_t AddDevice(const std::string& uid, const std::string& name, DeviceOptions options);
    uint32_t AddDevice(const std::string& uid, const std::string& name) { return AddDevice(uid, name, {}); }
    // Streams on the device are lost; the default moves to the first device
    // left (none when it was the last).
    void RemoveDevice(uint32_t device);
    // An unreachable system lists nothing and refuses every request.
    void SetReachable(bool reachable);

    // Runs one render call of up to frames (at most the device's slice) on
    // every started stream of the device, on the calling thread; returns the
    // frames rendered by the last of them.
    uint32_t Render(uint32_t device, uint32_t frames);
    // Renders every device's streams slice by slice in real time on a thread
    // of the system's own, until StopClock.
    void StartClock();
    void StopClock();

    // Called on the rendering thread after each render call that ran.
    void SetRenderObserver(std::function<void()> observer);

    // What the device's streams rendered so far, interleaved in the format
    // of the stream that rendered it; cleared by Take.
    std::vector<int32_t> TakePlayed(uint32_t device);
    void SetKeepPlayed(bool keep);
    StreamFormat PlayedFormat(uint32_t device);
    std::vector<int> PlayedChannelMap(uint32_t device);
    // Started streams on the device.
    int RunningStreams(uint32_t device);
    float Volume(uint32_t device);
    bool Muted(uint32_t device);
    // Volume writes that reached the device.
    int VolumeWrites(uint32_t device);

    struct StreamState;

private:
    struct Device {
        OutputDevice info;
        DeviceOptions options;
        float volume = 1.0f;
        bool muted = false;
        int volumeWrites = 0;
        std::vector<int32_t> played;
        StreamFormat playedFormat;
        std::vector<int> playedMap;
    };

    friend class FakeOutputStream;
    Device* Find(uint32_t device);
    void Attach(const std::shared_ptr<StreamState>& stream);
    void Detach(const std::shared_ptr<StreamState>& stream);
    bool DeviceExists(uint32_t device);
    uint32_t SliceOf(uint32_t device);
    void ClockLoop();

    std::mutex m_mutex;
    std::vector<Device> m_devices;
    std::vector<std::shared_ptr<StreamState>> m_streams;
    uint32_t m_nextId = 1;
    uint32_t m_default = kNoDevice;
    bool m_reachable = true;
    bool m_keepPlayed = true;
    std::function<void()> m_renderObserver;
    ListenerList m_listeners;

    std::mutex m_clockMutex;
    std::condition_variable m_clockWake;
    bool m_clockStop = false;
    std::thread m_clock;
};

}  // namespace zephon::audio
