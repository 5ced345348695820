#pragma once
// LCFURL: owner of one URL reference; also finds the application bundle and
// its folders.

#include <cstddef>

#include "library/system/cf/cf_types.h"

class LCFURL {
public:
    LCFURL() = default;
    // Adopts the reference.
    explicit LCFURL(CFURLRef url) : url_(url) {}
    ~LCFURL() { Release(); }

    LCFURL(const LCFURL&) = delete;
    LCFURL& operator=(const LCFURL&) = delete;

    // A file URL of the POSIX path; empty for an empty path.
    void CreateFromFilePath(const char* path);
    // The same as a directory URL.
    void CreateFromFolderPath(const char* path);

    // The application bundle's folder, its executable, its resources folder
    // and its built-in plug-ins folder; empty when the bundle gives no path.
    void CreateFromApplicationBundle();
    void CreateFromApplicationBundleExeFile();
    void CreateFromApplicationBundleResourcesFolder();
    void CreateFromApplicationBundlePluginFolder();

    // The application bundle, found on the first call and kept for the life
    // of the process (borrowed, never released); null when the program's
    // path cannot be read. The first call is made on the main thread during
    // start-up, before other threads run.
    static CFBundleRef GetAppBundle();

    // The URL's file-system path as UTF-8, cut to size - 1 bytes without
    // splitting a character; empty without a URL.
    void GetString(char* buffer, size_t size) const;

    // A URL is held and names an existing item.
    bool TestFileExists() const;
    bool TestFolderExists() const;
    // The URL names an existing folder; false without a URL.
    bool IsFolder() const;

    bool IsValid() const { return url_ != nullptr; }
    CFURLRef Get() const { return url_; }
    // Releases the URL and empties the holder.
    void Release();

private:
    void Adopt(CFURLRef url);

    CFURLRef url_ = nullptr;
};

// The bundle that a start through an alias folder stands for: when the last
// component of main's path is "Zephon_alias" and its link "Zephon" points
// into an ".app" folder, that bundle (+1); otherwise null.
CFBundleRef LCFURLCreateAliasedAppBundle(CFBundleRef main);
