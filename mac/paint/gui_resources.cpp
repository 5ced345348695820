/*
 * Keeps an optional resources-folder override behind a mutex and builds resource paths from
 * whichever folder is in force, the override or the installed application's.
 */
#include "mac/paint/gui_resources.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "library/system/files/standard_folders.h"

namespace gui_resources_detail {

std::mutex gFolderLock;
std::string gFolder;

}  // namespace gui_resources_detail

void LGuiGetResourcesFolder(char* out) {
    using namespace gui_resources_detail;
    {
        const std::lock_guard<std::mutex> lock(gFolderLock);
        // The lock covers only the read of the override; with none set, the installed folder is
        // looked up outside it. Output is cut to 259 characters plus the terminator.
        if (!gFolder.empty()) {
            std::snprintf(out, 260, "%s", gFolder.c_str());
            return;
        }
    }
    LGetInstalledApplicationLXAResourcesFolder(out);
}

void LGuiSetResourcesFolder(const char* folder) {
    using namespace gui_resources_detail;
    const std::lock_guard<std::mutex> lock(gFolderLock);
    // Null clears the override, like an empty string.
    gFolder = folder != nullptr ? folder : "";
}

void LGuiMakeResourcePath(char* out, const char* type, const char* name) {
    char folder[260] = {};
    LGuiGetResourcesFolder(folder);
    // Cut at 259 characters like every path here.
    std::string path = std::string(folder) + "/" + type + "/" + name + "." + type;
    if (path.size() > 259) path.resize(259);
    // The terminator is copied too, so out needs room for 260 bytes.
    std::memcpy(out, path.c_str(), path.size() + 1);
}
