/*
 * Checks the machine-information functions against the platform readers they should agree with:
 * CPU brand, graphics adapters, processor count, host name, DMI model and vendor, OS family and
 * word size.
 */
#include "library/system/info/machine_information.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sysinfo/machine_info.h"

namespace {

TEST(MachineInformation, ProcessorDescription) {
    char text[260];
    // Prefilling with 'x' exposes a missing terminator or a buffer left untouched when no brand is
    // found.
    memset(text, 'x', sizeof text);
    LMachineGetCPUDescription(text);
    std::string brand;
    if (sysinfo::ReadCpuBrand(brand)) {
        // The expected text is cut to 259 characters so the 260-byte buffer keeps its terminator.
        EXPECT_EQ(std::string(text), brand.substr(0, 259));
    } else {
        EXPECT_STREQ(text, "");
    }
    EXPECT_LT(strlen(text), 260u);
}

TEST(MachineInformation, GraphicsAdaptersReplaceTheListsContents) {
    LStringListTemplate<char> list;
    // The stale entry must be gone afterwards, so the call replaces the list rather than
    // appending.
    list.Add("stale entry");
    LMachineGetGPUDescriptions(list);
    const std::vector<std::string> adapters = sysinfo::ReadDisplayAdapters();
    ASSERT_EQ(list.GetItemCount(), adapters.size());
    for (size_t i = 0; i < adapters.size(); ++i) EXPECT_EQ(std::string(list.GetItem(i)), adapters[i]);
}

TEST(MachineInformation, ProcessorsAndComputerName) {
    EXPECT_EQ(LGetNumberProcessors(), static_cast<int>(sysconf(_SC_NPROCESSORS_CONF)));
    char name[260];
    LGetComputerName(name);
    char expected[260] = {};
    // Passing one less than the zeroed buffer's size keeps a terminator even if the name is
    // truncated.
    ASSERT_EQ(gethostname(expected, sizeof expected - 1), 0);
    EXPECT_STREQ(name, expected);
}

}  // namespace

TEST(MachineInformationExtras, ModelMakerFamilyAndWordSize) {
    char model[260];
    memset(model, 'x', sizeof model);
    LMachineGetDeviceModel(model);
    EXPECT_EQ(std::string(model), sysinfo::ReadDmiField("product_name").substr(0, 259));
    char maker[260];
    memset(maker, 'x', sizeof maker);
    LMachineGetDeviceManufacturer(maker);
    EXPECT_EQ(std::string(maker), sysinfo::ReadDmiField("sys_vendor").substr(0, 259));
    char family[260];
    LGetOSFamily(family);
    EXPECT_STREQ(family, "Linux");
    utsname name;
    ASSERT_EQ(uname(&name), 0);
    EXPECT_EQ(LIsOS64Bit(), sysinfo::IsMachine64Bit(name.machine));
}
