#pragma once
// An application folder laid out as a bundle:
//   Name.app/Contents/Info.plist      bundle id, version, executable name
//   Name.app/Contents/MacOS/          executables
//   Name.app/Contents/Resources/      resources
//   Name.app/Contents/PlugIns/        built-in plug-ins
// A folder without "Contents" is a flat bundle: the folder itself holds the
// executables and resources.

#include "platform/cf/cf_dictionary.h"
#include "platform/cf/cf_object.h"
#include "platform/cf/cf_string.h"

#include <string>
#include <string_view>

namespace platform::cf {

class Bundle final : public Object {
public:
    static constexpr TypeId kTypeId = TypeId::Bundle;

    // The bundle at the folder (+1); null when the path is not an existing
    // folder. A missing or unreadable Info.plist gives an empty information
    // dictionary.
    static const Bundle* CreateWithPath(std::string_view path);

    // The bundle that holds the executable (+1): the folder above
    // "Contents/MacOS" when the executable lies there, else the executable's
    // own folder. Null when the executable cannot be found.
    static const Bundle* CreateForExecutable(std::string_view executablePath);

    // The bundle of the running program (from /proc/self/exe), found on the
    // first call and kept for the life of the process (borrowed; never
    // released). Null when the program's path cannot be read.
    static const Bundle* Main();

    // Absolute paths without a trailing '/'.
    const std::string& BundlePath() const { return bundlePath_; }
    // The executable named by CFBundleExecutable (or, without it, the
    // bundle's name less ".app"), or the program itself for a bundle made
    // from an executable; empty when there is none.
    const std::string& ExecutablePath() const { return executablePath_; }
    std::string ResourcesPath() const;
    std::string BuiltInPlugInsPath() const;

    // Info.plist, borrowed; never null.
    const Dictionary* InfoDictionary() const { return info_.get(); }
    // The Info.plist value under the key, borrowed; null when missing.
    ObjectRef GetValueForInfoDictionaryKey(std::string_view key) const;
    // CFBundleIdentifier when it is a string, borrowed; else null.
    const String* Identifier() const;

    bool IsEqualTo(const Object& other) const override;

private:
    Bundle(std::string bundlePath, std::string executablePath);

    std::string ContentsPath() const;

    const std::string bundlePath_;
    std::string executablePath_;
    OwnedRef<const Dictionary> info_;
    bool hasContents_ = false;
};

} // namespace platform::cf
