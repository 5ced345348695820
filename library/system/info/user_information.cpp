#include "library/system/info/user_information.h"

#include <string>

#include "library/foundation/string_helpers.h"
#include "library/system/process/process.h"
#include "platform/sysinfo/user_info.h"

void LGetUserName(char* name) {
    // An empty LOGNAME names nobody, so USER is asked as when it is unset.
    const char* value = LGetEnv("LOGNAME");
    if (value[0] == 0) value = LGetEnv("USER");
    tlstrcpy(name, value);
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
