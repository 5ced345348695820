#pragma once
// The real release of the running system, for diagnostics: the distribution
// from os-release and the kernel from uname. The program's version checks do
// not use these (see platform_version.h).

#include <string>
#include <string_view>

namespace sysinfo {

// The fields of an os-release file that describe the distribution.
struct OsRelease {
    std::string name;        // NAME
    std::string version;     // VERSION
    std::string versionId;   // VERSION_ID
    std::string id;          // ID
    std::string prettyName;  // PRETTY_NAME
};

// Lines of KEY=value; values may be quoted with '"' (where '\' escapes the
// next character) or with '\''. Comments, blank lines, lines without '=' and
// unknown keys are passed over. False when no known key was found.
bool ParseOsRelease(std::string_view text, OsRelease& release);
// /etc/os-release, else /usr/lib/os-release.
bool ReadOsRelease(OsRelease& release);

struct KernelInfo {
    std::string name;     // "Linux"
    std::string release;  // "6.1.0-18-amd64"
    std::string machine;  // "x86_64"
};

bool ReadKernelInfo(KernelInfo& kernel);

// "Debian GNU/Linux 12 (bookworm); Linux 6.1.0-18-amd64 x86_64": the pretty
// name, else the name and version, then the kernel; parts that are not known
// are left out.
std::string DescribeOperatingSystem(const OsRelease& release, const KernelInfo& kernel);
std::string DescribeRunningOperatingSystem();

}  // namespace sysinfo
