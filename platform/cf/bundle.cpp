/*
 * Bundle models a program folder that is either laid out with a Contents subfolder or flat. The
 * constructor reads Contents/Info.plist, or an empty dictionary when there is none, and finds the
 * executable from CFBundleExecutable or from the folder name. CreateWithPath and
 * CreateForExecutable resolve real paths before building one, and Main caches the bundle of the
 * running process. The path accessors all build on ContentsPath.
 */
#include "platform/cf/bundle.h"

#include "platform/cf/plist_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace platform::cf {

namespace {

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The absolute path with links and dots resolved; empty when it does not exist.
std::string RealPath(std::string_view path)
{
    if (path.empty())
        return {};
    char* resolved = realpath(std::string(path).c_str(), nullptr);
    if (resolved == nullptr)
        return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
}

// Unlike FolderOf in atomic_file.cpp, both "/a" and a bare "a" give "/".
std::string ParentOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

Bundle::Bundle(std::string bundlePath, std::string executablePath)
    : Object(kTypeId), bundlePath_(std::move(bundlePath)), executablePath_(std::move(executablePath))
{
    hasContents_ = IsFolder(bundlePath_ + "/Contents");
    info_.reset(CreateDictionaryFromFile(ContentsPath() + "/Info.plist"));
    // An unreadable or missing Info.plist becomes an empty immutable dictionary, so info_ is never
    // null and later lookups need no check.
    if (!info_)
        info_.reset(Dictionary::CreateCopy(OwnedRef<Dictionary>(Dictionary::CreateMutable()).get()));
    if (!executablePath_.empty())
        return;
    std::string name;
    if (const String* executable = As<String>(info_->Get("CFBundleExecutable")))
        name = executable->UTF8();
    // With no CFBundleExecutable, "/opt/Foo.app" gives "Foo"; a name that is exactly ".app" is
    // kept whole.
    if (name.empty()) {
        name = NameOf(bundlePath_);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".app") == 0)
            name.resize(name.size() - 4);
    }
    // This gives /b/Contents/MacOS/Foo with a Contents folder and /b/Foo without one. A name
    // containing '/' is refused, and executablePath_ stays empty unless the candidate is a regular
    // file.
    std::string candidate = ContentsPath() + (hasContents_ ? "/MacOS/" : "/") + name;
    if (name.find('/') == std::string::npos && IsFile(candidate))
        executablePath_ = candidate;
}

std::string Bundle::ContentsPath() const
{
    return hasContents_ ? bundlePath_ + "/Contents" : bundlePath_;
}

const Bundle* Bundle::CreateWithPath(std::string_view path)
{
    std::string folder = RealPath(path);
    if (folder.empty() || !IsFolder(folder))
        return nullptr;
    return new Bundle(folder, std::string());
}

const Bundle* Bundle::CreateForExecutable(std::string_view executablePath)
{
    std::string executable = RealPath(executablePath);
    if (executable.empty() || !IsFile(executable))
        return nullptr;
    std::string folder = ParentOf(executable);
    std::string contents = ParentOf(folder);
    // "/x/Foo.app/Contents/MacOS/foo" gives the bundle "/x/Foo.app"; any other layout makes the
    // executable's own folder the bundle.
    if (NameOf(folder) == "MacOS" && NameOf(contents) == "Contents")
        return new Bundle(ParentOf(contents), executable);
    return new Bundle(folder, executable);
}

const Bundle* Bundle::Main()
{
    // Computed once, on first call, from the resolved target of /proc/self/exe; it stays null if
    // that cannot be resolved.
    static const Bundle* main = CreateForExecutable("/proc/self/exe");
    return main;
}

std::string Bundle::ResourcesPath() const
{
    return hasContents_ ? ContentsPath() + "/Resources" : bundlePath_;
}

std::string Bundle::BuiltInPlugInsPath() const
{
    return ContentsPath() + "/PlugIns";
}

ObjectRef Bundle::GetValueForInfoDictionaryKey(std::string_view key) const
{
    return info_->Get(key);
}

const String* Bundle::Identifier() const
{
    return As<String>(info_->Get("CFBundleIdentifier"));
}

bool Bundle::IsEqualTo(const Object& other) const
{
    // Only the bundle paths are compared, and other must be a Bundle for the cast to hold.
    return bundlePath_ == static_cast<const Bundle&>(other).bundlePath_;
}

} // namespace platform::cf
