/*
 * Exercises the driver's property interface through the fixture's function table. A table of cases
 * lists, for each object, selector, scope and element, the byte counts the size query and a read
 * must answer, and the 32-bit or string value expected. Further tests cover lists cut to the
 * caller's buffer, size errors for buffers too small for single values, and the fields of formats,
 * the channel layout and sample-rate ranges. They also cover properties that exist only in some
 * scopes or elements, and the refusal of unknown objects, unknown selectors, null arguments and
 * foreign driver references. Settability, reference counting, UID translation and the custom
 * property are checked too, along with box state that goes to host storage and is read back when
 * the driver loads again.
 */
#include <chrono>
#include <cstring>
#include <thread>

#include "mac/driver/Plugin/virtual_audio_device_state.h"
#include "platform/cf/cf_boolean.h"
#include "platform/cf/cf_number.h"
#include "platform/cf/cf_string.h"
#include "tests/mac/driver/Plugin/driver_fixture.h"

namespace cf = platform::cf;
using namespace audioserver;

namespace {

// The ids in use are 1 to 3 and 8 to 12; the gaps and 0 and 13 are what
// IdsWithoutAnObjectAreRefused tries.
constexpr AudioObjectID kPlugIn = 1, kBox = 2, kDevice = 3, kStream = 8, kVolume = 9, kMute = 10, kSource = 11,
                        kDestination = 12;
// A sentinel in the value column meaning the row checks no 32-bit value.
constexpr UInt32 kNoValue = 0xFFFFFFFF;

// One row of the property table. The size query and the actual read are kept in separate columns
// because not every property answers the same count to both.
struct PropertyCase {
    AudioObjectID object;
    const char* selector;
    AudioObjectPropertyScope scope;
    UInt32 element;
    UInt32 sizeQuery;     // what the size query answers
    UInt32 written;       // what a read into 256 bytes writes
    UInt32 value;         // the 32-bit value, or kNoValue
    const char* text;     // the string value, or null
};

// Short aliases keep each table row on one line.
constexpr AudioObjectPropertyScope G = kScopeGlobal, O = kScopeOutput, I = kScopeInput;

// Rows with an 8-byte size and a text column are strings handed over as a reference, which is
// pointer-sized. Rows with a size of 0 are properties that exist but hold no data in that scope,
// such as the box's owned objects.
const PropertyCase kProperties[] = {
    // Plug-in.
    {kPlugIn, "bcls", G, 0, 4, 4, FourCC("aobj"), nullptr},
    {kPlugIn, "clas", G, 0, 4, 4, FourCC("aplg"), nullptr},
    {kPlugIn, "stdv", G, 0, 4, 4, 0, nullptr},
    {kPlugIn, "lmak", G, 0, 8, 8, kNoValue, "Trelm Software."},
    {kPlugIn, "ownd", G, 0, 8, 8, kNoValue, nullptr},
    {kPlugIn, "box#", G, 0, 4, 4, 2, nullptr},
    {kPlugIn, "dev#", G, 0, 4, 4, 3, nullptr},
    {kPlugIn, "rsrc", G, 0, 8, 8, kNoValue, ""},
    {kPlugIn, "cust", G, 0, 12, 12, kNoValue, nullptr},
    // Box.
    {kBox, "bcls", G, 0, 4, 4, FourCC("aobj"), nullptr},
    {kBox, "clas", G, 0, 4, 4, FourCC("abox"), nullptr},
    {kBox, "stdv", G, 0, 4, 4, 1, nullptr},
    {kBox, "lnam", G, 0, 8, 8, kNoValue, "Null Box"},
    {kBox, "lmak", G, 0, 8, 8, kNoValue, "Apple Inc."},
    {kBox, "lmod", G, 0, 8, 8, kNoValue, "Null Model"},
    {kBox, "snum", G, 0, 8, 8, kNoValue, "00000001"},
    {kBox, "fwvn", G, 0, 8, 8, kNoValue, "1.0"},
    {kBox, "buid", G, 0, 8, 8, kNoValue, "ZephonVirtualAudioDevice_UID"},
    {kBox, "tran", G, 0, 4, 4, FourCC("virt"), nullptr},
    {kBox, "bhau", G, 0, 4, 4, 1, nullptr},
    {kBox, "bhmi", G, 0, 4, 4, 0, nullptr},
    {kBox, "bhvi", G, 0, 4, 4, 0, nullptr},
    {kBox, "bpro", G, 0, 4, 4, 0, nullptr},
    {kBox, "bxon", G, 0, 4, 4, 1, nullptr},
    {kBox, "bxof", G, 0, 4, 4, 0, nullptr},
    {kBox, "iden", G, 0, 4, 4, 0, nullptr},
    {kBox, "bdv#", G, 0, 4, 4, 3, nullptr},
    {kBox, "ownd", G, 0, 0, 0, kNoValue, nullptr},
    // Device.
    {kDevice, "bcls", G, 0, 4, 4, FourCC("aobj"), nullptr},
    {kDevice, "clas", G, 0, 4, 4, FourCC("adev"), nullptr},
    {kDevice, "stdv", G, 0, 4, 4, 1, nullptr},
    {kDevice, "lnam", G, 0, 8, 8, kNoValue, "Zephon Virtual Device"},
    {kDevice, "lmak", G, 0, 8, 8, kNoValue, "Trelm Software"},
    {kDevice, "uid ", G, 0, 8, 8, kNoValue, "ZephonVirtualAudioDevice_UID"},
    {kDevice, "muid", G, 0, 8, 8, kNoValue, "ZephonVirtualAudioDevice_ModelUID"},
    {kDevice, "tran", G, 0, 4, 4, FourCC("virt"), nullptr},
    {kDevice, "akin", G, 0, 4, 4, 3, nullptr},
    {kDevice, "clkd", G, 0, 4, 4, 0, nullptr},
    {kDevice, "livn", G, 0, 4, 4, 1, nullptr},
    {kDevice, "goin", G, 0, 4, 4, 0, nullptr},
    {kDevice, "dflt", O, 0, 4, 4, 1, nullptr},
    {kDevice, "sflt", I, 0, 4, 4, 1, nullptr},
    {kDevice, "ltnc", O, 0, 4, 4, 0, nullptr},
    {kDevice, "saft", O, 0, 4, 4, 0, nullptr},
    {kDevice, "stm#", O, 0, 4, 4, 8, nullptr},
    {kDevice, "stm#", G, 0, 4, 4, 8, nullptr},
    {kDevice, "stm#", I, 0, 0, 0, kNoValue, nullptr},
    {kDevice, "ownd", O, 0, 16, 16, kNoValue, nullptr},
    {kDevice, "ownd", G, 0, 16, 20, kNoValue, nullptr},
    {kDevice, "ownd", I, 0, 0, 0, kNoValue, nullptr},
    {kDevice, "ctrl", G, 0, 4, 16, kNoValue, nullptr},
    {kDevice, "ring", G, 0, 4, 4, 16384, nullptr},
    {kDevice, "nsrt", G, 0, 8, 8, kNoValue, nullptr},
    {kDevice, "nsr#", G, 0, 32, 16, kNoValue, nullptr},
    {kDevice, "hidn", G, 0, 4, 4, 0, nullptr},
    {kDevice, "dch2", O, 0, 8, 8, kNoValue, nullptr},
    {kDevice, "srnd", O, 0, 52, 52, kNoValue, nullptr},
    {kDevice, "lchn", G, 0, 8, 8, kNoValue, "MasterElementName"},
    {kDevice, "lchn", G, 1, 8, 8, kNoValue, "LeftElementName"},
    {kDevice, "lchn", G, 2, 8, 8, kNoValue, "RightElementName"},
    // Stream.
    {kStream, "bcls", G, 0, 4, 4, FourCC("aobj"), nullptr},
    {kStream, "clas", G, 0, 4, 4, FourCC("astr"), nullptr},
    {kStream, "stdv", G, 0, 4, 4, 3, nullptr},
    {kStream, "lnam", G, 0, 8, 8, kNoValue, "OutputStreamName"},
    {kStream, "sact", G, 0, 4, 4, 1, nullptr},
    {kStream, "sdir", G, 0, 4, 4, 0, nullptr},
    {kStream, "term", G, 0, 4, 4, FourCC("spkr"), nullptr},
    {kStream, "schn", G, 0, 4, 4, 1, nullptr},
    {kStream, "ltnc", G, 0, 4, 4, 0, nullptr},
    {kStream, "sfmt", G, 0, 40, 40, kNoValue, nullptr},
    {kStream, "pft ", G, 0, 40, 40, kNoValue, nullptr},
    {kStream, "sfma", G, 0, 112, 56, kNoValue, nullptr},
    {kStream, "pfta", G, 0, 112, 56, kNoValue, nullptr},
    {kStream, "ownd", G, 0, 0, 0, kNoValue, nullptr},
    // Controls.
    {kVolume, "bcls", G, 0, 4, 4, FourCC("levl"), nullptr},
    {kVolume, "clas", G, 0, 4, 4, FourCC("vlme"), nullptr},
    {kVolume, "stdv", G, 0, 4, 4, 3, nullptr},
    {kVolume, "cscp", G, 0, 4, 4, FourCC("outp"), nullptr},
    {kVolume, "celm", G, 0, 4, 4, 0, nullptr},
    {kVolume, "lcsv", G, 0, 4, 4, kNoValue, nullptr},
    {kVolume, "lcdv", G, 0, 4, 4, kNoValue, nullptr},
    {kVolume, "lcdr", G, 0, 16, 16, kNoValue, nullptr},
    {kMute, "bcls", G, 0, 4, 4, FourCC("togl"), nullptr},
    {kMute, "clas", G, 0, 4, 4, FourCC("mute"), nullptr},
    {kMute, "cscp", G, 0, 4, 4, FourCC("outp"), nullptr},
    {kMute, "bcvl", G, 0, 4, 4, 0, nullptr},
    {kSource, "bcls", G, 0, 4, 4, FourCC("slct"), nullptr},
    {kSource, "clas", G, 0, 4, 4, FourCC("dsrc"), nullptr},
    {kSource, "cscp", G, 0, 4, 4, FourCC("outp"), nullptr},
    {kSource, "scci", G, 0, 4, 4, 0, nullptr},
    {kSource, "scai", G, 0, 16, 16, kNoValue, nullptr},
    {kDestination, "bcls", G, 0, 4, 4, FourCC("slct"), nullptr},
    {kDestination, "clas", G, 0, 4, 4, FourCC("dest"), nullptr},
    {kDestination, "stdv", G, 0, 4, 4, 3, nullptr},
    {kDestination, "cscp", G, 0, 4, 4, FourCC("ptru"), nullptr},
    {kDestination, "scci", G, 0, 4, 4, 0, nullptr},
};

// Copies the first four characters into a null-terminated array because FourCC takes a C string.
// The caller must pass at least four characters; every selector in the table is exactly four.
uint32_t Selector(const char* code) {
    char four[5] = {code[0], code[1], code[2], code[3], 0};
    return FourCC(four);
}

}  // namespace

TEST_F(DriverTest, EveryPropertyAnswersItsSizeAndAValueThatFitsIt) {
    for (const PropertyCase& c : kProperties) {
        // Names the failing row in any failure message, for example object 3 'ownd' element 0.
        SCOPED_TRACE(std::string("object ") + std::to_string(c.object) + " '" + c.selector + "' element " +
                     std::to_string(c.element));
        const AudioObjectPropertyAddress address = Address(Selector(c.selector), c.scope, c.element);
        EXPECT_TRUE(table()->HasProperty(driver, c.object, 0, &address));
        UInt32 size = 0;
        // ASSERT inside the loop stops the whole test at the first row whose query fails, since
        // later checks on that row would read nothing.
        ASSERT_EQ(Size(c.object, address, size), kNoError);
        EXPECT_EQ(size, c.sizeQuery);
        std::vector<uint8_t> data;
        ASSERT_EQ(Get(c.object, address, data), kNoError);
        EXPECT_EQ(data.size(), c.written);
        // A string read puts a reference the caller owns into the bytes, so the reference is
        // released here; GetText below reads the value again on its own.
        if (c.text != nullptr && data.size() == sizeof(const cf::Object*)) {
            // A string is handed over with a reference the caller owns.
            const cf::Object* handed = nullptr;
            std::memcpy(&handed, data.data(), sizeof handed);
            cf::Release(handed);
        }
        // Rows marked kNoValue skip this check, while a real 0, such as the plug-in's 'stdv' row,
        // is compared.
        if (c.value != kNoValue) {
            EXPECT_EQ(GetU32(c.object, address), c.value);
        }
        if (c.text != nullptr) {
            EXPECT_EQ(GetText(c.object, address), c.text);
        }
    }
}

TEST_F(DriverTest, ListsHoldTheirIds) {
    // The plug-in owns the box and the device. The device owns the stream and three controls in
    // output scope, and adds object 12 in global scope. Its control list leaves out the stream.
    EXPECT_EQ(GetIds(kPlugIn, Address(kPropOwnedObjects)), (std::vector<UInt32>{2, 3}));
    EXPECT_EQ(GetIds(kDevice, Address(kPropOwnedObjects, kScopeOutput)), (std::vector<UInt32>{8, 9, 10, 11}));
    EXPECT_EQ(GetIds(kDevice, Address(kPropOwnedObjects)), (std::vector<UInt32>{8, 9, 10, 11, 12}));
    EXPECT_EQ(GetIds(kDevice, Address(kPropControlList)), (std::vector<UInt32>{9, 10, 11, 12}));
    EXPECT_EQ(GetIds(kDevice, Address(kPropPreferredChannelsForStereo, kScopeOutput)), (std::vector<UInt32>{1, 2}));
    EXPECT_EQ(GetIds(kSource, Address(kPropAvailableItems)), (std::vector<UInt32>{0, 1, 2, 3}));
}

TEST_F(DriverTest, ListsAreCutToTheBuffer) {
    // Ids are 4 bytes each, so a 9-byte buffer holds two (the ninth byte is unused), 12 bytes hold
    // three, and 3 bytes hold none.
    EXPECT_EQ(GetIds(kDevice, Address(kPropOwnedObjects), 9), (std::vector<UInt32>{8, 9}));
    EXPECT_EQ(GetIds(kDevice, Address(kPropControlList), 12), (std::vector<UInt32>{9, 10, 11}));
    EXPECT_EQ(GetIds(kSource, Address(kPropAvailableItems), 3), (std::vector<UInt32>{}));
    std::vector<uint8_t> data;
    // 55 bytes are one short of a 56-byte ranged format entry, so nothing is written and the call
    // still succeeds. Likewise 15 bytes cannot hold one 16-byte rate range.
    EXPECT_EQ(Get(kStream, Address(kPropAvailableVirtualFormats), data, 55), kNoError);
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(Get(kDevice, Address(kPropAvailableNominalSampleRates), data, 15), kNoError);
    EXPECT_TRUE(data.empty());
}

// Unlike lists, a single value is never cut: each buffer is smaller than its value, most by one
// byte (4 to 3, 8 to 7, 40 to 39, 52 to 51, 16 to 15), and each read must fail.
TEST_F(DriverTest, SingleValuesNeedRoomForThemselves) {
    const struct {
        AudioObjectID object;
        AudioObjectPropertySelector selector;
        UInt32 buffer;
    } cases[] = {
        {kPlugIn, kPropClass, 3},      {kPlugIn, kPropManufacturer, 7}, {kBox, kPropName, 4},
        {kDevice, kPropNominalSampleRate, 7}, {kStream, kPropVirtualFormat, 39},
        {kDevice, kPropPreferredChannelLayout, 51}, {kVolume, kPropScalarValue, 2}, {kVolume, kPropDecibelRange, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selector);
        std::vector<uint8_t> data;
        // Output scope is passed for every case so the device's layout property, which exists only
        // in output scope, is found; the other objects still answer with the size error.
        EXPECT_EQ(Get(c.object, Address(c.selector, kScopeOutput), data, c.buffer), kBadPropertySizeError);
    }
}

TEST_F(DriverTest, FormatsLayoutAndRatesHoldTheirFields) {
    std::vector<uint8_t> data;
    // The virtual format is 44,100 Hz with two channels of 32 bits, so a frame and a packet are 2
    // × 4 = 8 bytes, with one frame per packet.
    ASSERT_EQ(Get(kStream, Address(kPropVirtualFormat), data), kNoError);
    AudioStreamBasicDescription format{};
    std::memcpy(&format, data.data(), sizeof format);
    EXPECT_EQ(format.mSampleRate, 44100.0);
    EXPECT_EQ(format.mFormatID, FourCC("lpcm"));
    EXPECT_EQ(format.mFormatFlags, 9u);
    EXPECT_EQ(format.mBytesPerPacket, 8u);
    EXPECT_EQ(format.mFramesPerPacket, 1u);
    EXPECT_EQ(format.mBytesPerFrame, 8u);
    EXPECT_EQ(format.mChannelsPerFrame, 2u);
    EXPECT_EQ(format.mBitsPerChannel, 32u);

    // The first ranged entry carries the same description byte for byte, with a range whose
    // minimum and maximum are both 44,100, so only one rate is offered.
    ASSERT_EQ(Get(kStream, Address(kPropAvailablePhysicalFormats), data), kNoError);
    AudioStreamRangedDescription ranged{};
    std::memcpy(&ranged, data.data(), sizeof ranged);
    EXPECT_EQ(std::memcmp(&ranged.mFormat, &format, sizeof format), 0);
    EXPECT_EQ(ranged.mSampleRateRange.mMinimum, 44100.0);
    EXPECT_EQ(ranged.mSampleRateRange.mMaximum, 44100.0);

    // The stereo layout carries two channel descriptions labelled 1 and 2, with tag and bitmap
    // both zero.
    ASSERT_EQ(Get(kDevice, Address(kPropPreferredChannelLayout, kScopeOutput), data), kNoError);
    AudioChannelLayoutStereo layout{};
    std::memcpy(&layout, data.data(), sizeof layout);
    EXPECT_EQ(layout.mChannelLayoutTag, 0u);
    EXPECT_EQ(layout.mChannelBitmap, 0u);
    EXPECT_EQ(layout.mNumberChannelDescriptions, 2u);
    EXPECT_EQ(layout.mChannelDescriptions[0].mChannelLabel, 1u);
    EXPECT_EQ(layout.mChannelDescriptions[1].mChannelLabel, 2u);

    // The rate list holds one range that covers only 44,100, the same value the nominal rate
    // reports.
    ASSERT_EQ(Get(kDevice, Address(kPropAvailableNominalSampleRates), data), kNoError);
    AudioValueRange range{};
    std::memcpy(&range, data.data(), sizeof range);
    EXPECT_EQ(range.mMinimum, 44100.0);
    EXPECT_EQ(range.mMaximum, 44100.0);
    EXPECT_EQ(GetF64(kDevice, Address(kPropNominalSampleRate)), 44100.0);

    // The plug-in describes exactly the custom property that TheCustomPropertyNeedsAQualifier
    // reads and writes.
    ASSERT_EQ(Get(kPlugIn, Address(kPropCustomPropertyInfoList), data), kNoError);
    AudioServerPlugInCustomPropertyInfo info{};
    std::memcpy(&info, data.data(), sizeof info);
    EXPECT_EQ(info.mSelector, FourCC("PCst"));
    EXPECT_EQ(info.mPropertyDataType, FourCC("cfst"));
    EXPECT_EQ(info.mQualifierDataType, FourCC("plst"));
}

// Each of these selectors exists in the device's output scope only; asking in global scope must
// answer false.
TEST_F(DriverTest, ScopedPropertiesExistOnlyWhereTheyApply) {
    const AudioObjectPropertySelector scoped[] = {kPropCanBeDefault, kPropCanBeSystemDefault, kPropLatency,
                                                  kPropSafetyOffset, kPropPreferredChannelsForStereo,
                                                  kPropPreferredChannelLayout};
    for (AudioObjectPropertySelector selector : scoped) {
        const AudioObjectPropertyAddress global = Address(selector);
        const AudioObjectPropertyAddress output = Address(selector, kScopeOutput);
        EXPECT_FALSE(table()->HasProperty(driver, kDevice, 0, &global)) << selector;
        EXPECT_TRUE(table()->HasProperty(driver, kDevice, 0, &output)) << selector;
    }
    // Element names exist for elements 0 to 2, as the table shows, so element 3 is unknown.
    const AudioObjectPropertyAddress element3 = Address(kPropElementName, kScopeGlobal, 3);
    EXPECT_FALSE(table()->HasProperty(driver, kDevice, 0, &element3));
}

TEST_F(DriverTest, IdsWithoutAnObjectAreRefused) {
    const AudioObjectPropertyAddress address = Address(kPropClass);
    // Each of these ids falls in a gap or beyond the ids in use. HasProperty answers false, and
    // every other entry point answers the bad-object error before it looks at the property.
    for (AudioObjectID object : {0u, 4u, 5u, 6u, 7u, 13u}) {
        SCOPED_TRACE(object);
        EXPECT_FALSE(table()->HasProperty(driver, object, 0, &address));
        Boolean settable = true;
        EXPECT_EQ(table()->IsPropertySettable(driver, object, 0, &address, &settable), kBadObjectError);
        UInt32 size = 0;
        EXPECT_EQ(Size(object, address, size), kBadObjectError);
        std::vector<uint8_t> data;
        EXPECT_EQ(Get(object, address, data), kBadObjectError);
        EXPECT_EQ(Set(object, address, UInt32{0}), kBadObjectError);
    }
}

TEST_F(DriverTest, UnknownSelectorsAndNullArgumentsAreRefused) {
    const AudioObjectPropertyAddress unknown = Address(FourCC("zzzz"));
    EXPECT_FALSE(table()->HasProperty(driver, kDevice, 0, &unknown));
    EXPECT_FALSE(table()->HasProperty(driver, kDevice, 0, nullptr));
    Boolean settable = true;
    // An unknown selector on a real object gives the unknown-property error, which is distinct
    // from the bad-object error above.
    EXPECT_EQ(table()->IsPropertySettable(driver, kDevice, 0, &unknown, &settable), kUnknownPropertyError);
    UInt32 size = 0;
    EXPECT_EQ(Size(kDevice, unknown, size), kUnknownPropertyError);
    std::vector<uint8_t> data;
    EXPECT_EQ(Get(kDevice, unknown, data), kUnknownPropertyError);

    const AudioObjectPropertyAddress name = Address(kPropName);
    // A known property with a missing out pointer or address is an illegal operation, even when
    // the buffer size is non-zero.
    EXPECT_EQ(table()->IsPropertySettable(driver, kDevice, 0, &name, nullptr), kIllegalOperationError);
    EXPECT_EQ(table()->GetPropertyDataSize(driver, kDevice, 0, &name, 0, nullptr, nullptr), kIllegalOperationError);
    EXPECT_EQ(table()->GetPropertyDataSize(driver, kDevice, 0, nullptr, 0, nullptr, &size), kIllegalOperationError);
    UInt32 written = 0;
    uint8_t buffer[8];
    EXPECT_EQ(table()->GetPropertyData(driver, kDevice, 0, &name, 0, nullptr, 8, &written, nullptr),
              kIllegalOperationError);
    EXPECT_EQ(table()->GetPropertyData(driver, kDevice, 0, &name, 0, nullptr, 8, nullptr, buffer),
              kIllegalOperationError);
    // A non-zero data size with null data is refused the same way on the setter.
    EXPECT_EQ(table()->SetPropertyData(driver, kBox, 0, &name, 0, nullptr, 8, nullptr), kIllegalOperationError);
}

TEST_F(DriverTest, OnlyTheListedPropertiesAreSettable) {
    const struct {
        AudioObjectID object;
        AudioObjectPropertySelector selector;
        bool settable;
    } cases[] = {
        {kPlugIn, FourCC("PCst"), true}, {kPlugIn, kPropManufacturer, false}, {kBox, kPropName, true},
        {kBox, kPropAcquired, true},     {kBox, kPropIdentify, true},         {kBox, kPropModelName, false},
        {kDevice, kPropNominalSampleRate, true}, {kDevice, kPropName, false}, {kStream, kPropIsActive, true},
        {kStream, kPropVirtualFormat, true},     {kStream, kPropPhysicalFormat, true},
        {kStream, kPropDirection, false},        {kVolume, kPropScalarValue, true},
        {kVolume, kPropDecibelValue, true},      {kVolume, kPropDecibelRange, false},
        {kMute, kPropBooleanValue, true},        {kSource, kPropCurrentItem, true},
        {kSource, kPropAvailableItems, false},   {kDestination, kPropCurrentItem, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selector);
        const AudioObjectPropertyAddress address = Address(c.selector);
        // Starts as the opposite of the expected answer, so the check below proves the call wrote
        // the flag.
        Boolean settable = !c.settable;
        EXPECT_EQ(table()->IsPropertySettable(driver, c.object, 0, &address, &settable), kNoError);
        EXPECT_EQ(settable != 0, c.settable);
    }
    // Writing a property that exists but is not settable answers the unknown-property error.
    EXPECT_EQ(Set(kDevice, Address(kPropName), UInt32{0}), kUnknownPropertyError);
}

TEST_F(DriverTest, EntriesRefuseAnotherDriverReference) {
    // Builds a driver reference that points to an identical copy of the function table at another
    // address; every entry must still refuse it, so identity matters, not contents.
    AudioServerPlugInDriverInterface other = *table();
    AudioServerPlugInDriverInterface* otherPointer = &other;
    AudioServerPlugInDriverRef stranger = &otherPointer;
    const AudioObjectPropertyAddress address = Address(kPropClass);
    // AddRef and Release cannot return an error code, so they answer 0 for a foreign reference.
    EXPECT_EQ(table()->AddRef(stranger), 0u);
    EXPECT_EQ(table()->Release(stranger), 0u);
    void* out = nullptr;
    EXPECT_EQ(table()->QueryInterface(stranger, &kDriverInterfaceUUID, &out), kBadObjectError);
    EXPECT_EQ(table()->Initialize(stranger, &host), kBadObjectError);
    EXPECT_FALSE(table()->HasProperty(stranger, kDevice, 0, &address));
    UInt32 size = 0;
    EXPECT_EQ(table()->GetPropertyDataSize(stranger, kDevice, 0, &address, 0, nullptr, &size), kBadObjectError);
    EXPECT_EQ(table()->StartIO(stranger, kDevice, 0), kBadObjectError);
    EXPECT_EQ(table()->StopIO(stranger, kDevice, 0), kBadObjectError);
    EXPECT_EQ(table()->AddDeviceClient(stranger, kDevice, nullptr), kBadObjectError);
}

TEST_F(DriverTest, FactoryAndInterfaceQueries) {
    LAudioServerUUID other = kPlugInTypeUUID;
    // Flipping one bit of the last byte gives a UUID that differs from the plug-in type only
    // there. The factory rejects it and null, and returns the same driver for the right type.
    other.bytes[15] ^= 1;
    EXPECT_EQ(LVirtualAudioDevice_Create(nullptr, &other), nullptr);
    EXPECT_EQ(LVirtualAudioDevice_Create(nullptr, nullptr), nullptr);
    EXPECT_EQ(LVirtualAudioDevice_Create(nullptr, &kPlugInTypeUUID), driver);

    void* out = nullptr;
    EXPECT_EQ(table()->QueryInterface(driver, &kDriverInterfaceUUID, nullptr), kIllegalOperationError);
    EXPECT_EQ(table()->QueryInterface(driver, nullptr, &out), kIllegalOperationError);
    EXPECT_EQ(table()->QueryInterface(driver, &other, &out), kNoInterface);
    // SetUp's query took the first reference.
    EXPECT_EQ(table()->QueryInterface(driver, &kBaseInterfaceUUID, &out), kNoError);
    EXPECT_EQ(table()->AddRef(driver), 3u);
    EXPECT_EQ(table()->Release(driver), 2u);
    EXPECT_EQ(table()->Release(driver), 1u);
    EXPECT_EQ(table()->Release(driver), 0u);
    EXPECT_EQ(table()->Release(driver), 0u);
}

TEST_F(DriverTest, DevicesAreNeitherCreatedNorDestroyedAndClientsOnlyOfTheDevice) {
    AudioObjectID device = 0;
    EXPECT_EQ(table()->CreateDevice(driver, nullptr, nullptr, &device), kUnsupportedOperationError);
    EXPECT_EQ(table()->DestroyDevice(driver, kDevice), kUnsupportedOperationError);
    // Client registration accepts only the device id, even with null client info; the box and
    // stream ids are refused.
    EXPECT_EQ(table()->AddDeviceClient(driver, kDevice, nullptr), kNoError);
    EXPECT_EQ(table()->RemoveDeviceClient(driver, kDevice, nullptr), kNoError);
    EXPECT_EQ(table()->AddDeviceClient(driver, kBox, nullptr), kBadObjectError);
    EXPECT_EQ(table()->RemoveDeviceClient(driver, kStream, nullptr), kBadObjectError);
}

TEST_F(DriverTest, UIDsTranslateToTheBoxAndTheDeviceOnly) {
    cf::OwnedRef<const cf::String> ours(cf::String::CreateWithCString("ZephonVirtualAudioDevice_UID"));
    cf::OwnedRef<const cf::String> other(cf::String::CreateWithCString("SomeOtherDevice_UID"));
    const void* oursRef = ours.get();
    const void* otherRef = other.get();
    const struct {
        AudioObjectPropertySelector selector;
        const void* qualifier;
        UInt32 expected;
    } cases[] = {
        {kPropTranslateUIDToDevice, &oursRef, 3},
        {kPropTranslateUIDToBox, &oursRef, 2},
        {kPropTranslateUIDToDevice, &otherRef, 0},
        {kPropTranslateUIDToBox, &otherRef, 0},
        {kPropTranslateUIDToDevice, nullptr, 0},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> data;
        // The qualifier is one 8-byte reference, or absent with size 0 when null. The 4-byte
        // answer is prefilled with 99 so the test sees the call wrote it. Both unknown UIDs and a
        // missing qualifier answer 0.
        ASSERT_EQ(Get(kPlugIn, Address(c.selector), data, 4, c.qualifier ? 8 : 0, c.qualifier), kNoError);
        UInt32 value = 99;
        std::memcpy(&value, data.data(), 4);
        EXPECT_EQ(value, c.expected);
    }
}

TEST_F(DriverTest, TheCustomPropertyNeedsAQualifier) {
    cf::OwnedRef<const cf::String> qualifier(cf::String::CreateWithCString("question"));
    const void* qualifierRef = qualifier.get();
    std::vector<uint8_t> data;
    // Without a qualifier, the read fails with the size error even though the 8-byte buffer is
    // large enough.
    EXPECT_EQ(Get(kPlugIn, Address(FourCC("PCst")), data, 8), kBadPropertySizeError);
    EXPECT_EQ(GetText(kPlugIn, Address(FourCC("PCst")), 8, &qualifierRef), "NullAudio PlugIn Custom Property");
    const AudioObjectPropertyAddress address = Address(FourCC("PCst"));
    EXPECT_EQ(table()->SetPropertyData(driver, kPlugIn, 0, &address, 0, nullptr, 8, &qualifierRef),
              kBadPropertySizeError);
    // The setter needs both the 8-byte qualifier and 8 bytes of data; a 4-byte data size is
    // refused.
    EXPECT_EQ(table()->SetPropertyData(driver, kPlugIn, 0, &address, 8, &qualifierRef, 4, &qualifierRef),
              kBadPropertySizeError);
    EXPECT_EQ(table()->SetPropertyData(driver, kPlugIn, 0, &address, 8, &qualifierRef, 8, &qualifierRef), kNoError);
}

TEST_F(DriverTest, TheBoxNameIsKeptAndReported) {
    cf::OwnedRef<const cf::String> name(cf::String::CreateWithCString("Studio"));
    const void* nameRef = name.get();
    EXPECT_EQ(Set(kBox, Address(kPropName), nameRef), kNoError);
    // The new name is read back, and exactly one change notification is sent.
    EXPECT_EQ(GetText(kBox, Address(kPropName)), "Studio");
    EXPECT_EQ(host.CountChanges(kBox, kPropName), 1u);
    const void* null = nullptr;
    // A null reference is refused as an illegal operation, and a 4-byte integer is refused as the
    // wrong size.
    EXPECT_EQ(Set(kBox, Address(kPropName), null), kIllegalOperationError);
    EXPECT_EQ(Set(kBox, Address(kPropName), UInt32{0}), kBadPropertySizeError);
    // The caller's reference and the box's own stay apart.
    name.reset();
    EXPECT_EQ(GetText(kBox, Address(kPropName)), "Studio");
}

TEST_F(DriverTest, UnacquiringTheBoxEmptiesTheDeviceListsAndIsStored) {
    // Unacquiring the box hides device 3: the plug-in's device list and the box's device list
    // become empty. The plug-in's owned objects keep the box, so that size is one 4-byte id.
    EXPECT_EQ(Set(kBox, Address(kPropAcquired), UInt32{0}), kNoError);
    EXPECT_EQ(GetU32(kBox, Address(kPropAcquired)), 0u);
    EXPECT_TRUE(GetIds(kPlugIn, Address(kPropDeviceList)).empty());
    EXPECT_TRUE(GetIds(kBox, Address(kPropBoxDeviceList)).empty());
    EXPECT_EQ(GetIds(kPlugIn, Address(kPropOwnedObjects)), (std::vector<UInt32>{2}));
    UInt32 size = 99;
    EXPECT_EQ(Size(kPlugIn, Address(kPropDeviceList), size), kNoError);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(Size(kPlugIn, Address(kPropOwnedObjects), size), kNoError);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(Size(kBox, Address(kPropBoxDeviceList), size), kNoError);
    EXPECT_EQ(size, 0u);

    // The new state is written to host storage under the key "box acquired" as a CF boolean.
    const cf::Boolean* stored = cf::As<cf::Boolean>(host.Stored("box acquired"));
    ASSERT_NE(stored, nullptr);
    EXPECT_FALSE(stored->Value());
    EXPECT_EQ(host.CountChanges(kBox, kPropAcquired), 1u);
    EXPECT_EQ(host.CountChanges(kBox, kPropBoxDeviceList), 1u);
    // The plug-in's device-list change is waited for, not counted, because it can arrive after Set
    // returns.
    EXPECT_TRUE(host.WaitForChange(kPlugIn, kPropDeviceList, std::chrono::seconds(5)));

    // The same value again changes nothing.
    EXPECT_EQ(Set(kBox, Address(kPropAcquired), UInt32{0}), kNoError);
    EXPECT_EQ(host.CountChanges(kBox, kPropAcquired), 1u);
    // An 8-byte value is refused; the acquired flag takes only a 4-byte value.
    EXPECT_EQ(Set(kBox, Address(kPropAcquired), uint64_t{1}), kBadPropertySizeError);

    // The next load starts unacquired; the name is not kept.
    vad::ResetState();
    Load();
    EXPECT_EQ(GetU32(kBox, Address(kPropAcquired)), 0u);
    EXPECT_EQ(GetText(kBox, Address(kPropName)), "Null Box");
}

TEST_F(DriverTest, StoredAcquisitionIsReadAsBooleanOrNumber) {
    // How stored values are read: a boolean is taken as it is, a number counts as acquired when it
    // is non-zero, and a value of any other type, such as a string, counts as acquired.
    const struct {
        const cf::Object* value;
        bool acquired;
    } cases[] = {
        {cf::Boolean::Create(false), false},
        {cf::Number::CreateInt32(0), false},
        {cf::Number::CreateInt32(7), true},
        {cf::String::CreateWithCString("no"), true},
    };
    for (const auto& c : cases) {
        // The test's own reference to each created value is released once it has been handed to
        // the host.
        host.Store("box acquired", c.value);
        cf::Release(c.value);
        vad::ResetState();
        Load();
        EXPECT_EQ(GetU32(kBox, Address(kPropAcquired)), c.acquired ? 1u : 0u);
    }
}

TEST_F(DriverTest, IdentifyIsReportedTwoSecondsLater) {
    const auto start = std::chrono::steady_clock::now();
    // Identify sends no notification at once; it arrives about two seconds later, and the 1,900 ms
    // bound leaves room for timer slack.
    EXPECT_EQ(Set(kBox, Address(kPropIdentify), UInt32{1}), kNoError);
    EXPECT_EQ(host.CountChanges(kBox, kPropIdentify), 0u);
    EXPECT_TRUE(host.WaitForChange(kBox, kPropIdentify, std::chrono::seconds(10)));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
}

TEST_F(DriverTest, TheStreamsActiveFlagIsSetAndReported) {
    EXPECT_EQ(Set(kStream, Address(kPropIsActive), UInt32{0}), kNoError);
    EXPECT_EQ(GetU32(kStream, Address(kPropIsActive)), 0u);
    // Setting the same value a second time does not notify again, so the count stays at 1.
    EXPECT_EQ(Set(kStream, Address(kPropIsActive), UInt32{0}), kNoError);
    EXPECT_EQ(host.CountChanges(kStream, kPropIsActive), 1u);
    // A 1-byte value is refused; the flag takes only a 4-byte value.
    EXPECT_EQ(Set(kStream, Address(kPropIsActive), uint8_t{1}), kBadPropertySizeError);
}

TEST_F(DriverTest, TheIconIsOnlyFoundInsideTheDriverBundle) {
    // The tests link the driver into their own program, which is no bundle.
    std::vector<uint8_t> data;
    EXPECT_EQ(Get(kDevice, Address(kPropIcon), data), kUnspecifiedError);
    UInt32 size = 0;
    // The size query still succeeds with 8, the size of a reference, even though the read itself
    // fails.
    EXPECT_EQ(Size(kDevice, Address(kPropIcon), size), kNoError);
    EXPECT_EQ(size, 8u);
}
