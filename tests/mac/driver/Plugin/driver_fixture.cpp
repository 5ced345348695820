/*
 * Runs each driver test against a freshly created driver. It resets the driver's global state and
 * its XPC client, points mach-service lookup at the test's temporary folder, then creates the
 * driver and initialises it with the FakeHost. The property helpers call the driver's function
 * table directly. They prefill outputs with sentinels so values that were never written show up,
 * check that the driver never writes past the buffer, and decode the bytes as 32-bit integers,
 * floats, doubles, CF text or object ID arrays.
 */
#include "tests/mac/driver/Plugin/driver_fixture.h"

#include <cstring>

#include "mac/audio/xpc/mach_service_folder.h"
#include "mac/driver/Plugin/vad_plugin_xpc_client.h"
#include "mac/driver/Plugin/virtual_audio_device_state.h"
#include "platform/cf/cf_string.h"
#include "platform/cf/cf_url.h"

namespace cf = platform::cf;
using namespace audioserver;

// The state and client are reset and the folder is set before Load, so the new driver starts from
// nothing and any service lookup during initialisation uses this test's folder.
void DriverTest::SetUp() {
    vad::ResetState();
    LVADPluginXPCClient::GetInstance()->ResetForTesting();
    LXPCSetMachServiceFolder(folder.Path().c_str());
    Load();
}

// The client is reset again so a connection made during this test does not carry into the next;
// the folder setting is cleared.
void DriverTest::TearDown() {
    LVADPluginXPCClient::GetInstance()->ResetForTesting();
    LXPCSetMachServiceFolder(nullptr);
}

// The driver must return itself for the driver interface UUID. Initialize hands it the FakeHost,
// whose callbacks record property changes, storage and configuration requests for the tests to
// inspect.
void DriverTest::Load() {
    driver = static_cast<AudioServerPlugInDriverRef>(LVirtualAudioDevice_Create(nullptr, &kPlugInTypeUUID));
    ASSERT_NE(driver, nullptr);
    void* out = nullptr;
    ASSERT_EQ(table()->QueryInterface(driver, &kDriverInterfaceUUID, &out), kNoError);
    ASSERT_EQ(out, driver);
    ASSERT_EQ(table()->Initialize(driver, &host), kNoError);
}

OSStatus DriverTest::Size(AudioObjectID object, const AudioObjectPropertyAddress& address, UInt32& size,
                          UInt32 qualifierSize, const void* qualifier) {
    // A sentinel size makes a call that returns without writing the size visible in the test.
    size = 0xDEADBEEF;
    return table()->GetPropertyDataSize(driver, object, 0, &address, qualifierSize, qualifier, &size);
}

OSStatus DriverTest::Get(AudioObjectID object, const AudioObjectPropertyAddress& address, std::vector<uint8_t>& data,
                         UInt32 bufferSize, UInt32 qualifierSize, const void* qualifier) {
    // Guard bytes after the buffer catch writes past it.
    std::vector<uint8_t> buffer(bufferSize + 16, 0xA5);
    // Sentinel for the written count, for the same reason as in Size.
    UInt32 written = 0xDEADBEEF;
    const OSStatus status = table()->GetPropertyData(driver, object, 0, &address, qualifierSize, qualifier,
                                                     bufferSize, &written, buffer.data());
    for (size_t i = bufferSize; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xA5) << "written past the buffer";
    data.clear();
    if (status == kNoError) {
        EXPECT_LE(written, bufferSize);
        // The copy is clamped to bufferSize, so a driver that reports more than it may write
        // cannot pull guard bytes into data; the EXPECT_LE above already flags that case.
        data.assign(buffer.begin(), buffer.begin() + std::min(written, bufferSize));
    }
    return status;
}

UInt32 DriverTest::GetU32(AudioObjectID object, const AudioObjectPropertyAddress& address) {
    std::vector<uint8_t> data;
    EXPECT_EQ(Get(object, address, data, 4), kNoError);
    UInt32 value = 0xDEADBEEF;
    // If fewer than 4 bytes came back, the sentinel is returned so a check on the value also
    // fails.
    if (data.size() == 4) std::memcpy(&value, data.data(), 4);
    return value;
}

float DriverTest::GetF32(AudioObjectID object, const AudioObjectPropertyAddress& address) {
    std::vector<uint8_t> data;
    EXPECT_EQ(Get(object, address, data, 4), kNoError);
    // -1000 serves as the sentinel for float results and does the same job for doubles in GetF64.
    float value = -1000;
    if (data.size() == 4) std::memcpy(&value, data.data(), 4);
    return value;
}

double DriverTest::GetF64(AudioObjectID object, const AudioObjectPropertyAddress& address) {
    std::vector<uint8_t> data;
    EXPECT_EQ(Get(object, address, data, 8), kNoError);
    double value = -1000;
    if (data.size() == 8) std::memcpy(&value, data.data(), 8);
    return value;
}

std::string DriverTest::GetText(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                UInt32 qualifierSize, const void* qualifier) {
    std::vector<uint8_t> data;
    // Text properties hold a CF object pointer, so 8 bytes are read and anything other than the
    // size of one pointer yields "".
    EXPECT_EQ(Get(object, address, data, 8, qualifierSize, qualifier), kNoError);
    if (data.size() != sizeof(void*)) return "";
    const void* pointer = nullptr;
    std::memcpy(&pointer, data.data(), sizeof pointer);
    cf::OwnedRef<const cf::Object> value(static_cast<const cf::Object*>(pointer));
    // A string value is returned as UTF-8 and a URL as its string form; any other object type
    // records a failure.
    if (const cf::String* text = cf::As<cf::String>(value.get())) return text->UTF8();
    if (const cf::URL* url = cf::As<cf::URL>(value.get())) return url->GetString();
    ADD_FAILURE() << "neither a string nor a URL";
    return "";
}

std::vector<UInt32> DriverTest::GetIds(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                       UInt32 bufferSize) {
    std::vector<uint8_t> data;
    EXPECT_EQ(Get(object, address, data, bufferSize), kNoError);
    // The number of IDs is the byte count divided by 4, so trailing partial bytes are dropped; for
    // example, 10 bytes give 2 IDs. The copy is skipped when there are none.
    std::vector<UInt32> ids(data.size() / 4);
    if (!ids.empty()) std::memcpy(ids.data(), data.data(), ids.size() * 4);
    return ids;
}
