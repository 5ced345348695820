/*
 * Finds a named section in a 64-bit ELF file by reading its header, its section header table and
 * its section-name table with positioned reads, and returns the section's bytes with trailing
 * zeros removed. LGetExecutableBundleVersion reads "__info_plist" that way, parses it as a
 * property list and returns its CFBundleVersion string, or "0" on any failure. Sizes taken from
 * the file are checked against the header's entry size or the 1 MiB cap before any allocation.
 */
#include "mac/audio/device/embedded_property_list.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/cf/cf_dictionary.h"
#include "platform/cf/cf_string.h"
#include "platform/cf/property_list.h"

namespace {

// Sections larger than this are not property lists of ours.
constexpr uint64_t kMaxSectionBytes = 1 << 20;

bool ReadAt(int fd, uint64_t offset, void* out, size_t size) {
    // A short read counts as a failure just like an error.
    return pread(fd, out, size, off_t(offset)) == ssize_t(size);
}

bool ReadSection(int fd, const char* wanted, std::string& bytes) {
    Elf64_Ehdr header;
    if (!ReadAt(fd, 0, &header, sizeof header)) return false;
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return false;
    // The name table's index must lie within the table; with no sections this already fails.
    if (header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shstrndx >= header.e_shnum) return false;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (!ReadAt(fd, header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr))) return false;
    const Elf64_Shdr& names = sections[header.e_shstrndx];
    if (names.sh_size > kMaxSectionBytes) return false;
    std::string table(names.sh_size, '\0');
    if (!ReadAt(fd, names.sh_offset, table.data(), table.size())) return false;
    const size_t wantedLength = std::strlen(wanted);
    for (const Elf64_Shdr& section : sections) {
        // The name's offset plus its length must fall inside the table, so the compared name ends
        // within it.
        if (section.sh_name + wantedLength >= table.size()) continue;
        if (std::strcmp(table.c_str() + section.sh_name, wanted) != 0) continue;
        // The first section with a matching name decides; one that takes no file space counts as
        // absent.
        if (section.sh_type == SHT_NOBITS || section.sh_size > kMaxSectionBytes) return false;
        bytes.assign(section.sh_size, '\0');
        if (!ReadAt(fd, section.sh_offset, bytes.data(), bytes.size())) return false;
        // A string placed in the section brings its terminating zero.
        while (!bytes.empty() && bytes.back() == 0) bytes.pop_back();
        return true;
    }
    return false;
}

}  // namespace

bool LReadExecutableSection(const std::string& executable, const char* section, std::string& bytes) {
    bytes.clear();
    const int fd = open(executable.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool found = ReadSection(fd, section, bytes);
    // Closed whatever the result.
    close(fd);
    return found;
}

std::string LGetExecutableBundleVersion(const std::string& executable) {
    namespace cf = platform::cf;
    std::string bytes;
    if (!LReadExecutableSection(executable, "__info_plist", bytes)) return "0";
    cf::OwnedRef<const cf::Object> list(cf::CreatePropertyListFromData(bytes.data(), bytes.size()));
    const auto* info = cf::As<cf::Dictionary>(list.get());
    if (info == nullptr) return "0";
    const auto* version = cf::As<cf::String>(info->Get("CFBundleVersion"));
    if (version == nullptr || version->UTF8().empty()) return "0";
    return version->UTF8();
}
