#include "mac/audio/xpc/mach_service_folder.h"

#include <mutex>

namespace {

std::mutex& FolderMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& Folder() {
    static std::string folder = kLXPCDefaultMachServiceFolder;
    return folder;
}

}  // namespace

std::string LXPCGetMachServiceFolder() {
    std::lock_guard<std::mutex> lock(FolderMutex());
    return Folder();
}

void LXPCSetMachServiceFolder(const char* folder) {
    std::lock_guard<std::mutex> lock(FolderMutex());
    Folder() = folder != nullptr && folder[0] != 0 ? folder : kLXPCDefaultMachServiceFolder;
}
