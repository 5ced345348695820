/*
 * Builds the device list from the platform's output devices and resolves a list number against a
 * fresh copy of it on every call, with place 0 mapped to the system default. Platform ids come in
 * through FromPlatform, so 0 means no device and kLAudioDeviceNone means no entry, and IsUsable
 * keeps both away from the platform's setters. Settings store the identity string and read it back
 * through the name lookup.
 */
#include "mac/audio/output/sound_play_device.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "library/foundation/list_iterators.h"
#include "library/foundation/string_helpers.h"
#include "library/system/settings/user_settings.h"
#include "library/system/text_encodings.h"
#include "platform/audio/audio_system.h"

// Defined here for the header's extern declarations; nothing in this file reads or changes either.
LList<LSoundRecordDeviceVolumeEntry> volumeEntries;
std::mutex mtxVolumeEntries;

namespace {

// The platform's ids start at 1 and use 0 for none; so do ours, apart from
// the -1 that the lookups give when there is no entry.
LAudioDeviceID FromPlatform(uint32_t id) {
    return id == zephon::audio::kNoDevice ? 0 : id;
}

bool IsUsable(LAudioDeviceID id) {
    return id != kLAudioDeviceNone && id != 0;
}

}  // namespace

LSoundPlayDeviceList::LSoundPlayDeviceList() {
    std::vector<zephon::audio::OutputDevice> devices;
    zephon::audio::GetAudioSystem()->GetOutputDevices(devices);
    for (const zephon::audio::OutputDevice& device : devices) {
        // Input-only devices have no output channels and never get a list number.
        if (device.channels == 0) continue;
        // A device we cannot name cannot be stored or shown; skip it alone.
        if (device.uid.empty() || device.name.empty()) continue;
        auto* item = new LSoundPlayDeviceListItem;
        item->deviceID = FromPlatform(device.id);
        utf8strlcpy(item->uid, device.uid.c_str(), sizeof item->uid);
        utf8strlcpy(item->name, device.name.c_str(), sizeof item->name);
        // Items go in the platform's order, so the first device kept is list number 1.
        AddBottom(item);
    }
}

const LSoundPlayDeviceListItem* LSoundPlayDeviceList::GetEntry(int n) const {
    // List numbers are 1-based here; 0, the default entry, and negatives have no item.
    if (n < 1) return nullptr;
    return GetItemAtIndex((unsigned long)(n - 1));
}

// -1 makes IsValid false, so a system without a default output reads as no device.
LSoundPlayDevice::LSoundPlayDevice() : m_listNumber(GetDefaultOutputDeviceID() == 0 ? -1 : 0) {}

LSoundPlayDevice::LSoundPlayDevice(const char* name, LSoundPlayDeviceType)
    : m_listNumber(name == nullptr || name[0] == 0 ? 0 : GetListDeviceIndex(name)) {}

bool LSoundPlayDevice::IsValid() const {
    // E.g. three listed devices give a count of 4, so 0..3 are valid.
    return m_listNumber >= 0 && m_listNumber < GetListDeviceCount();
}

void LSoundPlayDevice::GetDisplayName(char* name) const {
    if (m_listNumber == 0) {
        tlstrcpy(name, kLSoundPlayDeviceDefaultName);
        return;
    }
    LSoundPlayDeviceList list;
    const LSoundPlayDeviceListItem* item = list.GetEntry(m_listNumber);
    // Unlike GetDeviceName, this gives the display name rather than the identity string.
    tlstrcpy(name, item != nullptr ? item->name : "");
}

LSoundPlayDevice LSoundPlayDevice::GetRealDevice() const {
    if (m_listNumber != 0) return *this;
    const LAudioDeviceID id = GetDefaultOutputDeviceID();
    if (id == 0) return LSoundPlayDevice(-1);
    // A default device missing from the list gets index 0 here, which is the default entry again.
    return LSoundPlayDevice(GetDeviceIndexById(id));
}

void LSoundPlayDevice::SetAsDefaultOutputDevice() const {
    if (m_listNumber == 0) return;
    SetDefaultOutputDevice(GetListDeviceIDAtIndex(m_listNumber));
}

void LSoundPlayDevice::SetMasterVolume(float volume) const {
    volume = std::clamp(volume, 0.0f, 1.0f);
    const LAudioDeviceID id = GetAudioDeviceID();
    if (!IsUsable(id)) return;
    auto system = zephon::audio::GetAudioSystem();
    float current;
    // The reading only tests that the device has a volume; its value is not used.
    if (!system->GetVolume(id, current)) return;
    system->SetVolume(id, volume);
}

void LSoundPlayDevice::SetMuted(bool muted) const {
    const LAudioDeviceID id = GetAudioDeviceID();
    if (!IsUsable(id)) return;
    zephon::audio::GetAudioSystem()->SetMute(id, muted);
}

bool LSoundPlayDevice::IsVirtualDevice(const LSoundPlayDeviceListItem& item) {
    return std::strcmp(item.name, kLVirtualDeviceName) == 0 || std::strcmp(item.uid, kLVirtualDeviceUID) == 0;
}

LAudioDeviceID LSoundPlayDevice::GetPlaybackDeviceID() const {
    LSoundPlayDeviceList list;
    // find searches the same fresh list for an id; real rejects both a missing entry and the
    // virtual device.
    auto find = [&list](LAudioDeviceID id) -> const LSoundPlayDeviceListItem* {
        for (LListConstIterator<LSoundPlayDeviceListItem> it(list); it.IsValid(); it.Next()) {
            if (it.Get().deviceID == id) return &it.Get();
        }
        return nullptr;
    };
    auto real = [](const LSoundPlayDeviceListItem* item) { return item != nullptr && !IsVirtualDevice(*item); };

    if (m_listNumber < 0) return kLAudioDeviceNone;
    if (m_listNumber > 0) {
        const LSoundPlayDeviceListItem* item = list.GetEntry(m_listNumber);
        if (item == nullptr) return kLAudioDeviceNone;
        // A chosen virtual device falls through to the fallbacks below.
        if (!IsVirtualDevice(*item)) return item->deviceID;
    } else {
        const LAudioDeviceID current = GetDefaultOutputDeviceID();
        // A default output that is virtual or not listed falls through as well.
        if (real(find(current))) return current;
    }

    const LSoundPlayDevice remembered = LSettingGetSoundPlayDevice("Audio", "OutputDefault");
    // A stored device that is no longer present reads as the default entry and is skipped.
    if (!remembered.IsDefault()) {
        const LSoundPlayDeviceListItem* item = list.GetEntry(remembered.GetListNumber());
        if (real(item)) return item->deviceID;
    }
    std::vector<zephon::audio::OutputDevice> devices;
    zephon::audio::GetAudioSystem()->GetOutputDevices(devices);
    // The built-in flag comes only from the platform, so it is asked again; only devices also in
    // the list count.
    for (const zephon::audio::OutputDevice& device : devices) {
        const LSoundPlayDeviceListItem* item = find(FromPlatform(device.id));
        if (device.builtIn && real(item)) return item->deviceID;
    }
    // Last resort: the first non-virtual device in list order.
    for (LListConstIterator<LSoundPlayDeviceListItem> it(list); it.IsValid(); it.Next()) {
        if (real(&it.Get())) return it.Get().deviceID;
    }
    return kLAudioDeviceNone;
}

int LSoundPlayDevice::GetListDeviceCount() {
    LSoundPlayDeviceList list;
    // Never below 1, since the default entry counts even when no device is listed; so
    // IsDeviceAvailable is always true.
    return int(list.GetSize()) + 1;
}

int LSoundPlayDevice::GetListDeviceIndex(const char* name) {
    // A null name is the default entry too.
    if (name == nullptr || tstricmp(name, kLSoundPlayDeviceDefaultName) == 0) return 0;
    LSoundPlayDeviceList list;
    int n = 1;
    for (LListConstIterator<LSoundPlayDeviceListItem> it(list); it.IsValid(); it.Next(), ++n) {
        if (tstricmp(it.Get().uid, name) == 0 || tstricmp(it.Get().name, name) == 0) return n;
    }
    return 0;
}

void LSoundPlayDevice::GetListDeviceName(int listNumber, char* name) {
    if (listNumber == 0) {
        tlstrcpy(name, kLSoundPlayDeviceDefaultName);
        return;
    }
    LSoundPlayDeviceList list;
    const LSoundPlayDeviceListItem* item = list.GetEntry(listNumber);
    tlstrcpy(name, item != nullptr ? item->uid : "");
}

LAudioDeviceID LSoundPlayDevice::GetListDeviceIDAtIndex(int listNumber) {
    if (listNumber == 0) return GetDefaultOutputDeviceID();
    LSoundPlayDeviceList list;
    const LSoundPlayDeviceListItem* item = list.GetEntry(listNumber);
    return item != nullptr ? item->deviceID : kLAudioDeviceNone;
}

int LSoundPlayDevice::GetDeviceIndexById(LAudioDeviceID id) {
    LSoundPlayDeviceList list;
    int n = 1;
    for (LListConstIterator<LSoundPlayDeviceListItem> it(list); it.IsValid(); it.Next(), ++n) {
        if (it.Get().deviceID == id) return n;
    }
    return 0;
}

LAudioDeviceID LSoundPlayDevice::GetDefaultOutputDeviceID() {
    return FromPlatform(zephon::audio::GetAudioSystem()->GetDefaultOutputDevice());
}

void LSoundPlayDevice::SetDefaultOutputDevice(LAudioDeviceID id) {
    if (!IsUsable(id)) return;
    zephon::audio::GetAudioSystem()->SetDefaultOutputDevice(id);
}

bool LSoundPlayDevice::GetBuiltInSoundPlayDevice(char* uid) {
    uid[0] = 0;
    LSoundPlayDeviceList list;
    std::vector<zephon::audio::OutputDevice> devices;
    zephon::audio::GetAudioSystem()->GetOutputDevices(devices);
    // The list is walked first, so the built-in device earliest in list order wins, and devices
    // the list left out are never picked.
    for (LListConstIterator<LSoundPlayDeviceListItem> it(list); it.IsValid(); it.Next()) {
        for (const zephon::audio::OutputDevice& device : devices) {
            if (FromPlatform(device.id) == it.Get().deviceID && device.builtIn) {
                tlstrcpy(uid, it.Get().uid);
                return true;
            }
        }
    }
    return false;
}

LSoundPlayDevice LSettingGetSoundPlayDevice(const char* section, const char* name) {
    char text[260];
    // A missing setting gives an empty text, which the name constructor reads as the default
    // entry.
    LSettingGetString(section, name, "", text);
    // The older name becomes the current one, so the lookup maps it to 0.
    if (std::strcmp(text, kLSoundPlayDeviceDefaultLegacyName) == 0) tlstrcpy(text, kLSoundPlayDeviceDefaultName);
    return LSoundPlayDevice(text, kLSoundPlayDeviceTypeOutput);
}

void LSettingSetSoundPlayDevice(const char* section, const char* name, const LSoundPlayDevice& device) {
    char text[260];
    // Writes the identity string; reading it back matches either that or the display name.
    device.GetDeviceName(text);
    LSettingSetString(section, name, text);
}
