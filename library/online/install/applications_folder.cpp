/*
 * Gives the applications folder, preferring one that a test set over the system's. A mutex guards
 * only the stored test folder.
 */
#include "library/online/install/applications_folder.h"

#include <mutex>
#include <string>

#include "library/foundation/string_helpers.h"
#include "library/system/files/file.h"

namespace {

std::mutex gLock;
std::string gFolderForTests;

}  // namespace

void LInstallGetApplicationsFolder(char* out) {
    {
        std::lock_guard<std::mutex> scope(gLock);
        if (!gFolderForTests.empty()) {
            tstrlcpy(out, gFolderForTests.c_str(), 260);
            return;
        }
    }
    // The system lookup runs after the lock is released.
    LFile::GetApplicationsFolder(out);
}

void LInstallSetApplicationsFolderForTests(const char* folder) {
    std::lock_guard<std::mutex> scope(gLock);
    gFolderForTests = folder != nullptr ? folder : "";
}
