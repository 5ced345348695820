#pragma once
// Descriptions of the machine for diagnostic reports: the processor's brand
// text from /proc/cpuinfo, the display adapters on the PCI bus (named from the
// PCI id list where one is installed), the processor count and the host name.
// The parsers take the files' text so that they can be tested on given input.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sysinfo {

// The brand text of the first processor: "model name", else the lines that
// other architectures use for it ("Model", "Hardware", "cpu model", "cpu").
// Empty when none is there.
std::string ParseCpuBrand(std::string_view cpuinfo);
// False when /proc/cpuinfo cannot be read or names no brand.
bool ReadCpuBrand(std::string& brand);

// The vendor's and the device's names in a PCI id list (the pci.ids format:
// vendors at the start of a line, their devices after one tab); empty where
// the list has no entry.
struct PciNames {
    std::string vendor;
    std::string device;
};
PciNames LookupPciNames(std::string_view pciIds, uint16_t vendor, uint16_t device);

// One text per display controller (PCI class 0x03) among the device folders
// under devicesFolder (laid out like /sys/bus/pci/devices), in folder-name
// order: "<vendor> <device>" from the id list, else the ids in hexadecimal.
std::vector<std::string> ReadDisplayAdapters(const std::string& devicesFolder, std::string_view pciIds);
// The same for this machine, with the installed id list when there is one.
std::vector<std::string> ReadDisplayAdapters();

// The number of configured processors; 0 when the system does not say.
int ProcessorCount();

// False when the name cannot be read.
bool ReadHostName(std::string& name);

// One field of the firmware's machine description (DMI), such as
// "sys_vendor" or "product_name", from a folder laid out like
// /sys/class/dmi/id, without its line end; empty when it cannot be read
// (machines without DMI, fields only root may read).
std::string ReadDmiField(const std::string& dmiFolder, const char* field);
std::string ReadDmiField(const char* field);

// The kernel runs a 64-bit machine type (its uname machine name has "64" in
// it: x86_64, aarch64, ppc64le, riscv64, s390x aside, which is 64-bit too).
bool IsMachine64Bit(const std::string& machine);

}  // namespace sysinfo
