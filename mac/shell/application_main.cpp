/*
 * Runs the start of the process: common set-up and install bookkeeping, then a check of argument 1
 * that may end the run in a windowless mode. Otherwise it installs the bundled components, opens
 * the display, sets up the interface and runs the application loop with the hooked delegate. Hooks
 * must be set through LSetApplicationStartHooks before LApplicationMain runs, and each unset hook
 * is skipped.
 */
#include "mac/shell/application_main.h"

#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>

#include "library/online/component_install.h"
#include "library/online/install/bundle_copy.h"
#include "library/system/info/locale_information.h"
#include "library/system/process/command_line_arguments.h"
#include "library/system/process/process.h"
#include "library/system/process/sub_process_job.h"
#include "library/system/settings/user_settings.h"
#include "library/system/threads/debug_thread_names.h"
#include "mac/shell/application.h"
#include "mac/shell/native_application.h"
#include "mac/shell/shell_init.h"

namespace {

// Replaced as a whole by LSetApplicationStartHooks; all pointers start null.
LApplicationStartHooks gStartHooks;

// False when there is no argument at that index.
bool ArgumentIs(int index, const char* word) {
    const char* argument = LGetCommandLineArgument(index);
    return argument != nullptr && std::strcmp(argument, word) == 0;
}

}  // namespace

void LSetApplicationStartHooks(const LApplicationStartHooks& hooks) { gStartHooks = hooks; }

bool LUnixAppInitCommon(int argc, char** argv) {
    LDebugThreadDataStartThread("MAIN");
    LUnixAppCopyCommandLineArguments(argc, argv);
    LGetLocale(LC_ALL);
    LSetMaximumNumberOfOpenFiles();
    return true;
}

void LApplicationInstalledByBookkeeping() {
    char version[260];
    LUserSettingGetString("Software", "InstalledByVersion", "", version);
    // After an update the first run deletes both settings, and the record comes back only if
    // InstalledBy is set again.
    if (version[0] == 0) {
        char by[260];
        LUserSettingGetString("Software", "InstalledBy", "", by);
        if (by[0] != 0) LUserSettingSetString("Software", "InstalledByVersion", kApplicationVersionText);
    } else if (std::strcmp(version, kApplicationVersionText) != 0) {
        LUserSettingDeleteItem("Software", "InstalledBy");
        LUserSettingDeleteItem("Software", "InstalledByVersion");
    }
}

int LApplicationMain(int argc, char** argv) {
    if (!LUnixAppInitCommon(argc, argv)) return 0;
    LApplicationInstalledByBookkeeping();

    const int count = LGetCommandLineArgumentCount();
    // These modes need a value after the mode word. For -exe, any non-zero job result becomes
    // status 1.
    if (count > 2) {
        if (ArgumentIs(1, "-exe")) return LProcessAsExeRun(LGetCommandLineArgument(2)) == 0 ? 0 : 1;
        // The script mode served launchd, which this system does not have;
        // no script runs, and since nothing ran the run did not succeed.
        if (ArgumentIs(1, "-call_launchctl_script")) return 1;
        if (ArgumentIs(1, "-elevated")) return 1;
    }
    // Run with administrator rights by the installation: copies this bundle
    // into the system's applications folder and nothing else.
    if (count == 2 && ArgumentIs(1, kLInstallCopyToApplicationsArgument)) return LInstallCopyOwnBundleToApplications();
    // -installer only marks the installer to run; the start then goes on to the windowed run.
    if (count > 1 && ArgumentIs(1, "-installer") && gStartHooks.installSetInstallerShouldRun != nullptr)
        gStartHooks.installSetInstallerShouldRun();
    // A prefix match, so a longer word that starts with -installrelated also chooses this mode.
    if (count > 1 && std::strncmp(LGetCommandLineArgument(1), "-installrelated", 15) == 0) {
        // Without a value there is nothing to install.
        const char* bits = LGetCommandLineArgument(2);
        if (bits == nullptr) return 0;
        // The user sees the progress where a display is; without one the
        // chosen programs still install.
        if (gStartHooks.installRelatedChainShow != nullptr && LShellInit() &&
            (gStartHooks.interfaceInit == nullptr || gStartHooks.interfaceInit())) {
            // LShellInit is called only when the show hook is set. A display that fails to open or
            // an interface set-up that returns false falls through to the unseen handler.
            gStartHooks.installRelatedChainShow(bits);
        } else if (gStartHooks.installRelatedChainHandle != nullptr) {
            gStartHooks.installRelatedChainHandle(bits);
        }
        return 0;
    }
    if (count == 2 && ArgumentIs(1, "-crashhandler")) {
        if (gStartHooks.crashHandlerBugReport != nullptr) gStartHooks.crashHandlerBugReport();
        return 0;
    }

    // Components install before the display is opened, so this still happens when the display then
    // fails and the run returns 1.
    LComponentInstallBundledComponentsFromResourcesFolder();
    LComponentSetPermissionsForAllComponents();
    if (!LShellInit()) {
        std::fprintf(stderr, "Zephon needs a display to show its windows, and none could be opened "
                             "(DISPLAY or WAYLAND_DISPLAY).\n");
        return 1;
    }
    if (gStartHooks.interfaceInit != nullptr && !gStartHooks.interfaceInit()) return 1;
    // The delegate lives until run returns and is detached from the application before it is
    // destroyed at the end of this scope.
    std::unique_ptr<LNativeApplicationDelegate> delegate(
        gStartHooks.makeDelegate != nullptr ? gStartHooks.makeDelegate() : nullptr);
    LNativeApplication& application = LNativeApplication::Shared();
    application.setDelegate(delegate.get());
    application.run();
    application.setDelegate(nullptr);
    // The status set during the run, 0 by default.
    return LApplication::GetExitStatus();
}
