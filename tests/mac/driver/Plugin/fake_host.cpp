/*
 * Plays the audio server's side of the driver interface. FakeHost is itself the host interface:
 * its constructor fills the callback slots with static entry points, and each entry point casts
 * the host reference back to the FakeHost. Property changes are appended under m_mutex, and
 * m_changed wakes any WaitForChange caller. Storage maps UTF-8 keys to CF objects the host holds a
 * reference on, and configuration requests are recorded by action only.
 */
#include "tests/mac/driver/Plugin/fake_host.h"

#include "platform/audioserver/plugin_constants.h"
#include "platform/cf/cf_string.h"

namespace cf = platform::cf;

FakeHost::FakeHost() {
    PropertiesChanged = PropertiesChangedEntry;
    CopyFromStorage = CopyFromStorageEntry;
    WriteToStorage = WriteToStorageEntry;
    DeleteFromStorage = DeleteFromStorageEntry;
    RequestDeviceConfigurationChange = RequestConfigurationChangeEntry;
}

FakeHost::~FakeHost() {
    for (auto& [key, value] : m_storage) cf::Release(value);
}

// Valid only because the driver is given a FakeHost as its host; the const_cast is needed because
// the reference points to a const interface.
FakeHost* FakeHost::Self(AudioServerPlugInHostRef host) {
    return static_cast<FakeHost*>(const_cast<AudioServerPlugInHostInterface*>(host));
}

std::vector<FakeHost::Change> FakeHost::Changes() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_changes;
}

size_t FakeHost::CountChanges(AudioObjectID object, AudioObjectPropertySelector selector) {
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t count = 0;
    // The bool adds 0 or 1, counting changes whose object and selector both match, whatever the
    // scope or element.
    for (const Change& change : m_changes) count += change.object == object && change.selector == selector;
    return count;
}

bool FakeHost::WaitForChange(AudioObjectID object, AudioObjectPropertySelector selector,
                             std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // Changes recorded before the call also count, so a change that happened before waiting
        // began is found at once.
        for (const Change& change : m_changes) {
            if (change.object == object && change.selector == selector) return true;
        }
        // Waiting against a fixed end time means spurious wake-ups do not extend the total
        // timeout.
        if (m_changed.wait_until(lock, end) == std::cv_status::timeout) return false;
    }
}

std::vector<uint64_t> FakeHost::ConfigurationRequests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

const cf::Object* FakeHost::Stored(const std::string& key) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_storage.find(key);
    // The pointer is borrowed and stays valid only until Store replaces it or the host is
    // destroyed.
    return found == m_storage.end() ? nullptr : found->second;
}

void FakeHost::Store(const std::string& key, const cf::Object* value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // operator[] creates a null slot for a new key; the old value is released and the new one
    // retained, so a null value leaves the key present but Stored returns null.
    const cf::Object*& slot = m_storage[key];
    cf::Release(slot);
    slot = cf::Retain(value);
}

OSStatus FakeHost::PropertiesChangedEntry(AudioServerPlugInHostRef host, AudioObjectID object, UInt32 count,
                                          const AudioObjectPropertyAddress* addresses) {
    FakeHost* self = Self(host);
    std::lock_guard<std::mutex> lock(self->m_mutex);
    for (UInt32 i = 0; i < count; ++i) {
        // Each address becomes its own Change, in the order given, all under the reported object.
        self->m_changes.push_back({object, addresses[i].mSelector, addresses[i].mScope, addresses[i].mElement});
    }
    self->m_changed.notify_all();
    return audioserver::kNoError;
}

OSStatus FakeHost::CopyFromStorageEntry(AudioServerPlugInHostRef host, CFStringRef key, CFPropertyListRef* data) {
    const cf::String* name = cf::As<cf::String>(static_cast<const cf::Object*>(key));
    if (name == nullptr || data == nullptr) return audioserver::kIllegalOperationError;
    *data = cf::Retain(Self(host)->Stored(name->UTF8()));
    return audioserver::kNoError;
}

OSStatus FakeHost::WriteToStorageEntry(AudioServerPlugInHostRef host, CFStringRef key, CFPropertyListRef data) {
    const cf::String* name = cf::As<cf::String>(static_cast<const cf::Object*>(key));
    if (name == nullptr) return audioserver::kIllegalOperationError;
    Self(host)->Store(name->UTF8(), static_cast<const cf::Object*>(data));
    return audioserver::kNoError;
}

OSStatus FakeHost::DeleteFromStorageEntry(AudioServerPlugInHostRef host, CFStringRef key) {
    const cf::String* name = cf::As<cf::String>(static_cast<const cf::Object*>(key));
    if (name == nullptr) return audioserver::kIllegalOperationError;
    // Deleting stores null under the key rather than erasing it.
    Self(host)->Store(name->UTF8(), nullptr);
    return audioserver::kNoError;
}

OSStatus FakeHost::RequestConfigurationChangeEntry(AudioServerPlugInHostRef host, AudioObjectID, uint64_t action,
                                                   void*) {
    FakeHost* self = Self(host);
    std::lock_guard<std::mutex> lock(self->m_mutex);
    // Only the action is recorded; the device and info arguments are ignored.
    self->m_requests.push_back(action);
    return audioserver::kNoError;
}
