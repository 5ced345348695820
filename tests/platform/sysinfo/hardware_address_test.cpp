/*
 * Tests parsing of colon-separated hardware addresses and the choice of a machine's primary
 * interface from a sysfs-like net folder built in a TemporaryFolder. Each interface becomes
 * net/<name>/ with type, ifindex and address files, plus a device link to devices/<name> for
 * interfaces marked hasDevice. Output buffers start filled with 0x77, so a written result can be
 * told apart from an untouched one.
 */
#include "platform/sysinfo/hardware_address.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/platform/sysinfo/temporary_folder.h"

namespace {

TEST(HardwareAddress, ParsesColonSeparatedHex) {
    struct Case {
        const char* text;
        bool ok;
        uint8_t bytes[6];
    };
    // Accepted: a trailing newline and mixed case. Rejected: five or seven groups, dashes, a
    // non-hex digit, a leading sign and empty text.
    const Case cases[] = {
        {"00:1a:2B:3c:4d:5e\n", true, {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}},
        {"ff:ff:ff:ff:ff:ff", true, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
        {"00:1a:2b:3c:4d", false, {}},
        {"00:1a:2b:3c:4d:5e:6f", false, {}},
        {"00-1a-2b-3c-4d-5e", false, {}},
        {"0g:1a:2b:3c:4d:5e", false, {}},
        {"+1:1a:2b:3c:4d:5e", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uint8_t bytes[6];
        // A failed parse must leave every byte at 0x77.
        memset(bytes, 0x77, sizeof bytes);
        EXPECT_EQ(sysinfo::ParseHardwareAddress(c.text, bytes), c.ok);
        if (c.ok) {
            EXPECT_EQ(memcmp(bytes, c.bytes, 6), 0);
        } else {
            for (uint8_t byte : bytes) EXPECT_EQ(byte, 0x77) << "left unchanged";
        }
    }
}

struct Interface {
    const char* name;
    bool hasDevice;
    const char* type;
    const char* index;
    const char* address;
};

// Builds one interface; a null field leaves its file out, imitating a missing file.
void AddInterface(const TemporaryFolder& root, const Interface& i) {
    const std::string folder = std::string("net/") + i.name + "/";
    root.Folder(folder);
    if (i.hasDevice) {
        root.Folder(std::string("devices/") + i.name);
        // Only interfaces with hasDevice get the net/<name>/device link.
        root.Link(root.Path() + "/devices/" + i.name, folder + "device");
    }
    if (i.type != nullptr) root.Write(folder + "type", std::string(i.type) + "\n");
    if (i.index != nullptr) root.Write(folder + "ifindex", std::string(i.index) + "\n");
    if (i.address != nullptr) root.Write(folder + "address", std::string(i.address) + "\n");
}

TEST(HardwareAddress, PrimaryInterfaceOfTheMachine) {
    struct Case {
        const char* name;
        std::vector<Interface> interfaces;
        bool found;
        const char* address;
    };
    // First case: lo and docker0 have no device link, so they lose, and lo also has type 772. Of
    // enp1s0 (index 2) and wlp2s0 (index 3), the lower index wins, giving aa:aa:aa:aa:aa:02. Later
    // cases reject type 519, skip an all-zero address, and skip an interface with a missing type
    // or ifindex, a non-numeric index or an unparsable address.
    const Case cases[] = {
        {"the device interface with the lowest index",
         {{"lo", false, "772", "1", "00:00:00:00:00:00"},
          {"wlp2s0", true, "1", "3", "aa:aa:aa:aa:aa:03"},
          {"enp1s0", true, "1", "2", "aa:aa:aa:aa:aa:02"},
          {"docker0", false, "1", "1", "02:42:00:00:00:01"}},
         true, "aa:aa:aa:aa:aa:02"},
        {"virtual interfaces only", {{"br0", false, "1", "2", "02:00:00:00:00:01"}}, false, nullptr},
        {"not Ethernet-like", {{"wwan0", true, "519", "2", "aa:aa:aa:aa:aa:01"}}, false, nullptr},
        {"a zero address", {{"eth0", true, "1", "2", "00:00:00:00:00:00"}, {"eth1", true, "1", "5", "aa:aa:aa:aa:aa:05"}},
         true, "aa:aa:aa:aa:aa:05"},
        {"files missing or damaged",
         {{"eth0", true, nullptr, "2", "aa:aa:aa:aa:aa:01"},
          {"eth1", true, "1", nullptr, "aa:aa:aa:aa:aa:02"},
          {"eth2", true, "1", "x", "aa:aa:aa:aa:aa:03"},
          {"eth3", true, "1", "4", "not an address"},
          {"eth4", true, "1", "9", "aa:aa:aa:aa:aa:09"}},
         true, "aa:aa:aa:aa:aa:09"},
        {"no interfaces", {}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder root;
        root.Folder("net");
        for (const Interface& i : c.interfaces) AddInterface(root, i);
        uint8_t bytes[6];
        memset(bytes, 0x77, sizeof bytes);
        EXPECT_EQ(sysinfo::ReadPrimaryHardwareAddress(root.Path() + "/net", bytes), c.found);
        uint8_t expected[6];
        // expected stays all 0x77 when nothing is found, so a miss must leave bytes untouched.
        memset(expected, 0x77, sizeof expected);
        if (c.address != nullptr) {
            ASSERT_TRUE(sysinfo::ParseHardwareAddress(c.address, expected));
        }
        EXPECT_EQ(memcmp(bytes, expected, 6), 0);
    }

    uint8_t bytes[6] = {};
    // A net folder that does not exist gives false.
    EXPECT_FALSE(sysinfo::ReadPrimaryHardwareAddress("/nonexistent/net", bytes));
}

}  // namespace
