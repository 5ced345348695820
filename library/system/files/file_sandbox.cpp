// LFile's sandbox paths: the container is the home folder the process is
// given; paths lead out of it through links.

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "library/foundation/string_helpers.h"
#include "library/system/files/file.h"
#include "library/system/files/sandbox_bookmarks.h"
#include "platform/cf/standard_folders.h"

namespace {

// Turns sandbox paths into the real places they lead to. The container is the process's home
// folder with trailing slashes removed. A path counts as inside when it starts with that folder,
// compared without case. MakeNonSandboxedFilePath resolves an existing path in full. For a path
// that does not exist yet, it walks down from the container to the first link. GetPathFromOSRef
// accepts a path once one of the bookmark manager's access checks agrees, and empties it
// otherwise.
std::string ContainerFolder() {
    std::string home = platform::cf::FindStandardFolder(platform::cf::StandardFolder::Home);
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    return home;
}

// An empty folder never matches, so a failed home lookup puts no path inside.
bool BeginsWith(const std::string& path, const std::string& folder) {
    return !folder.empty() && path.size() >= folder.size() &&
           strncasecmp(path.c_str(), folder.c_str(), folder.size()) == 0;
}

bool Outside(const std::string& path, const std::string& container) {
    return !BeginsWith(path, container);
}

// False whenever realpath fails, for example when a component is missing; resolved is then left
// unchanged.
bool Resolve(const std::string& path, std::string& resolved) {
    char buffer[PATH_MAX];
    if (realpath(path.c_str(), buffer) == nullptr) return false;
    resolved = buffer;
    return true;
}

}  // namespace

bool LFile::IsPathInSandbox(const char* path) {
    return BeginsWith(path, ContainerFolder());
}

bool LFile::MakeNonSandboxedFilePath(char* real, const char* path) {
    // Emptied first, so every false return leaves an empty string behind.
    real[0] = 0;
    const std::string container = ContainerFolder();
    if (container.empty()) return false;
    struct stat status;
    std::string resolved;
    // An existing path is resolved as a whole, following every link. It succeeds only when it
    // lands outside the container.
    if (lstat(path, &status) == 0) {
        if (!Resolve(path, resolved) || !Outside(resolved, container)) return false;
        tlstrcpy(real, resolved.c_str());
        return true;
    }
    // A path that does not exist yet: the first link on the way down from
    // the container decides where it leads.
    if (!BeginsWith(path, container)) return false;
    // Example with container /home/u and path /home/u/Docs/new.txt: rest is "Docs/new.txt", the
    // first component is "Docs" and rest becomes "/new.txt".
    std::string rest = path + container.size();
    while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    std::string walked = container;
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string component = rest.substr(0, slash);
        rest = slash == std::string::npos ? std::string() : rest.substr(slash);
        walked += "/" + component;
        // Each component on the way must exist, so only the last, missing part can come after the
        // link.
        if (lstat(walked.c_str(), &status) != 0) return false;
        if (!S_ISLNK(status.st_mode)) {
            while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
            continue;
        }
        // With Docs linking to /mnt/d, the result is "/mnt/d" plus "/new.txt". A link that
        // resolves back inside the container fails.
        if (!Resolve(walked, resolved) || !Outside(resolved, container)) return false;
        tlstrcpy(real, (resolved + rest).c_str());
        return true;
    }
    // Reached only when every component exists and none is a link.
    return false;
}

bool LFile::GetPathFromOSRef(const char* reference, char* path) {
    tlstrcpy(path, reference);
    // An empty reference passes unchanged.
    if (path[0] == 0) return true;
    if (LSandboxBookmarkManager::IsAccessAllowedByEntitlement(path, false)) return true;
    if (LSandboxBookmarkManager::IsAccessStarted(path)) return true;
    if (LSandboxBookmarkManager::StartAccessingSecurityScopedResource(path)) return true;
    path[0] = 0;
    return false;
}
