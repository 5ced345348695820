/*
 * Builds every path of the virtual device by putting the install root in front of a fixed
 * location, and points the helper's service folder there. It also compares version texts by the
 * value of their digit runs and reads a bundle's CFBundleVersion for such comparisons.
 */
#include "mac/audio/xpc/vad_locations.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "mac/audio/xpc/mach_service_folder.h"
#include "platform/cf/bundle.h"

std::string LVADGetInstallRoot() {
    return platform::cf::GetInstallRoot();
}

std::string LVADInstallPath(const std::string& location) {
    // Plain concatenation: root "" gives "/run/zephon", and root "/tmp/r" gives
    // "/tmp/r/run/zephon".
    return LVADGetInstallRoot() + location;
}

void LVADUseInstallRootServiceFolder() {
    LXPCSetMachServiceFolder(LVADInstallPath(kVADServiceFolder).c_str());
}

namespace {

// The value of the digit run at text, leading zeros skipped; text moves past it.
std::string DigitRun(const char*& text) {
    while (*text == '0' && std::isdigit(static_cast<unsigned char>(text[1]))) ++text;
    // The skip keeps the last digit, so "007" yields "7" and "000" yields "0", never an empty run.
    const char* start = text;
    while (std::isdigit(static_cast<unsigned char>(*text))) ++text;
    return std::string(start, text);
}

}  // namespace

int LVADCompareVersions(const char* a, const char* b) {
    if (a == nullptr) a = "";
    if (b == nullptr) b = "";
    while (*a != 0 && *b != 0) {
        const bool digitA = std::isdigit(static_cast<unsigned char>(*a));
        const bool digitB = std::isdigit(static_cast<unsigned char>(*b));
        if (digitA && digitB) {
            const std::string runA = DigitRun(a);
            const std::string runB = DigitRun(b);
            // With leading zeros gone, a longer run is the larger number ("10" beats "9"); equal
            // lengths then compare as text, which matches numeric order with no overflow for long
            // runs.
            if (runA.size() != runB.size()) return runA.size() < runB.size() ? -1 : 1;
            const int order = runA.compare(runB);
            if (order != 0) return order < 0 ? -1 : 1;
            continue;
        }
        if (*a != *b) return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b) ? -1 : 1;
        ++a;
        ++b;
    }
    if (*a == *b) return 0;
    // When one text ends first it orders first: "7.1" against "7.1a" gives -1.
    return *a == 0 ? -1 : 1;
}

std::string LVADGetBundleVersion(const std::string& bundlePath) {
    platform::cf::OwnedRef<const platform::cf::Bundle> bundle(platform::cf::Bundle::CreateWithPath(bundlePath));
    // A bundle that cannot be opened, or has no version or an empty one, counts as version "0".
    if (!bundle) return "0";
    const auto* version =
        platform::cf::As<platform::cf::String>(bundle->GetValueForInfoDictionaryKey("CFBundleVersion"));
    if (version == nullptr || version->UTF8().empty()) return "0";
    return version->UTF8();
}
