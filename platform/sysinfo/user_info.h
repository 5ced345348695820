#pragma once
// The rights of the user the process runs as.

#include <string>
#include <vector>

namespace sysinfo {

// The process acts as root (its effective user id is 0).
bool IsEffectiveRoot();

// The names of the process's supplementary groups; groups without a name in
// the group database are left out.
std::vector<std::string> ProcessGroupNames();

}  // namespace sysinfo
