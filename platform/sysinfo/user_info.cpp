/*
 * Reports whether the process runs with root rights and looks up the names of its supplementary
 * groups.
 */
#include "platform/sysinfo/user_info.h"

#include <grp.h>
#include <cerrno>
#include <unistd.h>

namespace sysinfo {

bool IsEffectiveRoot() {
    return geteuid() == 0;
}

std::vector<std::string> ProcessGroupNames() {
    std::vector<std::string> names;
    const long maximum = sysconf(_SC_NGROUPS_MAX);
    // Room for the system's maximum group count plus one, or 65536 plus one when sysconf gives no
    // positive limit.
    std::vector<gid_t> groups(static_cast<size_t>(maximum > 0 ? maximum : 65536) + 1);
    const int count = getgroups(static_cast<int>(groups.size()), groups.data());
    // When getgroups fails, the result is an empty list.
    if (count < 0) return names;
    std::vector<char> buffer(16384);
    for (int i = 0; i < count; ++i) {
        struct group entry {};
        struct group* found = nullptr;
        // A group with very many members needs a larger buffer.
        while (getgrgid_r(groups[static_cast<size_t>(i)], &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
               buffer.size() < (1u << 24)) {
            // Doubles the shared buffer on ERANGE, up to 16 MiB; it keeps its grown size for the
            // groups that follow.
            buffer.resize(buffer.size() * 2);
        }
        // Group ids with no entry in the database are skipped.
        if (found != nullptr && found->gr_name != nullptr) names.emplace_back(found->gr_name);
    }
    return names;
}

}  // namespace sysinfo
