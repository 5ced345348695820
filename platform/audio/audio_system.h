#pragma once
// The system's audio output as the library sees it: a list of output devices,
// the default output, each device's volume and mute, notifications when any
// of these change, and playback streams that pull their samples through a
// render callback. AudioSystem is the interface; PulseAudioSystem serves it
// from a PulseAudio (or PipeWire pulse) server and FakeAudioSystem from memory.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zephon::audio {

// Device ids start at 1; 0 names no device.
constexpr uint32_t kNoDevice = 0;

struct OutputDevice {
    uint32_t id = kNoDevice;
    // Stable across runs and reconnections: what settings store.
    std::string uid;
    // What the user sees.
    std::string name;
    // Output channels; a device without any takes no playback.
    uint32_t channels = 0;
    // The machine's own sound card (not USB, Bluetooth, HDMI or virtual).
    bool builtIn = false;
};

enum class DeviceChange {
    List,     // a device came or went
    Default,  // the default output changed
    Volume,   // a device's volume or mute changed
};

// Stream samples are interleaved signed 32-bit integers.
struct StreamFormat {
    int rate = 44100;
    int channels = 2;
};

// Called on the stream's own audio thread: fills exactly frames x channels
// samples. It must not block for long, allocate or call back into the stream.
using RenderCallback = std::function<void(int32_t* samples, uint32_t frames)>;

// A playback stream in the life cycle of an output unit: choose the device,
// set format, channel map and render callback, Initialize, then Start and
// Stop as often as needed; Uninitialize before changing format or map.
// All operations are for one controlling thread; none may be called while
// holding a lock that the render callback takes.
class OutputStream {
public:
    virtual ~OutputStream() = default;

    // False when the device does not exist (or cannot take playback).
    virtual bool SetDevice(uint32_t device) = 0;
    virtual uint32_t GetDevice() const = 0;
    virtual bool SetFormat(const StreamFormat& format) = 0;
    virtual StreamFormat GetFormat() const = 0;
    // Entry i is the device channel that stream channel i plays on; as many
    // entries as the stream has channels (missing ones play on the channel
    // of the same number).
    virtual std::vector<int> GetChannelMap() const = 0;
    virtual void SetChannelMap(const std::vector<int>& map) = 0;
    // The most frames one render call asks for.
    virtual uint32_t GetMaxFramesPerSlice() const = 0;
    virtual void SetRenderCallback(RenderCallback callback) = 0;

    // Connects the stream to its device, paused. False when the device is
    // gone or the server refuses.
    virtual bool Initialize() = 0;
    virtual void Uninitialize() = 0;
    virtual bool IsInitialized() const = 0;
    // Render calls run between Start and Stop; when Stop returns none runs.
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    // Drops what the stream has queued but not yet played.
    virtual void Reset() = 0;
    // The device went away (or the server did) while initialised: the stream
    // renders no more until it is initialised again.
    virtual bool IsLost() const = 0;
};

class AudioSystem {
public:
    virtual ~AudioSystem() = default;

    // Every output device, in the system's order. False, with the list
    // empty, when the system cannot be reached.
    virtual bool GetOutputDevices(std::vector<OutputDevice>& devices) = 0;
    // kNoDevice when there is none or the system cannot be reached.
    virtual uint32_t GetDefaultOutputDevice() = 0;
    virtual bool SetDefaultOutputDevice(uint32_t device) = 0;
    // Volume is the device's master volume on the system's own 0..1 scale.
    // False when the device has no such control or does not exist.
    virtual bool GetVolume(uint32_t device, float& volume) = 0;
    virtual bool SetVolume(uint32_t device, float volume) = 0;
    virtual bool GetMute(uint32_t device, bool& muted) = 0;
    virtual bool SetMute(uint32_t device, bool muted) = 0;

    // Listeners run on a thread of the system's own, one call at a time, and
    // may call the system. Returns an id for RemoveListener, which returns
    // once the listener is not running and will not run again.
    using Listener = std::function<void(DeviceChange change)>;
    virtual int AddListener(Listener listener) = 0;
    virtual void RemoveListener(int id) = 0;

    virtual std::unique_ptr<OutputStream> CreateOutputStream() = 0;
};

// The process's audio system: the one set last, else a PulseAudioSystem of
// the default server, made on first use.
std::shared_ptr<AudioSystem> GetAudioSystem();
// Replaces the process's audio system (null: back to the default on next
// use). Objects made from the old one keep it alive.
void SetAudioSystem(std::shared_ptr<AudioSystem> system);

}  // namespace zephon::audio
