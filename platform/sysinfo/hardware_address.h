#pragma once
// The hardware address of the machine's primary network interface: of the
// interfaces backed by a device (not virtual ones such as bridges, tunnels
// or container links) that are Ethernet-like, the one with the lowest
// interface index.

#include <cstdint>
#include <string>
#include <string_view>

namespace sysinfo {

// Six bytes from "aa:bb:cc:dd:ee:ff" (a trailing newline allowed); false for
// any other text, leaving bytes unchanged.
bool ParseHardwareAddress(std::string_view text, uint8_t (&bytes)[6]);

// Looks among the interface folders under netFolder (laid out like
// /sys/class/net). False, with bytes unchanged, when no interface qualifies.
bool ReadPrimaryHardwareAddress(const std::string& netFolder, uint8_t (&bytes)[6]);
bool ReadPrimaryHardwareAddress(uint8_t (&bytes)[6]);

}  // namespace sysinfo
