/*
 * Holds one platform bundle and reads its version number. CreateFromFullPath opens the bundle from
 * a folder URL, and GetVersionNumber hands the bundle's version text to LCFBundleParseVersion.
 */
#include "library/system/cf/cf_bundle.h"

#include "library/foundation/number_conversions.h"
#include "library/foundation/string_helpers.h"
#include "library/system/cf/cf_string.h"
#include "library/system/cf/cf_url.h"
#include "library/system/text_encodings.h"

void LCFBundle::Release() {
    CFRelease(bundle_);
    bundle_ = nullptr;
}

void LCFBundle::CreateFromFullPath(const char* path) {
    // Released first so that a failed URL leaves the holder empty.
    Release();
    LCFURL url;
    url.CreateFromFolderPath(path);
    if (!url.IsValid()) return;
    bundle_ = platform::cf::Bundle::CreateWithPath(url.Get()->CopyFileSystemPath());
}

bool LCFBundle::GetVersionNumber(int& major, int& minor) const {
    if (bundle_ == nullptr) return false;
    // The value is null when the key is missing or its value is not a string.
    CFStringRef value = platform::cf::As<platform::cf::String>(bundle_->GetValueForInfoDictionaryKey("CFBundleVersion"));
    if (value == nullptr) return false;
    LCFString text;
    text.CreateCopyFrom(value);
    char version[260];
    text.GetString(version, sizeof(version));
    return LCFBundleParseVersion(version, major, minor);
}

bool LCFBundleParseVersion(const char* text, int& major, int& minor) {
    if (text[0] == 0) return false;
    char version[260];
    tlstrcpy(version, text);
    char* start = version;
    // Example: "V 2.5" restarts after the space and gives 2 and 5, while "V3.1" skips the 'V' and
    // gives 3 and 1.
    if (start[0] == 'V') {
        char* space = tstrchr(start, ' ');
        start = space != nullptr ? space + 1 : start + 1;
    }
    char* dot = tstrchr(start, '.');
    const char* rest = "";
    if (dot != nullptr) {
        *dot = 0;
        rest = dot + 1;
    }
    major = ttoi(start);
    minor = ttoi(rest);
    return true;
}
