#pragma once
// The audio server's side of the driver interface for tests: storage in
// memory, and a record of property changes and configuration requests.

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audioserver/plugin_interface.h"
#include "platform/cf/cf_object.h"

struct FakeHost : AudioServerPlugInHostInterface {
    FakeHost();
    ~FakeHost();

    struct Change {
        AudioObjectID object;
        AudioObjectPropertySelector selector;
        AudioObjectPropertyScope scope;
        AudioObjectPropertyElement element;
    };

    std::vector<Change> Changes();
    size_t CountChanges(AudioObjectID object, AudioObjectPropertySelector selector);
    // Waits up to the time for a change of the property.
    bool WaitForChange(AudioObjectID object, AudioObjectPropertySelector selector, std::chrono::milliseconds timeout);
    std::vector<uint64_t> ConfigurationRequests();

    // Borrowed; null when nothing is stored under the key.
    const platform::cf::Object* Stored(const std::string& key);
    // Takes a reference of its own.
    void Store(const std::string& key, const platform::cf::Object* value);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Change> m_changes;
    std::vector<uint64_t> m_requests;
    std::map<std::string, const platform::cf::Object*> m_storage;

    static FakeHost* Self(AudioServerPlugInHostRef host);
    static OSStatus PropertiesChangedEntry(AudioServerPlugInHostRef host, AudioObjectID object, UInt32 count,
                                           const AudioObjectPropertyAddress* addresses);
    static OSStatus CopyFromStorageEntry(AudioServerPlugInHostRef host, CFStringRef key, CFPropertyListRef* data);
    static OSStatus WriteToStorageEntry(AudioServerPlugInHostRef host, CFStringRef key, CFPropertyListRef data);
    static OSStatus DeleteFromStorageEntry(AudioServerPlugInHostRef host, CFStringRef key);
    static OSStatus RequestConfigurationChangeEntry(AudioServerPlugInHostRef host, AudioObjectID device,
                                                    uint64_t action, void* info);
};
