#pragma once
// The host side of the plug-in interface for one driver: loads the plug-in's
// shared library from its bundle, initialises the driver, finds its output
// device, stream and volume control, and runs its I/O. Every value the
// driver hands back is checked: sizes against what the property holds,
// references against the type they should be.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audioserver/plugin_interface.h"

namespace audioserver {

// What the host found of the driver's device.
struct PlugInDevice {
    AudioObjectID device = 0;
    AudioObjectID stream = 0;
    AudioObjectID volumeControl = 0;  // 0 when the device has none
    std::string uid;
    std::string name;
    double sampleRate = 0;
    uint32_t channels = 0;
};

class PlugInHost : private AudioServerPlugInHostInterface {
public:
    PlugInHost();
    ~PlugInHost();
    PlugInHost(const PlugInHost&) = delete;
    PlugInHost& operator=(const PlugInHost&) = delete;

    // Loads the bundle's library and attaches its factory; false with the
    // reason in Error() when the bundle, its registration or the driver fail.
    bool LoadBundle(const std::string& bundlePath);
    // Attaches a driver whose factory is at hand; storage goes to the
    // preferences domain given.
    bool Attach(LAudioServerPlugInFactory factory, const std::string& storageDomain);

    const std::string& Error() const { return m_error; }
    const PlugInDevice& Device() const { return m_device; }

    // Client 1 starts and stops I/O on the device.
    bool StartIO();
    bool StopIO();
    bool IsRunning() const { return m_running.load(); }
    // One I/O cycle: hands the interleaved frames to the device's write-mix
    // operation. Only from one thread at a time; allocates nothing for up to
    // the frames of Reserve.
    void WriteMix(const float* frames, uint32_t frameCount);
    void Reserve(uint32_t frames);
    // Sets the device's volume control (0..1); nothing without one.
    bool SetVolume(float scalar);

    // Checked reads of the driver's properties.
    bool ReadU32(AudioObjectID object, const AudioObjectPropertyAddress& address, uint32_t& value);
    bool ReadF32(AudioObjectID object, const AudioObjectPropertyAddress& address, float& value);
    bool ReadF64(AudioObjectID object, const AudioObjectPropertyAddress& address, double& value);
    bool ReadIds(AudioObjectID object, const AudioObjectPropertyAddress& address, std::vector<AudioObjectID>& ids);
    bool ReadString(AudioObjectID object, const AudioObjectPropertyAddress& address, std::string& value);
    bool ReadFormat(AudioObjectID object, const AudioObjectPropertyAddress& address,
                    AudioStreamBasicDescription& format);

    // Called for every property change the driver reports.
    void SetChangeHandler(std::function<void(AudioObjectID, const AudioObjectPropertyAddress&)> handler);

private:
    // Reads a value of exactly `size` bytes.
    // handedBack: set when the driver answered the read, so that a reference
    // it handed over is released even when its size answer is refused.
    bool ReadFixed(AudioObjectID object, const AudioObjectPropertyAddress& address, void* data, uint32_t size,
                   bool* handedBack = nullptr);
    bool FindDevice();
    void Unload();
    AudioServerPlugInDriverInterface* Table() const { return *m_driver; }

    static PlugInHost* Self(AudioServerPlugInHostRef host);
    static OSStatus PropertiesChangedEntry(AudioServerPlugInHostRef host, AudioObjectID object, UInt32 count,
                                           const AudioObjectPropertyAddress* addresses);
    static OSStatus CopyFromStorageEntry(AudioServerPlugInHostRef host, CFStringRef key, CFPropertyListRef* data);
    static OSStatus WriteToStorageEntry(AudioServerPlugInHostRef host, CFStringRef key, CFPropertyListRef data);
    static OSStatus DeleteFromStorageEntry(AudioServerPlugInHostRef host, CFStringRef key);
    static OSStatus RequestConfigurationChangeEntry(AudioServerPlugInHostRef host, AudioObjectID device,
                                                    uint64_t action, void* info);

    void* m_library = nullptr;
    AudioServerPlugInDriverRef m_driver = nullptr;
    std::string m_storageDomain;
    std::string m_error;
    PlugInDevice m_device;
    std::atomic<bool> m_running{false};
    std::vector<float> m_scratch;
    uint64_t m_cycle = 0;
    std::mutex m_handlerMutex;
    std::function<void(AudioObjectID, const AudioObjectPropertyAddress&)> m_changeHandler;
};

}  // namespace audioserver
