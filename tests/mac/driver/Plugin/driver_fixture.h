#pragma once
// A driver loaded by the fake host, fresh for each test, with its helper's
// service looked for in a private folder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mac/driver/Plugin/virtual_audio_device.h"
#include "platform/audioserver/plugin_constants.h"
#include "tests/mac/audio/xpc/lxpc_test_support.h"
#include "tests/mac/driver/Plugin/fake_host.h"

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads and initialises the driver (SetUp does it once).
    void Load();

    static AudioObjectPropertyAddress Address(AudioObjectPropertySelector selector,
                                              AudioObjectPropertyScope scope = audioserver::kScopeGlobal,
                                              AudioObjectPropertyElement element = 0) {
        return {selector, scope, element};
    }

    OSStatus Size(AudioObjectID object, const AudioObjectPropertyAddress& address, UInt32& size,
                  UInt32 qualifierSize = 0, const void* qualifier = nullptr);
    // Reads into a buffer of the given size; the bytes written.
    OSStatus Get(AudioObjectID object, const AudioObjectPropertyAddress& address, std::vector<uint8_t>& data,
                 UInt32 bufferSize = 256, UInt32 qualifierSize = 0, const void* qualifier = nullptr);
    UInt32 GetU32(AudioObjectID object, const AudioObjectPropertyAddress& address);
    float GetF32(AudioObjectID object, const AudioObjectPropertyAddress& address);
    double GetF64(AudioObjectID object, const AudioObjectPropertyAddress& address);
    // A string or URL value as text; "" with a failure when it is neither.
    std::string GetText(AudioObjectID object, const AudioObjectPropertyAddress& address, UInt32 qualifierSize = 0,
                        const void* qualifier = nullptr);
    std::vector<UInt32> GetIds(AudioObjectID object, const AudioObjectPropertyAddress& address,
                               UInt32 bufferSize = 256);
    template <class T>
    OSStatus Set(AudioObjectID object, const AudioObjectPropertyAddress& address, const T& value) {
        return table()->SetPropertyData(driver, object, 0, &address, 0, nullptr, sizeof(T), &value);
    }

    AudioServerPlugInDriverInterface* table() const { return *driver; }

    FakeHost host;
    AudioServerPlugInDriverRef driver = nullptr;
    lxpc_test::TempFolder folder;
};
