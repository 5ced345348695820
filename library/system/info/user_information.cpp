/*
 * Reports who the process runs for: the name from the environment, and root rights and group
 * membership through sysinfo. It also drops from root to a chosen user for good, using the C user
 * database and the set*id calls.
 */
#include "library/system/info/user_information.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "library/foundation/string_helpers.h"
#include "library/system/process/process.h"
#include "platform/sysinfo/user_info.h"

void LGetUserName(char* name) {
    // An empty LOGNAME names nobody, so USER is asked as when it is unset.
    const char* value = LGetEnv("LOGNAME");
    // value[0] is read straight away, so LGetEnv has to give a string, never null, even for an
    // unset variable.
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

bool LIsUserRunningAsAdministrator() {
    return LIsUserAdministrator();
}

bool LSwitchToUser() {
    return LSwitchToUser(getuid());
}

bool LSwitchToUser(uid_t uid) {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system sets no size, and 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // Both an error and a user id that is not in the database end the switch before any id
    // changes.
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return false;
    // Groups first: once the user id is not root, they cannot change.
    if (initgroups(entry.pw_name, entry.pw_gid) != 0) return false;
    if (setresgid(entry.pw_gid, entry.pw_gid, entry.pw_gid) != 0) return false;
    if (setresuid(uid, uid, uid) != 0) return false;
    uid_t real = 0;
    uid_t effective = 0;
    uid_t saved = 0;
    // Reading all three ids back confirms that none of them kept its old value.
    return getresuid(&real, &effective, &saved) == 0 && real == uid && effective == uid && saved == uid;
}

bool LSwitchToRoot() {
    return setuid(0) == 0;
}
