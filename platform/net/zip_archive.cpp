/*
 * Reads zip archives through libzip, holding one handle that Open replaces and the destructor
 * discards. GetEntry combines libzip's stat with the external attributes to classify each entry.
 * ExtractTo streams an entry to a descriptor in 64 KiB blocks and checks the byte count against
 * the stated size.
 */
#include "platform/net/zip_archive.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>

namespace platform::net {

namespace {

// The MS-DOS attribute bit of a folder.
constexpr uint32_t kDosFolder = 0x10;

// write can take fewer bytes than it is given, so the loop advances until all are written, and
// EINTR simply retries.
bool WriteAll(int descriptor, const char* data, size_t size) {
    while (size != 0) {
        const ssize_t written = write(descriptor, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

ZipEntryKind KindOf(const std::string& name, uint8_t system, uint32_t attributes) {
    const bool slash = !name.empty() && name.back() == '/';
    if (system == ZIP_OPSYS_UNIX) {
        // Unix archivers keep the file mode in the upper 16 bits. Attributes 0xA1FF0000 give mode
        // 0xA1FF, whose type bits 0xA000 are S_IFLNK.
        const mode_t mode = mode_t(attributes >> 16);
        switch (mode & S_IFMT) {
            case S_IFLNK: return ZipEntryKind::Link;
            case S_IFDIR: return ZipEntryKind::Folder;
            case S_IFCHR:
            case S_IFBLK:
            case S_IFIFO:
            case S_IFSOCK: return ZipEntryKind::Special;
            default: break;
        }
    } else if ((attributes & kDosFolder) != 0) {
        return ZipEntryKind::Folder;
    }
    // A regular Unix file, or a DOS entry without the folder bit, still counts as a folder when
    // its name ends in a slash.
    return slash ? ZipEntryKind::Folder : ZipEntryKind::File;
}

}  // namespace

ZipArchive::~ZipArchive() {
    if (m_archive != nullptr) zip_discard(m_archive);
}

bool ZipArchive::Open(const std::string& path) {
    if (m_archive != nullptr) zip_discard(m_archive);
    int error = 0;
    // A failed open leaves m_archive null, so the other calls then report no entries.
    m_archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    return m_archive != nullptr;
}

size_t ZipArchive::GetEntryCount() const {
    if (m_archive == nullptr) return 0;
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    return count > 0 ? size_t(count) : 0;
}

bool ZipArchive::GetEntry(size_t index, ZipEntryInfo& info) const {
    if (index >= GetEntryCount()) return false;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // An index past the count, a failed stat or a nameless entry gives false, and an unknown size
    // reads as 0.
    if (zip_stat_index(m_archive, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_NAME) == 0) return false;
    info.name = stat.name;
    info.size = (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0;
    zip_uint8_t system = ZIP_OPSYS_DOS;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(m_archive, index, 0, &system, &attributes) != 0) return false;
    info.kind = KindOf(info.name, system, attributes);
    return true;
}

bool ZipArchive::ExtractTo(size_t index, int descriptor) const {
    ZipEntryInfo info;
    if (!GetEntry(index, info)) return false;
    zip_file_t* file = zip_fopen_index(m_archive, index, 0);
    if (file == nullptr) return false;
    char block[65536];
    uint64_t total = 0;
    bool ok = true;
    for (;;) {
        const zip_int64_t got = zip_fread(file, block, sizeof block);
        if (got == 0) break;
        total += uint64_t(got);
        // total is checked before the write, so the block that would pass the announced size is
        // never written.
        if (got < 0 || total > info.size || !WriteAll(descriptor, block, size_t(got))) {
            ok = false;
            break;
        }
    }
    // Closing reports a checksum that did not match.
    if (zip_fclose(file) != 0) ok = false;
    // A short stream fails too, because total must equal the announced size exactly.
    return ok && total == info.size;
}

}  // namespace platform::net
