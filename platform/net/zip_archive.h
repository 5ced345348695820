#pragma once
// Reading zip archives: the entries' names and kinds, and each file's bytes,
// checked against the archive's checksum.

#include <cstddef>
#include <cstdint>
#include <string>

struct zip;

namespace platform::net {

enum class ZipEntryKind {
    File,
    Folder,
    // A symbolic link.
    Link,
    // A device, pipe or socket.
    Special,
};

struct ZipEntryInfo {
    // As stored, in UTF-8.
    std::string name;
    ZipEntryKind kind = ZipEntryKind::File;
    uint64_t size = 0;
};

class ZipArchive {
public:
    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // False when the file is no readable zip archive.
    bool Open(const std::string& path);

    size_t GetEntryCount() const;
    bool GetEntry(size_t index, ZipEntryInfo& info) const;

    // Writes the entry's bytes to the descriptor. False for an encrypted or
    // damaged entry, a wrong checksum, more bytes than announced, or a
    // failed write.
    bool ExtractTo(size_t index, int descriptor) const;

private:
    zip* m_archive = nullptr;
};

}  // namespace platform::net
