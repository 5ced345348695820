#include "library/system/files/runtime_folder.h"

#include <string>

#include "library/foundation/string_helpers.h"
#include "library/system/files/file.h"
#include "platform/cf/standard_folders.h"

void LGetUserRuntimeFolder(char* out) {
    const std::string folder = platform::cf::FindStandardFolder(platform::cf::StandardFolder::Runtime);
    // A cut path would name another place: none is better than that.
    if (folder.size() >= kLPathSize) {
        out[0] = 0;
        return;
    }
    tstrlcpy(out, folder.c_str(), kLPathSize);
}
