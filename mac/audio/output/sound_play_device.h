#pragma once
// Output devices. An LSoundPlayDevice names a device by its place in a fresh
// list of the system's output devices, where place 0 always stands for the
// system's default output; settings store a device by its identity string.
// Every lookup takes a new LSoundPlayDeviceList, so a place refers to the
// devices as they are at the time of the call.

#include <cstdint>
#include <mutex>

#include "library/foundation/list.h"

inline constexpr const char* kLSoundPlayDeviceDefaultName = "Default Playback Device";
// How older settings name the default entry.
inline constexpr const char* kLSoundPlayDeviceDefaultLegacyName = "[Default Sound Out]";
// The virtual device, by the name and identity string its driver gives it.
inline constexpr const char* kLVirtualDeviceName = "Zephon Virtual Device";
inline constexpr const char* kLVirtualDeviceUID = "ZephonVirtualAudioDevice_UID";

// An audio object id; kLAudioDeviceNone where there is no device.
using LAudioDeviceID = uint32_t;
inline constexpr LAudioDeviceID kLAudioDeviceNone = 0xFFFFFFFF;

// Passed to the lookup by name, which ignores it; every caller passes 4.
enum LSoundPlayDeviceType : int {
    kLSoundPlayDeviceTypeOutput = 4,
};

class LSoundPlayDeviceListItem : public LListable {
public:
    LAudioDeviceID deviceID = kLAudioDeviceNone;
    char uid[260] = {};
    char name[260] = {};
};

// The system's output devices in the system's order. Devices without output
// channels are left out, and so is a device whose name or identity string
// cannot be read; the devices after it are still listed.
class LSoundPlayDeviceList : public LList<LSoundPlayDeviceListItem> {
public:
    LSoundPlayDeviceList();
    ~LSoundPlayDeviceList() { Clear(); }

    // The entry of list number n (1 = the first); null when there is none.
    const LSoundPlayDeviceListItem* GetEntry(int n) const;
};

class LSoundPlayDevice {
public:
    // List number 0, or -1 when the system has no default output device.
    LSoundPlayDevice();
    explicit LSoundPlayDevice(int listNumber) : m_listNumber(listNumber) {}
    // 0 for a null or empty name, else GetListDeviceIndex(name).
    LSoundPlayDevice(const char* name, LSoundPlayDeviceType type);

    static LSoundPlayDevice GetDefault() { return LSoundPlayDevice(0); }

    bool operator==(const LSoundPlayDevice& other) const {
        return m_listNumber == other.m_listNumber && m_left == other.m_left && m_right == other.m_right;
    }
    bool operator!=(const LSoundPlayDevice& other) const { return !(*this == other); }

    int GetListNumber() const { return m_listNumber; }
    void SetListNumber(int listNumber) { m_listNumber = listNumber; }
    bool IsDefault() const { return m_listNumber == 0; }
    // 0 <= list number < GetListDeviceCount().
    bool IsValid() const;

    LAudioDeviceID GetAudioDeviceID() const { return GetListDeviceIDAtIndex(m_listNumber); }
    // The identity string that settings store ("Default Playback Device" for
    // the default entry); empty when there is none. 260 characters.
    void GetDeviceName(char* name) const { GetListDeviceName(m_listNumber, name); }
    // What the user sees; empty when there is none. 260 characters.
    void GetDisplayName(char* name) const;
    // The default entry as the device it stands for now (-1 when the system
    // has no default output); any other entry as itself.
    LSoundPlayDevice GetRealDevice() const;
    // Makes this device the system's default output; nothing for the default entry.
    void SetAsDefaultOutputDevice() const;
    // Clamped to 0..1; nothing on a device without a master volume.
    void SetMasterVolume(float volume) const;
    void SetMuted(bool muted) const;

    // The device that output for this entry plays on. Never the virtual
    // device, whose output would come straight back into its own input:
    // when this entry is (or, as the default entry, stands for) the virtual
    // device, the real device remembered under "Audio"/"OutputDefault"
    // takes its place, else the built-in output, else the first other
    // device; kLAudioDeviceNone when there is no other device.
    LAudioDeviceID GetPlaybackDeviceID() const;

    int GetOutputChannelLeft() const { return m_left; }
    int GetOutputChannelRight() const { return m_right; }
    void SetOutputChannelRight(int channel) { m_right = channel; }

    // Each takes a fresh device list.
    // The entries + 1 (the default entry counts).
    static int GetListDeviceCount();
    static bool IsDeviceAvailable() { return GetListDeviceCount() > 0; }
    // 0 for "Default Playback Device"; else the first entry whose identity
    // string or display name equals the text ignoring case; 0 when none does.
    static int GetListDeviceIndex(const char* name);
    static void GetListDeviceName(int listNumber, char* name);
    // For 0 the system's default output; kLAudioDeviceNone when there is none.
    static LAudioDeviceID GetListDeviceIDAtIndex(int listNumber);
    // The list number of the device, 0 when it is not listed.
    static int GetDeviceIndexById(LAudioDeviceID id);
    // 0 when the system has none or cannot be asked.
    static LAudioDeviceID GetDefaultOutputDeviceID();
    static void SetDefaultOutputDevice(LAudioDeviceID id);
    // The identity string of the first built-in output device; false, with
    // an empty text, when there is none. 260 characters.
    static bool GetBuiltInSoundPlayDevice(char* uid);
    // The bottom of volume sliders, in dB: at and below it output is silent.
    static int GetMinOutputVolume() { return -48; }

    static bool IsVirtualDevice(const LSoundPlayDeviceListItem& item);

private:
    int m_listNumber = 0;
    int m_left = 0;
    int m_right = 0;
};

// "[Default Sound Out]" reads as the default entry, and so does a device
// that is no longer present.
LSoundPlayDevice LSettingGetSoundPlayDevice(const char* section, const char* name);
// Stores the device's identity string ("Default Playback Device" for the
// default entry).
void LSettingSetSoundPlayDevice(const char* section, const char* name, const LSoundPlayDevice& device);

// A process-wide list of per-device volumes kept for recording devices;
// nothing in this system adds to it.
class LSoundRecordDeviceVolumeEntry : public LListable {
public:
    char uid[260] = {};
    float volume = 1.0f;
};

extern LList<LSoundRecordDeviceVolumeEntry> volumeEntries;
extern std::mutex mtxVolumeEntries;
