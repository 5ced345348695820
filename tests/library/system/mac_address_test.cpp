/*
 * Checks that LMACAddress holds six bytes, starts zeroed, and is zeroed again by Clear after every
 * byte was set.
 */
#include "library/system/mac_address.h"

#include <gtest/gtest.h>

namespace {

TEST(MACAddress, StartsAndClearsToSixZeroBytes) {
    LMACAddress address;
    for (unsigned char byte : address.bytes) EXPECT_EQ(byte, 0);
    for (unsigned char& byte : address.bytes) byte = 0xAB;
    address.Clear();
    for (unsigned char byte : address.bytes) EXPECT_EQ(byte, 0);
    EXPECT_EQ(sizeof address.bytes, 6u);
}

}  // namespace
