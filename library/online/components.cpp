/*
 * Decides whether a named component is installed and where its main file lies, using only
 * existence checks. Names of the system families (infozip, zlib, ffmpeg, decoders) resolve to
 * fixed system locations, which tests can replace through the lock-guarded overrides. Every other
 * name is looked up in the per-user component folder: a plain file there counts as installed, and
 * a folder is checked by its name for the files it must hold. The path out-argument names the
 * found main file on success.
 */
#include "library/online/components.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "library/foundation/string_helpers.h"
#include "library/image/scale/ffmpeg_manager.h"
#include "library/soundfile/decoders/decoder_components.h"
#include "library/system/files/file.h"
#include "library/system/files/standard_folders.h"

namespace {

// Null-ended list for AllFilesIn; its first entry is the file whose path is reported, so the order
// matters.
constexpr const char* kSevenZipFiles[] = {"7za3x64", "7z.so", nullptr};

// Guards gOverrides, which LComponentSetSystemPaths writes and SystemPaths reads.
std::mutex gPathsLock;
LComponentSystemPaths gOverrides;

// Starts from the built-in locations and replaces each one whose override is non-empty, so an
// override with only zlib filled keeps the default unzip path and library folder. A copy is
// returned, so the lock is held only inside this call.
LComponentSystemPaths SystemPaths() {
    LComponentSystemPaths paths{"/usr/bin/unzip", ZEPHON_SYSTEM_LIBRARY_FOLDER "/libz.so.1",
                                LFFMPEGSystemLibraryFolder()};
    std::lock_guard<std::mutex> scope(gPathsLock);
    if (!gOverrides.unzip.empty()) paths.unzip = gOverrides.unzip;
    if (!gOverrides.zlib.empty()) paths.zlib = gOverrides.zlib;
    if (!gOverrides.libraryFolder.empty()) paths.libraryFolder = gOverrides.libraryFolder;
    return paths;
}

bool Exists(const char* path) {
    struct stat info;
    return stat(path, &info) == 0;
}

// Every file of the list in folder; path then names the first.
bool AllFilesIn(const char* folder, const char* const* files, char* path) {
    // Emptied first so that every false return leaves path empty.
    path[0] = 0;
    char candidate[kLPathSize];
    // Every listed file must exist; the first missing one ends the check without touching path.
    for (const char* const* file = files; *file != nullptr; ++file) {
        if (!Exists(LFile::MakeFilePath(candidate, folder, *file))) return false;
    }
    // An empty list counts as not installed rather than trivially complete.
    if (files[0] == nullptr) return false;
    LFile::MakeFilePath(path, folder, files[0]);
    return true;
}

// One named file inside the component folder's sub-folder.
bool FileInComponentFolder(const char* folderName, const char* fileName, char* path) {
    path[0] = 0;
    char folder[kLPathSize];
    if (!LComponentGetFolder(folder)) return false;
    // The folder buffer is reused for the joined sub-folder path; path receives the candidate only
    // once it exists.
    LFile::MakeFilePath(folder, folder, folderName);
    char candidate[kLPathSize];
    if (!Exists(LFile::MakeFilePath(candidate, folder, fileName))) return false;
    tlstrcpy(path, candidate);
    return true;
}

bool SystemFileInstalled(const std::string& file, char* path) {
    tlstrcpy(path, file.c_str());
    return Exists(path);
}

// A component that the folder rule finds as a folder: its name decides.
bool FolderComponentInstalled(const char* name, char* path) {
    // Only these four folder names are known; a folder under any other name counts as not
    // installed. The 7za folder must hold both entries of kSevenZipFiles, the others one named
    // file.
    if (tstrcmp(name, "unrar") == 0) return LComponentIsUnrarComponentInstalled(path);
    if (tstrcmp(name, "minizip2x64") == 0) return LComponentIsMiniZipComponentInstalled(path);
    if (tstrcmp(name, "7za3x64") == 0) return LComponentIs7zaComponentInstalled(path, name);
    if (tstrcmp(name, "zipextractingstub") == 0) {
        return FileInComponentFolder("zipextractingstub", "zipextractingstub", path);
    }
    return false;
}

}  // namespace

bool LComponentGetFolder(char* out) {
    // False when no base folder is known. Otherwise the folder and any missing parents are
    // created, and the result reflects whether it exists afterwards, so a failed creation also
    // gives false.
    GetUserSpecialFolder(out, kLApplicationSupportDirectory, ".local/share");
    if (out[0] == 0) return false;
    LFile::MakeFilePath(out, out, "Trelm Software");
    LFile::MakeFilePath(out, out, "Components");
    if (!LFile::TestFolderExists(out)) LFile::CreateFolderTree(out);
    return LFile::TestFolderExists(out);
}

void LComponentGetBundlesComponentsFolder(char* out) {
    LGetInstalledApplicationLXAResourcesFolder(out);
    if (out[0] != 0) LFile::MakeFilePath(out, out, "components");
}

// Prefix tests ignoring case, so "InfoZip30" and "ZLIB2" fall into their families.
bool LComponentIsInfoZipComponent(const char* name) { return strncasecmp(name, "infozip", 7) == 0; }

bool LComponentIsZLibComponent(const char* name) { return strncasecmp(name, "zlib", 4) == 0; }

bool LComponentIsFFmpegComponent(const char* name) { return strncasecmp(name, "ffmpeg", 6) == 0; }

// Unlike the family tests, this needs an exact, case-sensitive match with one of the sound
// decoders' component names.
bool LComponentIsDecoderComponent(const char* name) {
    const char* const decoders[] = {kLDecoderComponentMP3,     kLDecoderComponentOgg,          kLDecoderComponentAAC,
                                    kLDecoderComponentAMR,     kLDecoderComponentSpeex,        kLDecoderComponentWindowsMedia,
                                    kLDecoderComponentMusepack, kLDecoderComponentQCP,         kLDecoderComponentRCAVOC};
    for (const char* decoder : decoders) {
        if (tstrcmp(name, decoder) == 0) return true;
    }
    return false;
}

bool LComponentIsSystemComponent(const char* name) {
    return LComponentIsInfoZipComponent(name) || LComponentIsZLibComponent(name) ||
           LComponentIsFFmpegComponent(name) || LComponentIsDecoderComponent(name);
}

bool LComponentIsComponentInstalled(const char* name, char* path) {
    path[0] = 0;
    const LComponentSystemPaths system = SystemPaths();
    // The family tests run first, so a family name is never looked up in the component folder,
    // even when such an entry exists there.
    if (LComponentIsInfoZipComponent(name)) return SystemFileInstalled(system.unzip, path);
    if (LComponentIsZLibComponent(name)) return SystemFileInstalled(system.zlib, path);
    if (LComponentIsFFmpegComponent(name)) return LComponentIsFFmpegComponentInstalled(path, name);
    if (LComponentIsDecoderComponent(name)) return LDecoderComponentGetPath(name, path);

    char folder[kLPathSize];
    // On failure path receives the folder buffer as LComponentGetFolder left it.
    if (!LComponentGetFolder(folder)) {
        tlstrcpy(path, folder);
        return false;
    }
    // Only this name gets a suffix: "libunrarx64" is sought as "<folder>/libunrarx64.so", any
    // other name as "<folder>/<name>" exactly.
    const bool unrarLibrary = tstrcmp(name, "libunrarx64") == 0;
    LFile::MakeFilePath(path, folder, name, unrarLibrary ? ".so" : "");
    struct stat info;
    // When nothing exists there, path still names the candidate, showing where the component was
    // looked for.
    if (stat(path, &info) != 0) return false;
    // Any entry that is not a folder counts as installed without its content being checked.
    if (!S_ISDIR(info.st_mode)) return true;
    return FolderComponentInstalled(name, path);
}

bool LComponentIsComponentInstalled(const char* name) {
    char path[kLPathSize];
    return LComponentIsComponentInstalled(name, path);
}

bool LComponentGetPath(const char* name, char* path) { return LComponentIsComponentInstalled(name, path); }

bool LComponentIsFFmpegComponentInstalled(char* path, const char* name) {
    return LComponentIsFFmpegComponentInstalled(path, name, LFFMPEGLibraryFiles());
}

// The name is not used; only the file list and the library folder, which honours overrides,
// decide.
bool LComponentIsFFmpegComponentInstalled(char* path, const char*, const char* const* files) {
    return LFFMPEGFindLibraries(SystemPaths().libraryFolder.c_str(), files, path);
}

bool LComponentIs7zaComponentInstalled(char* path, const char* name) {
    path[0] = 0;
    char folder[kLPathSize];
    if (!LComponentGetFolder(folder)) return false;
    return AllFilesIn(LFile::MakeFilePath(folder, folder, name), kSevenZipFiles, path);
}

bool LComponentIsMiniZipComponentInstalled(char* path) {
    return FileInComponentFolder("minizip2x64", "libminizip.so", path);
}

bool LComponentIsUnrarComponentInstalled(char* path) { return FileInComponentFolder("unrar", "libunrar.so", path); }

// A folder that cannot be opened also yields an invalid iterator, so it counts as empty.
bool LFolderIsEmpty(const char* folder) {
    LFile::FolderIterator it(folder);
    return !it.IsValid();
}

bool LComponentIsZipComponent(const char*) { return true; }

bool LExecutableMatchesCurrentArchitecture(const char*) { return true; }

bool LDylibMatchesCurrentArchitecture(const char*) { return true; }

LComponentSystemPaths LComponentGetSystemPaths() { return SystemPaths(); }

// Replaces all overrides at once; an all-empty struct brings back the defaults on the next read.
void LComponentSetSystemPaths(const LComponentSystemPaths& paths) {
    std::lock_guard<std::mutex> scope(gPathsLock);
    gOverrides = paths;
}
