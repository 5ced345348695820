#include "mac/audio/xpc/mach_service_folder.h"

#include <mutex>

#include "mac/audio/xpc/vad_locations.h"

namespace {

std::mutex& FolderMutex() {
    static std::mutex mutex;
    return mutex;
}

// Under the install root, like every other location of the virtual device,
// so the helper, the driver and the application meet in one folder.
std::string DefaultFolder() { return LVADInstallPath(kVADServiceFolder); }

std::string& Folder() {
    static std::string folder = DefaultFolder();
    return folder;
}

}  // namespace

std::string LXPCGetMachServiceFolder() {
    std::lock_guard<std::mutex> lock(FolderMutex());
    return Folder();
}

void LXPCSetMachServiceFolder(const char* folder) {
    std::lock_guard<std::mutex> lock(FolderMutex());
    Folder() = folder != nullptr && folder[0] != 0 ? std::string(folder) : DefaultFolder();
}
