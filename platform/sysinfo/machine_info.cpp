/*
 * Builds machine descriptions from /proc, sysfs and the PCI id list. The parsers work on whole
 * file texts read by ReadSmallFile. A shared line splitter feeds both the cpuinfo key lookup and a
 * single forward scan of pci.ids. The display adapter reader combines each device's class, vendor
 * and device files with that scan to name each controller. Directory entries are sorted so the
 * output order does not depend on readdir.
 */
#include "platform/sysinfo/machine_info.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>

#include "platform/sysinfo/memory_info.h"

namespace sysinfo {

namespace {

std::string_view Trim(std::string_view text) {
    // Leading spaces, tabs and CRs are removed, and trailing newlines as well.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

// Calls each(line) for every line of text until it returns false.
template <class F>
void ForEachLine(std::string_view text, F each) {
    // A last line without a newline is still passed. A final newline adds no empty line. Empty
    // lines in between are passed as empty views.
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (!each(text.substr(0, end))) return;
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
}

// The value of the first "key : value" line of the key; empty without one.
std::string_view CpuInfoValue(std::string_view cpuinfo, std::string_view key) {
    std::string_view value;
    // Keys are compared after trimming, so "model name\t: X" matches. Returning value.empty()
    // keeps the scan going past a matching line whose value is blank.
    ForEachLine(cpuinfo, [&](std::string_view line) {
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || Trim(line.substr(0, colon)) != key) return true;
        value = Trim(line.substr(colon + 1));
        return value.empty();
    });
    return value;
}

bool ParseHex16(std::string_view text, uint16_t& value) {
    text = Trim(text);
    // "0x10de\n" parses to 4318. The size > 2 test keeps a bare "0x" from being stripped to
    // nothing, so it fails instead.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    unsigned int parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed, 16);
    // Values above 0xFFFF, such as "10000", are rejected rather than truncated.
    if (error != std::errc() || end != text.data() + text.size() || parsed > 0xFFFF) return false;
    value = static_cast<uint16_t>(parsed);
    return true;
}

// "10de  NVIDIA Corporation" (the id as four hex digits, two blanks, the name).
bool ParseIdLine(std::string_view line, uint16_t& id, std::string_view& name) {
    // Needs at least four hex digits, two blanks and one name character. The isxdigit loop rejects
    // forms ParseHex16 would accept, such as " 0x1" with its space and prefix.
    if (line.size() < 7 || line.substr(4, 2) != "  ") return false;
    for (char ch : line.substr(0, 4)) {
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
    }
    if (!ParseHex16(line.substr(0, 4), id)) return false;
    name = Trim(line.substr(6));
    return true;
}

std::string HexId(uint16_t id) {
    char text[8];
    // Always four lower-case digits: 0x10de becomes "10de" and 0x1 becomes "0001".
    snprintf(text, sizeof text, "%04x", id);
    return text;
}

std::string DescribeAdapter(std::string_view pciIds, uint16_t vendor, uint16_t device) {
    const PciNames names = LookupPciNames(pciIds, vendor, device);
    // Fallbacks: "<vendor> device 1234" when only the vendor is listed, "display adapter
    // 10de:1234" when neither is.
    if (!names.vendor.empty() && !names.device.empty()) return names.vendor + " " + names.device;
    if (!names.vendor.empty()) return names.vendor + " device " + HexId(device);
    return "display adapter " + HexId(vendor) + ":" + HexId(device);
}

std::vector<std::string> SortedEntries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::string ParseCpuBrand(std::string_view cpuinfo) {
    // Keys are tried in this order over the whole text. A later key that appears earlier in the
    // file loses to any earlier key that has a value.
    for (std::string_view key : {"model name", "Model", "Hardware", "cpu model", "cpu"}) {
        const std::string_view value = CpuInfoValue(cpuinfo, key);
        if (!value.empty()) return std::string(value);
    }
    return std::string();
}

bool ReadCpuBrand(std::string& brand) {
    std::string text;
    brand.clear();
    // brand is already cleared, so it stays empty when the read fails.
    if (!ReadSmallFile("/proc/cpuinfo", text)) return false;
    brand = ParseCpuBrand(text);
    return !brand.empty();
}

PciNames LookupPciNames(std::string_view pciIds, uint16_t vendor, uint16_t device) {
    PciNames names;
    bool inVendor = false;
    // One forward pass. Lines without a leading tab are vendors, lines with one tab are that
    // vendor's devices, and lines with two tabs are subsystems, which are skipped.
    ForEachLine(pciIds, [&](std::string_view line) {
        if (line.empty() || line.front() == '#') return true;
        uint16_t id = 0;
        std::string_view name;
        if (line.front() != '\t') {
            // The device classes follow the vendors at the end of the list.
            if (line.substr(0, 2) == "C ") return false;
            // Reaching the next vendor after the match ends the search, because the device was not
            // in the matched vendor's block.
            if (inVendor) return false;
            if (ParseIdLine(line, id, name) && id == vendor) {
                names.vendor = std::string(name);
                inVendor = true;
            }
            return true;
        }
        if (!inVendor || (line.size() > 1 && line[1] == '\t')) return true;
        if (ParseIdLine(line.substr(1), id, name) && id == device) {
            names.device = std::string(name);
            // Stops at the first matching device of the matched vendor.
            return false;
        }
        return true;
    });
    return names;
}

std::vector<std::string> ReadDisplayAdapters(const std::string& devicesFolder, std::string_view pciIds) {
    std::vector<std::string> adapters;
    for (const std::string& entry : SortedEntries(devicesFolder)) {
        const std::string folder = devicesFolder + "/" + entry + "/";
        std::string classText;
        std::string vendorText;
        std::string deviceText;
        if (!ReadSmallFile((folder + "class").c_str(), classText) ||
            !ReadSmallFile((folder + "vendor").c_str(), vendorText) ||
            !ReadSmallFile((folder + "device").c_str(), deviceText)) {
            continue;
        }
        // "0x030000": base class 0x03 is a display controller.
        const std::string_view deviceClass = Trim(classText);
        if (deviceClass.size() != 8 || deviceClass.substr(0, 4) != "0x03") continue;
        uint16_t vendor = 0;
        uint16_t device = 0;
        // Each file holds a hex id such as "0x10de". An unparsable id skips the device rather than
        // failing the list.
        if (!ParseHex16(vendorText, vendor) || !ParseHex16(deviceText, device)) continue;
        adapters.push_back(DescribeAdapter(pciIds, vendor, device));
    }
    return adapters;
}

std::vector<std::string> ReadDisplayAdapters() {
    std::string pciIds;
    // The first list that reads successfully is used.
    for (const char* path : {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"}) {
        if (ReadSmallFile(path, pciIds)) break;
    }
    return ReadDisplayAdapters("/sys/bus/pci/devices", pciIds);
}

int ProcessorCount() {
    // Counts configured processors, including offline ones. An error (-1) gives 0, and the value
    // is capped at INT_MAX.
    const long count = sysconf(_SC_NPROCESSORS_CONF);
    if (count < 1) return 0;
    return count > INT_MAX ? INT_MAX : static_cast<int>(count);
}

std::string ReadDmiField(const std::string& dmiFolder, const char* field) {
    std::string text;
    if (!ReadSmallFile((dmiFolder + "/" + field).c_str(), text)) return {};
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

std::string ReadDmiField(const char* field) {
    return ReadDmiField("/sys/class/dmi/id", field);
}

bool IsMachine64Bit(const std::string& machine) {
    // "x86_64" and "aarch64" match on "64", "s390x" needs its own test, and "i686" is false.
    return machine.find("64") != std::string::npos || machine == "s390x";
}

bool ReadHostName(std::string& name) {
    // The zeroed buffer is one byte longer than the size passed to gethostname, so the text stays
    // null-terminated even when the name is truncated.
    char text[HOST_NAME_MAX + 1] = {};
    name.clear();
    if (gethostname(text, sizeof text - 1) != 0) return false;
    name = text;
    return true;
}

}  // namespace sysinfo
