/*
 * Picks one hardware address by scanning folders laid out like sysfs network interfaces. An
 * interface qualifies when it has a device link, the Ethernet type, a readable interface index and
 * a parsable, non-zero address. The qualifying one with the lowest index wins. Each file is read
 * with ReadSmallFile and parsed strictly, so any malformed file just excludes its interface.
 */
#include "platform/sysinfo/hardware_address.h"

#include <dirent.h>
#include <sys/stat.h>

#include <charconv>
#include <climits>
#include <cstring>

#include "platform/sysinfo/memory_info.h"

namespace sysinfo {

namespace {

// Value of the interface's "type" file for Ethernet.
constexpr long kEthernetType = 1;  // ARPHRD_ETHER

std::string_view TrimNewline(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// The whole text after line ends must be a number: "1\n" gives 1, while "1x" or an empty file
// fails.
bool ReadNumberFile(const std::string& path, long& value) {
    std::string text;
    if (!ReadSmallFile(path.c_str(), text)) return false;
    const std::string_view digits = TrimNewline(text);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size();
}

bool IsAllZero(const uint8_t (&bytes)[6]) {
    for (uint8_t byte : bytes) {
        if (byte != 0) return false;
    }
    return true;
}

}  // namespace

bool ParseHardwareAddress(std::string_view text, uint8_t (&bytes)[6]) {
    text = TrimNewline(text);
    // 17 characters are six two-digit pairs plus five colons.
    if (text.size() != 17) return false;
    uint8_t parsed[6];
    for (size_t i = 0; i < 6; ++i) {
        // Pair i starts at i * 3: for i = 2 it reads characters 6 and 7, and a colon must be at 8.
        const std::string_view pair = text.substr(i * 3, 2);
        if (i < 5 && text[i * 3 + 2] != ':') return false;
        unsigned int value = 0;
        // Both hex digits must be used, upper or lower case: "0g" stops early and fails.
        const auto [end, error] = std::from_chars(pair.data(), pair.data() + 2, value, 16);
        if (error != std::errc() || end != pair.data() + 2) return false;
        parsed[i] = static_cast<uint8_t>(value);
    }
    // Copied only after all six pairs parse, so bytes stay unchanged on any failure.
    memcpy(bytes, parsed, sizeof parsed);
    return true;
}

bool ReadPrimaryHardwareAddress(const std::string& netFolder, uint8_t (&bytes)[6]) {
    DIR* dir = opendir(netFolder.c_str());
    if (dir == nullptr) return false;
    // Starting at LONG_MAX lets the first qualifying index win.
    long bestIndex = LONG_MAX;
    uint8_t best[6] = {};
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string folder = netFolder + "/" + name + "/";
        // Only interfaces of a real device have a "device" link.
        struct stat info {};
        // lstat checks the link itself, without following it.
        if (lstat((folder + "device").c_str(), &info) != 0) continue;
        long type = 0;
        long index = 0;
        if (!ReadNumberFile(folder + "type", type) || type != kEthernetType) continue;
        // Indexes not below the current best are skipped before the address is read, so on a tie
        // the interface read first stays.
        if (!ReadNumberFile(folder + "ifindex", index) || index >= bestIndex) continue;
        std::string text;
        uint8_t address[6];
        if (!ReadSmallFile((folder + "address").c_str(), text) || !ParseHardwareAddress(text, address)) continue;
        if (IsAllZero(address)) continue;
        memcpy(best, address, sizeof best);
        bestIndex = index;
        found = true;
    }
    closedir(dir);
    if (found) memcpy(bytes, best, sizeof best);
    return found;
}

bool ReadPrimaryHardwareAddress(uint8_t (&bytes)[6]) {
    return ReadPrimaryHardwareAddress("/sys/class/net", bytes);
}

}  // namespace sysinfo
