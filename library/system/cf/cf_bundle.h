#pragma once
// LCFBundle: owner of one platform bundle (an application folder laid out
// as Name.app/Contents/...), with its version.

#include "library/system/cf/cf_types.h"

class LCFBundle {
public:
    LCFBundle() = default;
    ~LCFBundle() { Release(); }

    LCFBundle(const LCFBundle&) = delete;
    LCFBundle& operator=(const LCFBundle&) = delete;

    // The bundle at the folder; the holder stays empty when there is none.
    void CreateFromFullPath(const char* path);

    // Reads CFBundleVersion: "7.03" and "V 7.03" give 7 and 3, "7.03.1" gives
    // 7 and 3. False, with the numbers unchanged, when the bundle has no
    // version text.
    bool GetVersionNumber(int& major, int& minor) const;

    bool IsValid() const { return bundle_ != nullptr; }
    CFBundleRef Get() const { return bundle_; }
    // Releases the bundle and empties the holder.
    void Release();

private:
    CFBundleRef bundle_ = nullptr;
};

// The version numbers of a version text, as GetVersionNumber reads them.
bool LCFBundleParseVersion(const char* text, int& major, int& minor);
