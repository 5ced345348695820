/*
 * Reports the user's name from the environment, and root or administrator rights from the
 * effective user and the process's group names.
 */
#include "library/system/user_information.h"

#include <cstdlib>
#include <string>

#include "library/foundation/string_helpers.h"
#include "platform/sysinfo/user_info.h"

void LGetUserName(char* name) {
    const char* value = getenv("LOGNAME");
    if (value == nullptr) value = getenv("USER");
    tlstrcpy(name, value != nullptr ? value : "");
}

bool LIsUserRoot() {
    return sysinfo::IsEffectiveRoot();
}

bool LIsUserAdministrator() {
    if (LIsUserRoot()) return true;
    for (const std::string& group : sysinfo::ProcessGroupNames()) {
        if (group == "admin" || group == "sudo" || group == "wheel") return true;
    }
    return false;
}
