/*
 * Holds the six-byte hardware address of the primary network interface, cleared first so a failed
 * read leaves it all zero.
 */
#include "library/system/info/mac_address.h"

#include <cstring>

#include "platform/sysinfo/hardware_address.h"

LMACAddress::LMACAddress() {
    Clear();
    sysinfo::ReadPrimaryHardwareAddress(bytes);
}

void LMACAddress::Clear() {
    std::memset(bytes, 0, sizeof bytes);
}

bool LMACAddress::IsValid() const {
    for (unsigned char byte : bytes) {
        if (byte != 0) return true;
    }
    return false;
}
