/*
 * Starts programs as the current user without waiting for them. A path ending in ".app" is first
 * turned into its executable, read from the bundle when it exists or built as
 * Contents/MacOS/<name> when it does not. The program then runs as a detached child with at most
 * one argument.
 */
#include "library/online/install/install_process.h"

#include <cstring>
#include <string>

#include "library/foundation/string_helpers.h"
#include "library/system/process/process.h"
#include "platform/cf/bundle.h"

bool LInstallProcessRunNonElevated(const char* path, const char* argument) {
    if (path == nullptr || path[0] == 0) return false;
    const char* argv[] = {path, argument, nullptr};
    LChildProcess child;
    if (!child.Start(argv, -1, -1, true)) return false;
    child.Detach();
    return true;
}

bool LInstallProcessRunNonElevated(const char* path) { return LInstallProcessRunNonElevated(path, nullptr); }

void LInstallGetProgramOfBundle(char* out, const char* path) {
    tstrlcpy(out, path != nullptr ? path : "", 260);
    const size_t length = std::strlen(out);
    // Anything not ending in ".app" is used as its own program path.
    if (length < 4 || std::strcmp(out + length - 4, ".app") != 0) return;
    platform::cf::OwnedRef<const platform::cf::Bundle> bundle(platform::cf::Bundle::CreateWithPath(path));
    if (bundle && !bundle->ExecutablePath().empty()) {
        tstrlcpy(out, bundle->ExecutablePath().c_str(), 260);
        return;
    }
    // A bundle not (yet) there: where its program will lie.
    const std::string bundlePath = path;
    const size_t slash = bundlePath.rfind('/');
    // Takes the name without ".app": for "/A/Foo.app" (size 10, slash at 2) this is substr(3,
    // 10-2-5), which is "Foo".
    const std::string name = bundlePath.substr(slash + 1, bundlePath.size() - slash - 5);
    tstrlcpy(out, (bundlePath + "/Contents/MacOS/" + name).c_str(), 260);
}

LProcessResult LInstallProcessRunMacApplication(const char* path) {
    char program[260];
    LInstallGetProgramOfBundle(program, path);
    return LInstallProcessRunNonElevated(program) ? 0 : 2;
}
