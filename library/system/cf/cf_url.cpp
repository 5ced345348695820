/*
 * Builds file URLs from paths and from the application bundle's folders, and reads paths and
 * existence back from them. Every Create call releases the held URL and then adopts the new +1
 * reference, so a failed lookup leaves the holder empty. The bundle comes from GetAppBundle. It
 * looks once for a bundle reached through an alias folder, otherwise uses the main bundle, and
 * caches the answer in a function-local static.
 */
#include "library/system/cf/cf_url.h"

#include <sys/stat.h>

#include <unistd.h>

#include <string>

#include "library/system/text_encodings.h"

namespace {

// Writes nothing for a zero size, since there is no room even for a terminator.
void CopyOut(const std::string& text, char* buffer, size_t size) {
    if (size == 0) return;
    utf8strlcpy(buffer, text.c_str(), size);
}

// The link's target; empty when it is no link or cannot be read.
std::string ReadLink(const std::string& path) {
    // readlink does not terminate its output and returns a byte count. A count equal to the buffer
    // size may mean the target was cut, so it is rejected along with errors (-1) and empty
    // targets.
    std::string target(4096, '\0');
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return {};
    target.resize(static_cast<size_t>(n));
    return target;
}

}  // namespace

// Releases first, so adopting a new reference never leaves the previous one unreleased.
void LCFURL::Adopt(CFURLRef url) {
    Release();
    url_ = url;
}

void LCFURL::Release() {
    CFRelease(url_);
    url_ = nullptr;
}

void LCFURL::CreateFromFilePath(const char* path) {
    Release();
    Adopt(platform::cf::URL::CreateWithFilePath(path, false));
}

void LCFURL::CreateFromFolderPath(const char* path) {
    Release();
    Adopt(platform::cf::URL::CreateWithFilePath(path, true));
}

void LCFURL::CreateFromApplicationBundle() {
    Release();
    CFBundleRef bundle = GetAppBundle();
    // An empty bundle path is refused, so no URL of an empty path is adopted.
    if (bundle == nullptr || bundle->BundlePath().empty()) return;
    Adopt(platform::cf::URL::CreateWithFilePath(bundle->BundlePath(), true));
}

void LCFURL::CreateFromApplicationBundleExeFile() {
    Release();
    CFBundleRef bundle = GetAppBundle();
    if (bundle == nullptr || bundle->ExecutablePath().empty()) return;
    Adopt(platform::cf::URL::CreateWithFilePath(bundle->ExecutablePath(), false));
}

void LCFURL::CreateFromApplicationBundleResourcesFolder() {
    Release();
    CFBundleRef bundle = GetAppBundle();
    if (bundle == nullptr) return;
    const std::string path = bundle->ResourcesPath();
    if (path.empty()) return;
    Adopt(platform::cf::URL::CreateWithFilePath(path, true));
}

void LCFURL::CreateFromApplicationBundlePluginFolder() {
    Release();
    CFBundleRef bundle = GetAppBundle();
    if (bundle == nullptr) return;
    const std::string path = bundle->BuiltInPlugInsPath();
    if (path.empty()) return;
    Adopt(platform::cf::URL::CreateWithFilePath(path, true));
}

// Only a main bundle whose last path component equals the alias name tested below qualifies. The
// link inside it is read and cut just after its first ".app", so "/Apps/X.app/Contents/MacOS/X"
// yields "/Apps/X.app".
CFBundleRef LCFURLCreateAliasedAppBundle(CFBundleRef main) {
    if (main == nullptr) return nullptr;
    const std::string& path = main->BundlePath();
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name != "Zephon_alias") return nullptr;
    const std::string target = ReadLink(path + "/Zephon");
    const size_t app = target.find(".app");
    if (app == std::string::npos) return nullptr;
    // bundle holds at least ".app", so the test of its first byte below never reads past the end.
    std::string bundle = target.substr(0, app + 4);
    // A relative link points from the alias folder, not from the current one.
    if (bundle[0] != '/') bundle = path + "/" + bundle;
    // Example: a relative target "../X.app/..." becomes path + "/../X.app".
    return platform::cf::Bundle::CreateWithPath(bundle);
}

CFBundleRef LCFURL::GetAppBundle() {
    // The lambda runs once, on the first call, under C++ static-initialization rules. The aliased
    // bundle's +1 reference is kept for the life of the process.
    static const CFBundleRef bundle = [] {
        CFBundleRef main = platform::cf::Bundle::Main();
        CFBundleRef aliased = LCFURLCreateAliasedAppBundle(main);
        return aliased != nullptr ? aliased : main;
    }();
    return bundle;
}

void LCFURL::GetString(char* buffer, size_t size) const {
    if (url_ == nullptr) {
        // An empty text is written so the buffer does not keep stale bytes.
        CopyOut(std::string(), buffer, size);
        return;
    }
    CopyOut(url_->CopyFileSystemPath(), buffer, size);
}

bool LCFURL::TestFileExists() const { return url_ != nullptr && url_->ResourceIsReachable(); }

bool LCFURL::TestFolderExists() const { return url_ != nullptr && url_->ResourceIsReachable(); }

bool LCFURL::IsFolder() const {
    if (url_ == nullptr || !url_->IsFileURL()) return false;
    struct stat status;
    // stat follows links, so a link to a folder counts as a folder. Only file URLs reach this
    // test.
    return stat(url_->CopyFileSystemPath().c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}
