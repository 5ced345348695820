#pragma once
// Fills the caller's buffer of a property read: single values need room for
// themselves ('!siz' otherwise), lists are cut to whole items that fit, and
// nothing is written past the buffer.

#include <cstring>

#include "platform/audioserver/plugin_constants.h"
#include "platform/audioserver/plugin_interface.h"
#include "platform/cf/cf_object.h"
#include "platform/cf/cf_string.h"

namespace vad {

// The size of a reference (string, URL) in a property's data.
constexpr UInt32 kRefSize = sizeof(void*);

// A new string the caller of the property read releases.
inline const void* NewString(const char* text) {
    return platform::cf::String::CreateWithCString(text);
}

class PropertyWriter {
public:
    PropertyWriter(UInt32 bufferSize, UInt32* size, void* data) : m_bufferSize(bufferSize), m_size(size), m_data(data) {}

    template <class T>
    OSStatus Value(const T& value) {
        if (m_bufferSize < sizeof(T)) return audioserver::kBadPropertySizeError;
        std::memcpy(m_data, &value, sizeof(T));
        *m_size = sizeof(T);
        return audioserver::kNoError;
    }

    OSStatus U32(UInt32 value) { return Value(value); }
    OSStatus F32(float value) { return Value(value); }
    OSStatus F64(double value) { return Value(value); }
    // A value the caller releases (strings, URLs), given with its reference.
    OSStatus Ref(const void* value) {
        if (m_bufferSize < sizeof(value)) {
            platform::cf::Release(static_cast<const platform::cf::Object*>(value));
            return audioserver::kBadPropertySizeError;
        }
        return Value(value);
    }

    template <class T>
    OSStatus List(const T* items, UInt32 count) {
        const UInt32 fit = m_bufferSize / sizeof(T);
        if (count > fit) count = fit;
        if (count > 0) std::memcpy(m_data, items, count * sizeof(T));
        *m_size = count * static_cast<UInt32>(sizeof(T));
        return audioserver::kNoError;
    }
    OSStatus Ids(std::initializer_list<AudioObjectID> ids) { return List(ids.begin(), static_cast<UInt32>(ids.size())); }
    OSStatus Empty() {
        *m_size = 0;
        return audioserver::kNoError;
    }

    UInt32 BufferSize() const { return m_bufferSize; }
    void* Data() const { return m_data; }

private:
    UInt32 m_bufferSize;
    UInt32* m_size;
    void* m_data;
};

}  // namespace vad
