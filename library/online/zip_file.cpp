#include "library/online/zip_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "library/foundation/string_helpers.h"
#include "library/online/component_modes.h"
#include "library/system/files/file.h"
#include "platform/net/zip_archive.h"

using platform::net::ZipArchive;
using platform::net::ZipEntryInfo;
using platform::net::ZipEntryKind;

namespace {

// Longer names are refused rather than cut.
constexpr size_t kLongestName = 4000;

// The entry's name as path components, or false when it would leave the
// folder: an absolute name, a ".." component.
bool SplitName(const std::string& name, std::vector<std::string>& components) {
    components.clear();
    if (name.empty() || name[0] == '/' || name.size() > kLongestName) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part == "..") return false;
        if (!part.empty() && part != ".") components.push_back(part);
        start = end + 1;
    }
    return true;
}

bool IsRealFolder(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes each folder of the path below root that is missing; the staging
// folder holds only what this unpacking made, so no link can lie on the way.
bool MakeFolders(const std::string& root, const std::vector<std::string>& components, size_t count) {
    std::string path = root;
    for (size_t i = 0; i < count; ++i) {
        path += "/" + components[i];
        if (mkdir(path.c_str(), 0700) != 0 && (errno != EEXIST || !IsRealFolder(path))) return false;
    }
    return true;
}

bool ExtractEntry(const ZipArchive& archive, size_t index, const ZipEntryInfo& info,
                  const std::vector<std::string>& components, const std::string& root) {
    if (components.empty()) return info.kind == ZipEntryKind::Folder;
    if (info.kind == ZipEntryKind::Folder) return MakeFolders(root, components, components.size());
    if (!MakeFolders(root, components, components.size() - 1)) return false;
    std::string path = root;
    for (const std::string& part : components) path += "/" + part;
    // A second entry of the same name is refused, not merged.
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) return false;
    const bool written = archive.ExtractTo(index, file);
    return close(file) == 0 && written;
}

bool Unpack(const ZipArchive& archive, const std::string& root) {
    std::vector<std::string> components;
    for (size_t i = 0; i < archive.GetEntryCount(); ++i) {
        ZipEntryInfo info;
        if (!archive.GetEntry(i, info) || !SplitName(info.name, components)) return false;
        if (!ExtractEntry(archive, i, info, components, root)) return false;
    }
    return true;
}

// Every entry is one this unpacking will take.
bool CheckEntries(const ZipArchive& archive) {
    std::vector<std::string> components;
    for (size_t i = 0; i < archive.GetEntryCount(); ++i) {
        ZipEntryInfo info;
        if (!archive.GetEntry(i, info) || !SplitName(info.name, components)) return false;
        if (info.kind == ZipEntryKind::Link || info.kind == ZipEntryKind::Special) return false;
    }
    return true;
}

bool RemoveItem(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return errno == ENOENT;
    if (S_ISDIR(info.st_mode)) return LFile::DeleteFolderTree(path.c_str());
    return unlink(path.c_str()) == 0;
}

// Moves the staged item into folder under its name, replacing what stands
// there.
bool PlaceItem(const std::string& staging, const std::string& folder, const std::string& name) {
    const std::string from = staging + "/" + name;
    const std::string to = folder + "/" + name;
    if (rename(from.c_str(), to.c_str()) == 0) return true;
    // A folder in the way (rename replaces only empty ones): set it aside in
    // the staging folder, which goes afterwards.
    const std::string old = staging + "/.replaced-" + name;
    if (rename(to.c_str(), old.c_str()) != 0 && !RemoveItem(to)) return false;
    return rename(from.c_str(), to.c_str()) == 0;
}

bool PlaceAll(const std::string& staging, const std::string& folder) {
    std::vector<std::string> names;
    DIR* listing = opendir(staging.c_str());
    if (listing == nullptr) return false;
    while (const dirent* entry = readdir(listing)) {
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
    }
    closedir(listing);
    for (const std::string& name : names) {
        if (!PlaceItem(staging, folder, name)) return false;
    }
    return true;
}

}  // namespace

LZipFile::LZipFile(const char* path) {
    tstrlcpy(m_path, path, sizeof m_path);
    LFile::GetFolderFromPath(m_folder, m_path);
}

bool LZipFile::ExtractAllFiles(const char* folder) const {
    ZipArchive archive;
    if (!archive.Open(m_path) || !CheckEntries(archive)) return false;
    if (!LFile::TestFolderExists(folder) && !LFile::CreateFolderTree(folder) && !LFile::TestFolderExists(folder)) {
        return false;
    }
    std::string staging = std::string(folder) + "/.unzip-XXXXXX";
    if (mkdtemp(staging.data()) == nullptr) return false;
    const bool unpacked = Unpack(archive, staging) && LComponentApplyModes(staging.c_str()) &&
                          chmod(staging.c_str(), 0700) == 0 && PlaceAll(staging, folder);
    LFile::DeleteFolderTree(staging.c_str());
    return unpacked;
}

bool LZipFileExtractAllFiles(const char* zip, const char* folder) { return LZipFile(zip).ExtractAllFiles(folder); }
