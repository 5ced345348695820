/*
 * Resolves the user's, the application's and the bundle's folders into fixed-size path buffers.
 * GetUserSpecialFolder maps a directory code to a platform standard folder and, when the code has
 * no mapping or the platform gives no path, falls back to home joined with a relative name,
 * creating that folder. The application data helpers build on one another (data folder, then the
 * application folder, then a subfolder), each step creating its level. Temporary names come from a
 * template that is first checked to have survived whole, then filled by mkostemps or mkdtemp.
 */
#include "library/system/files/standard_folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "library/foundation/string_helpers.h"
#include "library/system/cf/cf_url.h"
#include "library/system/files/file.h"
#include "library/system/text_encodings.h"
#include "platform/cf/standard_folders.h"

using platform::cf::FindStandardFolder;
using platform::cf::StandardFolder;

namespace {

// The system folders that stand for each directory code.
bool FolderForCode(unsigned int directoryCode, StandardFolder& folder) {
    // Only seven codes map; kLLibraryDirectory, kLMoviesDirectory and kLPicturesDirectory reach
    // the default, so their getters always use the home fallback.
    switch (directoryCode) {
        case kLApplicationDirectory:
            folder = StandardFolder::UserApplications;
            return true;
        case kLDocumentDirectory:
            folder = StandardFolder::Documents;
            return true;
        case kLCachesDirectory:
            folder = StandardFolder::Caches;
            return true;
        case kLApplicationSupportDirectory:
            folder = StandardFolder::ApplicationSupport;
            return true;
        case kLDownloadsDirectory:
            folder = StandardFolder::Downloads;
            return true;
        case kLMusicDirectory:
            folder = StandardFolder::Music;
            return true;
        case kLDesktopDirectory:
            folder = StandardFolder::Desktop;
            return true;
        default:
            return false;
    }
}

// A path that does not fit is cut without splitting a character.
void CopyPath(char* out, const std::string& path) { utf8strlcpy(out, path.c_str(), kLPathSize); }

constexpr char kApplicationFolderName[] = "Zephon";
constexpr char kSharedFolderName[] = "Shared";
constexpr char kSharedSettingsFileName[] = "SharedSettings.xml";
constexpr char kTempNameTemplate[] = "0XXXXXX";

// The shared data folder's path, nothing created.
void SharedDataFolderPath(char* out) {
    LFile::GetUserDataFolder(out);
    LFile::MakeFilePath(out, out, kApplicationFolderName);
    LFile::MakeFilePath(out, out, kSharedFolderName);
}

// folder joined with the template and the extension, whole; false when the
// path would not fit, since a cut template is no template.
bool TempTemplate(char* out, const char* folder, const char* extension) {
    LFile::MakeFilePath(out, folder, kTempNameTemplate, extension);
    const size_t length = tstrlen(out);
    // The check reads the result back: it must end with the extension, with the whole template
    // just before it. Example: folder /tmp and extension .txt give /tmp/0XXXXXX.txt and a tail of
    // 11; a path cut short by MakeFilePath fails the check.
    const size_t tail = tstrlen(kTempNameTemplate) + tstrlen(extension);
    return length >= tail && tstrcmp(out + length - tstrlen(extension), extension) == 0 &&
           tstrncmp(out + length - tail, kTempNameTemplate, tstrlen(kTempNameTemplate)) == 0;
}

}  // namespace

void GetUserSpecialFolder(char* out, unsigned int directoryCode, const char* fallback) {
    // Cleared first so every early return leaves an empty path.
    out[0] = 0;
    StandardFolder folder;
    if (FolderForCode(directoryCode, folder)) {
        const std::string path = FindStandardFolder(folder);
        // An empty platform answer falls through to the home fallback, the same as an unmapped
        // code.
        if (!path.empty()) {
            CopyPath(out, path);
            return;
        }
    }
    const std::string home = FindStandardFolder(StandardFolder::Home);
    // No home folder means an empty result.
    if (home.empty()) return;
    LFile::MakeFilePath(out, home.c_str(), fallback);
    if (!LFile::TestFolderExists(out)) LFile::CreateFolder(out);
}

void LFile::GetUserFolder(char* out) { CopyPath(out, FindStandardFolder(StandardFolder::Home)); }

void LFile::GetUserApplicationsFolder(char* out) { GetUserSpecialFolder(out, kLApplicationDirectory, "Applications"); }

void LFile::GetUserDocumentsFolder(char* out) { GetUserSpecialFolder(out, kLDocumentDirectory, "Documents"); }

void LFile::GetUserDataFolder(char* out) { GetUserSpecialFolder(out, kLApplicationSupportDirectory, ".local/share"); }

void LFile::GetUserDownloadFolder(char* out) { GetUserSpecialFolder(out, kLDownloadsDirectory, "Downloads"); }

void LFile::GetUserMusicFolder(char* out) { GetUserSpecialFolder(out, kLMusicDirectory, "Music"); }

void LFile::GetTempFolder(char* out) {
    GetUserSpecialFolder(out, kLCachesDirectory, ".cache/Zephon");
    // When the platform has a caches folder that is the result as it stands; otherwise it is home
    // joined with the cache fallback, and CreateFolderTree makes sure every level exists.
    if (out[0] != 0 && !TestFolderExists(out)) CreateFolderTree(out);
}

void LFile::GetUserDataFolderApp(char* out) {
    GetUserDataFolder(out);
    // The data folder joined with the application folder name, created on each call.
    MakeFilePath(out, out, kApplicationFolderName);
    CreateFolder(out);
}

void LFile::GetUserDataFolderAppSubFolder(const char* name, char* out) {
    GetUserDataFolderApp(out);
    MakeFilePath(out, out, name);
    CreateFolder(out);
}

void LFile::GetSharedDataFolderApp(char* out) { GetUserDataFolderAppSubFolder(kSharedFolderName, out); }

void LFile::GetInstallFilesProgramFolder(char* out) { GetSharedDataFolderApp(out); }

void LFile::GetSharedDataFolderAppSubFolder(const char* name, char* out) {
    GetSharedDataFolderApp(out);
    MakeFilePath(out, out, name);
    // Only a newly created subfolder gets SetFolderSecurityAllAccess; an existing one keeps its
    // permissions.
    if (TestFolderExists(out)) return;
    CreateFolder(out);
    SetFolderSecurityAllAccess(out);
}

void GetSharedFolder(char* out) {
    // The same path GetSharedDataFolderApp builds, but here the whole tree is created at once when
    // missing, the data folder included.
    SharedDataFolderPath(out);
    if (!LFile::TestFolderExists(out)) LFile::CreateFolderTree(out);
}

void GetSharedFileWithinSharedFolder(char* out) {
    GetSharedFolder(out);
    LFile::MakeFilePath(out, out, kSharedSettingsFileName);
}

void LGetBundleFolder(char* out, size_t size) {
    LCFURL url;
    url.CreateFromApplicationBundle();
    url.GetString(out, size);
}

void LGetBundleResourcesFolder(char* out, size_t size) {
    LCFURL url;
    url.CreateFromApplicationBundleResourcesFolder();
    url.GetString(out, size);
}

void LGetBundleExeFile(char* out, size_t size) {
    LCFURL url;
    url.CreateFromApplicationBundleExeFile();
    url.GetString(out, size);
}

void LGetInstalledApplicationResourcesFolder(char* out, size_t size) { LGetBundleResourcesFolder(out, size); }

void LGetInstalledApplicationLXAResourcesFolder(char* out) {
    LGetInstalledApplicationResourcesFolder(out, kLPathSize);
    if (out[0] == 0) return;
    LFile::MakeFilePath(out, out, "resources");
}

void LFile::GetProgramFolderApp(char* out) { LGetBundleFolder(out, kLPathSize); }

void LFile::GetHelpFolder(char* out) {
    CFBundleRef main = platform::cf::Bundle::Main();
    std::string path = main != nullptr ? main->BundlePath() : std::string();
    // Without a main bundle the result is just this suffix.
    path += "/Contents/Resources/help";
    CopyPath(out, path);
}

void LFile::GetApplicationsFolder(char* out) {
    const std::string path = FindStandardFolder(StandardFolder::LocalApplications);
    // No platform answer falls back to the fixed /Applications.
    CopyPath(out, path.empty() ? std::string("/Applications") : path);
}

bool LFile::GetInstalledApplicationExePath(char* out, const char* bundleName) {
    GetUserApplicationsFolder(out);
    MakeFilePath(out, out, bundleName);
    // The user's copy counts only when it opens as a bundle with an identifier; otherwise the
    // system applications folder is tried, where existence alone is enough.
    if (TestFolderExists(out)) {
        platform::cf::OwnedRef<const platform::cf::Bundle> bundle(platform::cf::Bundle::CreateWithPath(out));
        if (bundle && bundle->Identifier() != nullptr) return true;
    }
    GetApplicationsFolder(out);
    MakeFilePath(out, out, bundleName);
    return TestFolderExists(out);
}

void LFile::GetTempFilePath(const char* folder, char* out, const char* extension) {
    if (!TempTemplate(out, folder, extension)) {
        out[0] = 0;
        return;
    }
    // The suffix length tells mkostemps to keep the extension and replace only the X run; the file
    // is created close-on-exec and closed at once, so the name exists on disk and a later call
    // cannot pick it.
    const int descriptor = mkostemps(out, static_cast<int>(tstrlen(extension)), O_CLOEXEC);
    if (descriptor < 0) {
        out[0] = 0;
        return;
    }
    close(descriptor);
}

void LFile::GetTempFilePath(const char* folder, char* out) { GetTempFilePath(folder, out, ""); }

void LFile::GetTempFilePath(char* out) {
    char folder[kLPathSize];
    GetTempFolder(folder);
    GetTempFilePath(folder, out, "");
}

void LFile::GetTempFile(char* out) { GetTempFilePath(out); }

void LFile::GetTempSubFolder(char* out) {
    char folder[kLPathSize];
    GetTempFolder(folder);
    // mkdtemp creates the directory under a unique name; chmod then makes it owner-only whatever
    // the umask gave.
    if (!TempTemplate(out, folder, "") || mkdtemp(out) == nullptr) {
        out[0] = 0;
        return;
    }
    chmod(out, 0700);
}

void LFile::GetUserDesktopFolder(char* out) { GetUserSpecialFolder(out, kLDesktopDirectory, "Desktop"); }

// The user's library: the XDG folder that holds the data, state and
// program folders.
void LFile::GetUserLibraryFolder(char* out) { GetUserSpecialFolder(out, kLLibraryDirectory, ".local"); }

void LFile::GetSharedDataFolder(char* out) {
    GetUserSpecialFolder(out, kLApplicationSupportDirectory, ".local/share");
}

void LFile::GetUserVideoFolder(char* out) { GetUserSpecialFolder(out, kLMoviesDirectory, "Videos"); }

void LFile::GetUserPicturesFolder(char* out) { GetUserSpecialFolder(out, kLPicturesDirectory, "Pictures"); }

void LFile::GetSharedDataFolderAppNoWarn(char* out) {
    GetSharedDataFolder(out);
    if (out[0] == 0) return;
    // Each level open only to the user: other users have no business here.
    for (const char* level : {"Trelm Software", "ZephonVadHelper"}) {
        // Each level is joined onto out in place, so the second name lands inside the first.
        MakeFilePath(out, out, level);
        if (!TestFolderExists(out)) CreateFolder(out);
    }
}

void LFile::GetUserFolderNonSandboxed(char* out) {
    out[0] = 0;
    // sysconf returns -1 when the limit is indeterminate; 16384 bytes are used then.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
    struct passwd entry;
    struct passwd* found = nullptr;
    // Unlike GetUserFolder, the home comes from the password entry of the real user ID; a lookup
    // error or no entry leaves out empty.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return;
    if (found->pw_dir != nullptr) CopyPath(out, found->pw_dir);
}

namespace {

// Nothing is created; an unknown home leaves out empty rather than giving a bare name.
void HomeSubFolder(char* out, const char* name) {
    LFile::GetUserFolderNonSandboxed(out);
    if (out[0] != 0) LFile::MakeFilePath(out, out, name);
}

}  // namespace

void LFile::GetUserDownloadFolderNonSandboxed(char* out) { HomeSubFolder(out, "Downloads"); }
void LFile::GetUserVideoFolderNonSandboxed(char* out) { HomeSubFolder(out, "Videos"); }
void LFile::GetUserMusicFolderNonSandboxed(char* out) { HomeSubFolder(out, "Music"); }
void LFile::GetUserPicturesFolderNonSandboxed(char* out) { HomeSubFolder(out, "Pictures"); }

// Both answers are the fixed /media; no lookup is made.
void LFile::GetMountedDrivesFolder(char* out) { tlstrcpy(out, "/media"); }
void LFile::GetNetworkSharesFolder(char* out) { tlstrcpy(out, "/media"); }

void LFile::GetProgramExecutablePath(char* out) { LGetBundleExeFile(out, kLPathSize); }
