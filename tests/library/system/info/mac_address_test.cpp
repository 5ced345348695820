/*
 * Checks LMACAddress: a new object holds the primary interface's six-byte hardware address, or
 * zeros when none is read, IsValid is true when any byte is nonzero, and Clear zeroes all six.
 */
#include "library/system/info/mac_address.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/sysinfo/hardware_address.h"

namespace {

TEST(MACAddress, NewAddressIsThePrimaryInterfacesOrZero) {
    LMACAddress address;
    uint8_t expected[6] = {};
    const bool found = sysinfo::ReadPrimaryHardwareAddress(expected);
    EXPECT_EQ(std::memcmp(address.bytes, expected, 6), 0);
    EXPECT_EQ(address.IsValid(), found);
}

TEST(MACAddress, ClearLeavesSixZeroBytes) {
    LMACAddress address;
    // Filling every byte with 0xAB first shows Clear writes all six bytes, not just some.
    for (unsigned char& byte : address.bytes) byte = 0xAB;
    address.Clear();
    for (unsigned char byte : address.bytes) EXPECT_EQ(byte, 0);
    EXPECT_FALSE(address.IsValid());
}

TEST(MACAddress, ValidWhenAnyByteIsSet) {
    struct Case {
        unsigned char bytes[6];
        bool valid;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0}, false},
        {{0, 0, 0, 0, 0, 1}, true},
        {{0x80, 0, 0, 0, 0, 0}, true},
        {{0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, true},
    };
    for (const Case& c : cases) {
        LMACAddress address;
        std::memcpy(address.bytes, c.bytes, 6);
        EXPECT_EQ(address.IsValid(), c.valid);
    }
}

}  // namespace
