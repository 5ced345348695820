/*
 * Tests the machine-description helpers in sysinfo, first against fixed text and a temporary
 * folder laid out like the kernel's device tree, then against the running system. ParseCpuBrand
 * and LookupPciNames read literal cpuinfo and pci.ids text. ReadDisplayAdapters walks a fake
 * devices folder and resolves names through that same pci.ids text, and ReadDmiField reads
 * firmware fields from a fake folder. The last tests compare ProcessorCount and ReadHostName with
 * sysconf and gethostname directly, so their outcome depends on the host.
 */
#include "platform/sysinfo/machine_info.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/platform/sysinfo/temporary_folder.h"

namespace {

// The table shows the order of preference among keys. A "model name" line beats an earlier "cpu"
// line, and an empty "model name" is passed over in favour of a later one. Where several
// processors are listed, the first processor's brand wins, so "Second Processor" is never
// returned. A board "Model" line beats "Hardware", and "system type" is not used at all.
TEST(CpuBrand, FromCpuInfo) {
    struct Case {
        const char* name;
        const char* cpuinfo;
        const char* brand;
    };
    const Case cases[] = {
        {"x86", "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel\t\t: 142\n"
                "model name\t: Intel(R) Core(TM) i7-8550U CPU @ 1.80GHz\nstepping\t: 10\n\n"
                "processor\t: 1\nmodel name\t: Second Processor\n",
         "Intel(R) Core(TM) i7-8550U CPU @ 1.80GHz"},
        {"arm with a board model", "processor\t: 0\nBogoMIPS\t: 108.00\nCPU part\t: 0xd08\n\n"
                                   "Hardware\t: BCM2835\nRevision\t: c03111\nModel\t\t: Raspberry Pi 4 Model B Rev 1.1\n",
         "Raspberry Pi 4 Model B Rev 1.1"},
        {"arm with hardware only", "processor\t: 0\nHardware\t: Qualcomm Technologies, Inc SM8150\n",
         "Qualcomm Technologies, Inc SM8150"},
        {"mips", "system type\t\t: MT7621\ncpu model\t\t: MIPS 1004Kc V2.15\n", "MIPS 1004Kc V2.15"},
        {"power", "processor\t: 0\ncpu\t\t: POWER9 (architected), altivec supported\n",
         "POWER9 (architected), altivec supported"},
        {"an empty model name is passed over", "model name\t:\nmodel name\t: Later One\n", "Later One"},
        {"model name wins over earlier lines", "cpu\t: generic\nmodel name\t: Specific\n", "Specific"},
        {"no brand at all", "processor\t: 0\nBogoMIPS\t: 48.00\nCPU implementer\t: 0x41\n", ""},
        {"a key is matched whole", "cpu family\t: 6\ncpu MHz\t: 2000\n", ""},
        {"empty", "", ""},
        {"no final newline, CRLF", "model name : Brand \r", "Brand"},
    };
    for (const Case& c : cases) {
        // All cases share one EXPECT line, so SCOPED_TRACE labels any failure with the case's
        // name.
        SCOPED_TRACE(c.name);
        // The CRLF case shows that a last line without a newline is still read, and that trailing
        // spaces and a carriage return are trimmed from the value.
        EXPECT_EQ(sysinfo::ParseCpuBrand(c.cpuinfo), c.brand);
    }
}

// In this pci.ids-style list, vendor lines start at column 0, device lines start with one tab and
// subsystem lines with two tabs. A "C" line begins the class section, and lines starting with '#'
// are comments.
const char* const kPciIds =
    "# List of PCI ID's\n"
    "#\n"
    "1002  Advanced Micro Devices, Inc. [AMD/ATI]\n"
    "\t73bf  Navi 21 [Radeon RX 6800/6800 XT / 6900 XT]\n"
    "\t\t1002 0e3a  Radeon RX 6900 XT\n"
    "10de  NVIDIA Corporation\n"
    "\t1f82  TU117 [GeForce GTX 1650]\n"
    "\t2204  GA102 [GeForce RTX 3090]\n"
    "1234  Technical Corp.\n"
    "\t1111  QEMU Virtual Video Controller\n"
    "8086  Intel Corporation\n"
    "\t3e92  CoffeeLake-S GT2 [UHD Graphics 630]\n"
    "C 03  Display controller\n"
    "\t00  VGA compatible controller\n";

// A device id is matched only under its own vendor. For example, 1111 exists only under vendor
// 1234, so asking for it under 10de gives that vendor's name and an empty device name. The id 0e3a
// appears only as a two-tab subsystem line, so it is not taken as a device of 1002. An unknown
// vendor empties both names.
TEST(PciNames, LookUpVendorsAndDevices) {
    struct Case {
        uint16_t vendor;
        uint16_t device;
        const char* vendorName;
        const char* deviceName;
    };
    const Case cases[] = {
        {0x10de, 0x1f82, "NVIDIA Corporation", "TU117 [GeForce GTX 1650]"},
        {0x10de, 0x2204, "NVIDIA Corporation", "GA102 [GeForce RTX 3090]"},
        {0x1002, 0x73bf, "Advanced Micro Devices, Inc. [AMD/ATI]", "Navi 21 [Radeon RX 6800/6800 XT / 6900 XT]"},
        {0x8086, 0x3e92, "Intel Corporation", "CoffeeLake-S GT2 [UHD Graphics 630]"},
        {0x10de, 0x1111, "NVIDIA Corporation", ""},
        {0x1002, 0x0e3a, "Advanced Micro Devices, Inc. [AMD/ATI]", ""},
        {0xabcd, 0x1f82, "", ""},
    };
    for (const Case& c : cases) {
        // std::to_string prints the ids in decimal, so the trace shows 4318:8066 rather than the
        // hex form.
        SCOPED_TRACE(std::to_string(c.vendor) + ":" + std::to_string(c.device));
        const sysinfo::PciNames names = sysinfo::LookupPciNames(kPciIds, c.vendor, c.device);
        EXPECT_EQ(names.vendor, c.vendorName);
        EXPECT_EQ(names.device, c.deviceName);
    }
    // Empty list text yields no vendor name, even for ids that the full list knows.
    EXPECT_EQ(sysinfo::LookupPciNames("", 0x10de, 0x1f82).vendor, "");
}

// One device folder the way the kernel lays it out.
void AddDevice(const TemporaryFolder& root, const std::string& slot, const char* deviceClass, const char* vendor,
               const char* device) {
    // Each value ends in a newline, as sysfs files do, so the reader must trim it before parsing
    // the hex.
    root.Write("devices/" + slot + "/class", std::string(deviceClass) + "\n");
    root.Write("devices/" + slot + "/vendor", std::string(vendor) + "\n");
    root.Write("devices/" + slot + "/device", std::string(device) + "\n");
}

// Only devices whose class begins 0x03 are kept (0x030000, 0x030200 and 0x038000); the 0x040300
// device is dropped. Names fall back in steps: first vendor and device names; then the vendor name
// plus "device" and the hex id, as for 1234:9999; then "display adapter vendor:device" in
// lowercase hex without 0x. The expected order is that of the slot names.
TEST(DisplayAdapters, DisplayControllersOfTheBus) {
    TemporaryFolder root;
    AddDevice(root, "0000:00:02.0", "0x030000", "0x8086", "0x3e92");
    AddDevice(root, "0000:00:1f.3", "0x040300", "0x8086", "0xa348");     // audio
    AddDevice(root, "0000:01:00.0", "0x030200", "0x10de", "0x1f82");     // 3D controller
    AddDevice(root, "0000:02:00.0", "0x038000", "0x1234", "0x9999");     // known vendor only
    AddDevice(root, "0000:03:00.0", "0x030000", "0xabcd", "0x0001");     // unknown
    // A vendor file that is not hex drops the device entirely instead of producing a fallback
    // name.
    AddDevice(root, "0000:04:00.0", "0x030000", "garbage", "0x0001");    // unreadable
    // Missing vendor and device files also drop the device, even though its class matches.
    root.Write("devices/0000:05:00.0/class", "0x030000\n");              // no ids

    const std::vector<std::string> adapters = sysinfo::ReadDisplayAdapters(root.Path() + "/devices", kPciIds);
    EXPECT_EQ(adapters, (std::vector<std::string>{
                            "Intel Corporation CoffeeLake-S GT2 [UHD Graphics 630]",
                            "NVIDIA Corporation TU117 [GeForce GTX 1650]",
                            "Technical Corp. device 9999",
                            "display adapter abcd:0001",
                        }));

    // Without pci.ids text every kept adapter gets the numeric fallback name, while the unreadable
    // and id-less devices are still left out.
    EXPECT_EQ(sysinfo::ReadDisplayAdapters(root.Path() + "/devices", ""),
              (std::vector<std::string>{"display adapter 8086:3e92", "display adapter 10de:1f82",
                                        "display adapter 1234:9999", "display adapter abcd:0001"}));
    // A devices folder that does not exist gives an empty list rather than a failure.
    EXPECT_TRUE(sysinfo::ReadDisplayAdapters(root.Path() + "/missing", kPciIds).empty());
}

TEST(Machine, FirmwareDescriptionFields) {
    TemporaryFolder root;
    root.Write("dmi/sys_vendor", "Example Computers Ltd.\n");
    root.Write("dmi/product_name", "Model 7  \n");
    EXPECT_EQ(sysinfo::ReadDmiField(root.Path() + "/dmi", "sys_vendor"), "Example Computers Ltd.");
    // Trailing spaces are trimmed along with the newline, so "Model 7  \n" reads as "Model 7".
    EXPECT_EQ(sysinfo::ReadDmiField(root.Path() + "/dmi", "product_name"), "Model 7");
    EXPECT_EQ(sysinfo::ReadDmiField(root.Path() + "/dmi", "missing"), "");
    // A missing field and a missing folder both come back as an empty string, with no separate
    // error.
    EXPECT_EQ(sysinfo::ReadDmiField(root.Path() + "/none", "sys_vendor"), "");
}

TEST(Machine, SixtyFourBitMachineNames) {
    // Among these names, s390x counts as 64-bit while plain s390 does not, so the check cannot be
    // a simple "64" suffix test.
    for (const char* name : {"x86_64", "aarch64", "ppc64le", "riscv64", "s390x", "loongarch64"}) {
        EXPECT_TRUE(sysinfo::IsMachine64Bit(name)) << name;
    }
    // An empty machine name counts as not 64-bit.
    for (const char* name : {"i686", "armv7l", "s390", "mips", ""}) EXPECT_FALSE(sysinfo::IsMachine64Bit(name)) << name;
}

TEST(Machine, ProcessorsAndHostName) {
    // The count must equal the configured processors reported by _SC_NPROCESSORS_CONF, not the
    // online ones.
    EXPECT_EQ(sysinfo::ProcessorCount(), static_cast<int>(sysconf(_SC_NPROCESSORS_CONF)));
    EXPECT_GE(sysinfo::ProcessorCount(), 1);

    std::string name;
    ASSERT_TRUE(sysinfo::ReadHostName(name));
    char expected[HOST_NAME_MAX + 1] = {};
    // The buffer is zeroed and gethostname is given one byte less than its size, so the name stays
    // terminated even if it is truncated.
    ASSERT_EQ(gethostname(expected, sizeof expected - 1), 0);
    EXPECT_EQ(name, expected);
}

}  // namespace
