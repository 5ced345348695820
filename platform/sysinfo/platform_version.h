#pragma once
// The operating-system version that the program's version checks see. The
// checks were made for another platform's numbering, so on Linux the version
// is a setting: the environment variable below, else a default inside the
// range the program supports. Diagnostics show the real release instead (see
// os_release.h).

#include <string>

namespace sysinfo {

inline constexpr const char* kPlatformVersionVariable = "ZEPHON_PLATFORM_VERSION";

struct PlatformVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;
};

inline constexpr PlatformVersion kDefaultPlatformVersion{15, 1, 0};

// The setting's text ("major.minor.patch"), empty when it is not set.
std::string PlatformVersionText();

}  // namespace sysinfo
