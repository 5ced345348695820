/*
 * Tests PlugInHost in two ways: loading the driver bundle built with the project, and attaching to
 * a fake driver. The fake's interface table answers a few properties and can be told through
 * gMisbehaviour to lie about sizes or types. Bundle loading is also checked against bundles that
 * are missing, register no factory, point outside themselves or contain no library. The fake
 * answers device 3 and stream 8, the same objects the real driver is expected to publish.
 */
#include "platform/audioserver/plugin_host.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "mac/driver/Plugin/virtual_audio_device.h"
#include "platform/audioserver/plugin_constants.h"
#include "platform/cf/cf_string.h"
#include "platform/cf/cf_url.h"
#include "tests/mac/audio/xpc/lxpc_test_support.h"
#include "tests/test_folders.h"

namespace cf = platform::cf;
using namespace audioserver;

namespace {

// A driver that answers a few properties and can be told to misbehave.
struct Misbehaviour {
    // A nonzero value replaces the size that GetPropertyDataSize reports.
    UInt32 sizeAnswer = 0;       // 0: the true size
    // Added to the size that GetPropertyData reports, beyond the bytes it actually copied.
    UInt32 writtenExtra = 0;     // reports more bytes than it wrote
    // When set, UID and name reads return a URL object instead of a string.
    bool wrongType = false;      // strings come back as URLs
};
// The table entries are captureless lambdas converted to function pointers, so they can only reach
// this state through a global.
Misbehaviour gMisbehaviour;

AudioServerPlugInDriverInterface gFakeTable{};
// FakeFactory returns the address of this pointer, so the driver reference is a pointer to a
// pointer to the table, the shape the table's QueryInterface, AddRef and Release entries imply.
AudioServerPlugInDriverInterface* gFakePointer = &gFakeTable;

// The UID and the name are passed as an 8-byte object reference, the format as a whole
// AudioStreamBasicDescription, and every other property as a 4-byte value.
UInt32 TrueSize(AudioObjectPropertySelector selector) {
    if (selector == kPropDeviceUID || selector == kPropName) return 8;
    if (selector == kPropVirtualFormat) return sizeof(AudioStreamBasicDescription);
    return 4;
}

void InstallFakeTable() {
    // Every interface request is answered with the driver itself.
    gFakeTable.QueryInterface = [](void* driver, const LAudioServerUUID*, void** out) -> HRESULT {
        *out = driver;
        return kNoError;
    };
    gFakeTable.AddRef = [](void*) -> ULONG { return 1; };
    gFakeTable.Release = [](void*) -> ULONG { return 0; };
    gFakeTable.Initialize = [](AudioServerPlugInDriverRef, AudioServerPlugInHostRef) -> OSStatus { return kNoError; };
    gFakeTable.HasProperty = [](AudioServerPlugInDriverRef, AudioObjectID, int32_t,
                                const AudioObjectPropertyAddress*) -> Boolean { return true; };
    gFakeTable.GetPropertyDataSize = [](AudioServerPlugInDriverRef, AudioObjectID, int32_t,
                                        const AudioObjectPropertyAddress* address, UInt32, const void*,
                                        UInt32* size) -> OSStatus {
        *size = gMisbehaviour.sizeAnswer ? gMisbehaviour.sizeAnswer : TrueSize(address->mSelector);
        return kNoError;
    };
    gFakeTable.GetPropertyData = [](AudioServerPlugInDriverRef, AudioObjectID object, int32_t,
                                    const AudioObjectPropertyAddress* address, UInt32, const void*, UInt32 bufferSize,
                                    UInt32* size, void* data) -> OSStatus {
        const UInt32 needed = TrueSize(address->mSelector);
        // A buffer smaller than the property gets an error, as it would from a real driver.
        if (bufferSize < needed) return kBadPropertySizeError;
        if (address->mSelector == kPropDeviceUID || address->mSelector == kPropName) {
            const void* value = gMisbehaviour.wrongType
                                    ? static_cast<const void*>(cf::URL::CreateWithString("file:///x"))
                                    : static_cast<const void*>(cf::String::CreateWithCString("Fake"));
            // Copies the object reference itself, not the text, so the host has to check which
            // type of object it received.
            std::memcpy(data, &value, sizeof value);
        } else if (address->mSelector == kPropVirtualFormat) {
            // 44100 Hz linear PCM float: 8 bytes per packet, 1 frame per packet, 8 bytes per
            // frame, 2 channels of 32 bits each.
            AudioStreamBasicDescription format{44100, kFormatLinearPCM, kFormatFlagsFloatPacked, 8, 1, 8, 2, 32, 0};
            std::memcpy(data, &format, sizeof format);
        } else {
            // The device list answers 3 and the stream list 8; any other property answers the id
            // of the object it was asked about.
            const UInt32 value = address->mSelector == kPropDeviceList ? 3 : address->mSelector == kPropStreams ? 8 : object;
            std::memcpy(data, &value, 4);
        }
        *size = needed + gMisbehaviour.writtenExtra;
        return kNoError;
    };
}

void* FakeFactory(CFAllocatorRef, const LAudioServerUUID*) {
    InstallFakeTable();
    return &gFakePointer;
}

std::string WriteFile(const std::string& path, const std::string& text) {
    // The temporary stream is flushed and closed at the end of the statement, before the path is
    // returned.
    std::ofstream(path) << text;
    return path;
}

// A minimal Info.plist: the executable's name, a factory F naming the given function, and F
// registered under a single plug-in type.
std::string InfoPlist(const std::string& executable, const std::string& factory) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleExecutable</key><string>" + executable + "</string>"
           "<key>CFBundleIdentifier</key><string>test.bundle</string>"
           "<key>CFPlugInFactories</key><dict><key>F</key><string>" + factory + "</string></dict>"
           "<key>CFPlugInTypes</key><dict><key>443ABAB8-E7B3-491A-B985-BEB9187030DB</key>"
           "<array><string>F</string></array></dict></dict></plist>\n";
}

}  // namespace

TEST(PlugInHost, LoadsTheDriverBundleOfTheBuildAndFindsItsDevice) {
    PlugInHost host;
    ASSERT_TRUE(host.LoadBundle(zephon_test::BinaryDir() + "/Zephon.app/Contents/PlugIns/ZephonVirtualAudioDevice.driver"))
        << host.Error();
    // The object ids and values the built driver is expected to publish.
    EXPECT_EQ(host.Device().device, 3u);
    EXPECT_EQ(host.Device().stream, 8u);
    EXPECT_EQ(host.Device().volumeControl, 9u);
    EXPECT_EQ(host.Device().uid, "ZephonVirtualAudioDevice_UID");
    EXPECT_EQ(host.Device().name, "Zephon Virtual Device");
    EXPECT_EQ(host.Device().sampleRate, 44100.0);
    EXPECT_EQ(host.Device().channels, 2u);
    uint32_t running = 1;
    ASSERT_TRUE(host.StartIO());
    EXPECT_TRUE(host.ReadU32(3, {kPropIsRunning, kScopeGlobal, 0}, running));
    EXPECT_EQ(running, 1u);
    EXPECT_TRUE(host.StopIO());
    // After StopIO the same property reads 0.
    EXPECT_TRUE(host.ReadU32(3, {kPropIsRunning, kScopeGlobal, 0}, running));
    EXPECT_EQ(running, 0u);
}

TEST(PlugInHost, RefusesBundlesThatRegisterNoDriverOrReachOutsideThemselves) {
    lxpc_test::TempFolder folder;
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"missing", [](const std::string&) {}},
        {"no factory",
         [](const std::string& bundle) {
             mkdir((bundle + "/Contents").c_str(), 0700);
             WriteFile(bundle + "/Contents/Info.plist", "<plist version=\"1.0\"><dict></dict></plist>");
         }},
        {"outside",
         [](const std::string& bundle) {
             mkdir((bundle + "/Contents").c_str(), 0700);
             mkdir((bundle + "/Contents/MacOS").c_str(), 0700);
             // The library lies in the parent folder and the executable is a link to it, so the
             // bundle's executable resolves outside the bundle.
             WriteFile(bundle + "/../elsewhere.so", "not a library");
             symlink((bundle + "/../elsewhere.so").c_str(), (bundle + "/Contents/MacOS/Driver").c_str());
             WriteFile(bundle + "/Contents/Info.plist", InfoPlist("Driver", "LVirtualAudioDevice_Create"));
         }},
        {"not a library",
         [](const std::string& bundle) {
             mkdir((bundle + "/Contents").c_str(), 0700);
             mkdir((bundle + "/Contents/MacOS").c_str(), 0700);
             WriteFile(bundle + "/Contents/MacOS/Driver", "not a library");
             WriteFile(bundle + "/Contents/Info.plist", InfoPlist("Driver", "LVirtualAudioDevice_Create"));
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string bundle = folder.Path() + "/case" + std::to_string(n++) + ".driver";
        // Every case except "missing" gets a bundle folder; "missing" leaves the path absent.
        if (std::string(c.name) != "missing") mkdir(bundle.c_str(), 0700);
        c.make(bundle);
        PlugInHost host;
        EXPECT_FALSE(host.LoadBundle(bundle)) << c.name;
        EXPECT_FALSE(host.Error().empty()) << c.name;
    }
}

TEST(PlugInHost, ChecksTheSizeAndTypeOfEveryValueTheDriverHandsBack) {
    const struct {
        const char* name;
        Misbehaviour misbehaviour;
        bool attaches;
    } cases[] = {
        {"honest", {}, true},
        {"size query too large", {64, 0, false}, false},
        {"reports more than it wrote", {0, 4, false}, false},
        {"a URL for a string", {0, 0, true}, false},
    };
    for (const auto& c : cases) {
        gMisbehaviour = c.misbehaviour;
        PlugInHost host;
        EXPECT_EQ(host.Attach(FakeFactory, "zephon-test-audioserver"), c.attaches) << c.name;
        if (c.attaches) {
            EXPECT_EQ(host.Device().uid, "Fake");
            // A read into a value of another size is refused.
            double wrong = 0;
            // kPropClass answers a 4-byte value, so a read into an 8-byte double must be refused.
            EXPECT_FALSE(host.ReadF64(3, {kPropClass, kScopeGlobal, 0}, wrong));
        }
    }
    // Restores an honest fake so that later tests in this process are not affected.
    gMisbehaviour = {};
}
