/*
 * Returns the raw text of the platform-version environment variable, or an empty string when it is
 * unset; no parsing is done here.
 */
#include "platform/sysinfo/platform_version.h"

#include <cstdlib>

namespace sysinfo {

std::string PlatformVersionText() {
    const char* text = std::getenv(kPlatformVersionVariable);
    return text != nullptr ? std::string(text) : std::string();
}

}  // namespace sysinfo
