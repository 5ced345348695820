/*
 * Reads the platform's version text once, parses it into major, minor and patch numbers, and
 * compares the running version against given ones. ReadOSVersion copies the text into a 260-byte
 * buffer and splits it with LParseOSVersionText. When parsing fails it takes
 * sysinfo::kDefaultPlatformVersion instead. CachedOSVersion keeps the result in a function-local
 * static, so only the first call reads anything. Every named test reduces to IsOSMacVersionOrLater
 * on major and minor alone.
 */
#include "library/system/info/os_version.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "library/foundation/number_conversions.h"
#include "library/foundation/string_helpers.h"
#include "platform/sysinfo/platform_version.h"

namespace {

struct OSVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;
};

OSVersion ReadOSVersion() {
    OSVersion version;
    const std::string text = sysinfo::PlatformVersionText();
    char cut[260];
    tlstrcpy(cut, text.c_str());
    if (LParseOSVersionText(cut, version.major, version.minor, version.patch)) return version;
    // Without a usable setting the platform's own figure stands.
    version.major = sysinfo::kDefaultPlatformVersion.major;
    version.minor = sysinfo::kDefaultPlatformVersion.minor;
    version.patch = sysinfo::kDefaultPlatformVersion.patch;
    return version;
}

const OSVersion& CachedOSVersion() {
    // Initialised on the first call only; C++ makes the initialisation of a local static
    // thread-safe, so concurrent first callers get one reading.
    static const OSVersion version = ReadOSVersion();
    return version;
}

// The part of text up to the next dot into part (cut at 259); text moves past
// that dot. False when there is no part left.
bool NextPart(const char*& text, char* part) {
    if (text == nullptr) return false;
    const char* dot = strchr(text, '.');
    // Walking "14.2.1" gives "14" with text left at "2.1", then "2" with text at "1", then "1"
    // with text set to null. A fourth call then returns false.
    const size_t length = dot != nullptr ? static_cast<size_t>(dot - text) : strlen(text);
    // A part longer than 259 characters is cut so that the terminator still fits in the 260-byte
    // part.
    const size_t kept = length < 259 ? length : 259;
    memcpy(part, text, kept);
    part[kept] = 0;
    text = dot != nullptr ? dot + 1 : nullptr;
    return true;
}

}  // namespace

bool LParseOSVersionText(const char* text, int& major, int& minor, int& patch) {
    char part[260];
    const char* rest = text;
    // An empty text, or one that starts with a dot such as ".5", fails and leaves all three
    // numbers untouched.
    if (!NextPart(rest, part) || part[0] == 0) return false;
    major = ttoi(part);
    // Missing parts count as 0, so "14" parses to 14.0.0.
    minor = NextPart(rest, part) ? ttoi(part) : 0;
    patch = NextPart(rest, part) ? ttoi(part) : 0;
    return true;
}

void LGetOSVersion(unsigned char& major, unsigned char& minor, unsigned char& patch) {
    const OSVersion& version = CachedOSVersion();
    // The narrowing keeps the low 8 bits, so a part above 255 wraps.
    major = static_cast<unsigned char>(version.major);
    minor = static_cast<unsigned char>(version.minor);
    patch = static_cast<unsigned char>(version.patch);
}

void LGetOSVersion(unsigned char& major, unsigned char& minor) {
    unsigned char patch = 0;
    LGetOSVersion(major, minor, patch);
}

void LGetOSVersionShort(char* text) {
    unsigned char major = 0;
    unsigned char minor = 0;
    unsigned char patch = 0;
    LGetOSVersion(major, minor, patch);
    // snprintf bounds the output to 260 bytes, terminator included.
    snprintf(text, 260, "%u.%u.%u", major, minor, patch);
}

bool IsOSMacVersionOrLater(unsigned char major, unsigned char minor) {
    unsigned char runningMajor = 0;
    unsigned char runningMinor = 0;
    LGetOSVersion(runningMajor, runningMinor);
    // For a running 14.2, asking for 13.5 gives true because 14 > 13, while asking for 14.3 gives
    // false.
    return runningMajor > major || (runningMajor == major && runningMinor >= minor);
}

bool IsOSMacVersion(unsigned char major, unsigned char minor) {
    unsigned char runningMajor = 0;
    unsigned char runningMinor = 0;
    LGetOSVersion(runningMajor, runningMinor);
    return runningMajor == major && runningMinor == minor;
}

const char* LGetOSLatestSupported() {
    return "15.1";
}

bool IsOSLaterThanSupported() {
    // Any running major version of 16 or more counts as newer than the supported one.
    return IsOSMacVersionOrLater(16, 0);
}

bool IsOSMacMavericksOrLater() { return IsOSMacVersionOrLater(10, 9); }
bool IsOSYosemiteOrLater() { return IsOSMacVersionOrLater(10, 10); }
bool IsOSElCapitanOrLater() { return IsOSMacVersionOrLater(10, 11); }
bool IsOSSierraOrLater() { return IsOSMacVersionOrLater(10, 12); }
bool IsOSHighSierraOrLater() { return IsOSMacVersionOrLater(10, 13); }
bool IsOSMojaveOrLater() { return IsOSMacVersionOrLater(10, 14); }
bool IsOSCatalinaOrLater() { return IsOSMacVersionOrLater(10, 15); }
bool IsOSBigSurOrLater() { return IsOSMacVersionOrLater(11, 0); }
bool IsOSMontereyOrLater() { return IsOSMacVersionOrLater(12, 0); }
bool IsOSVenturaOrLater() { return IsOSMacVersionOrLater(13, 0); }
bool IsOSSonomaOrLater() { return IsOSMacVersionOrLater(14, 0); }
bool IsOSSequoiaOrLater() { return IsOSMacVersionOrLater(15, 0); }
