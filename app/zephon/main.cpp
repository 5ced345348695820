// Zephon: the application's executable.

#include <cstring>

#include "app/maindialog_standin/main_dialog.h"
#include "app/zephon/main_window_service_hooks.h"
#include "library/online/diagnostics/bug_report.h"
#include "library/online/diagnostics/debug_log.h"
#include "library/online/diagnostics/exception_handler_installer.h"
#include "library/online/install/install_run.h"
#include "library/online/related/related_programs.h"
#include "library/online/usage/split_test_variants.h"
#include "library/online/usage/tracking_parameters.h"
#include "library/soundfile/raw/raw_settings_dialog.h"
#include "mac/dialogs/install/install_wizard_user_interface.h"
#include "mac/dialogs/install/related_install_progress_page.h"
#include "mac/dialogs/raw_settings_window.h"
#include "mac/gui/gui_init.h"
#include "mac/mainwindow/app_delegate.h"
#include "mac/shell/application_main.h"
#include "mac/shell/command_counts.h"

namespace {

LInstallWizardUserInterface gInstallInterface;

std::vector<LCommandUsageRecord> MainWindowCommandCounts() {
    std::vector<LCommandUsageRecord> records;
    for (const CmdCount& count : CmdCounts) records.push_back({count.id, count.count});
    return records;
}

}  // namespace

int main(int argc, char** argv) {
    // Only the application's own process reports crashes: test programs that
    // link the library keep the default actions. The "-crashhandler" run
    // itself reports nothing, so that a crash there cannot start a chain.
    if (!(argc == 2 && std::strcmp(argv[1], "-crashhandler") == 0))
        gLExceptionHandlerInstaller.LMachExceptionHandlerInstall();
    static_cast<void>(gLLog.IsOpen());
    // Raw and VOX files opened by the user ask for their settings in this window.
    LRawSettingsDialog::SetWindowFactory(LRawSettingsWindow::Create);
    // The looks that depend on a split test answer from this installation's draws.
    LSVariantInstallHooks();
    LOptionsCountSetSource(MainWindowCommandCounts);
    LInstallSetUserInterface(&gInstallInterface);
    LConnectMainWindowServices();
    LApplicationStartHooks hooks;
    hooks.installSetInstallerShouldRun = LInstallSetInstallerShouldRun;
    hooks.installRelatedChainShow = LRelatedInstallChainWizardHandle;
    hooks.installRelatedChainHandle = LInstallRelatedChainHandle;
    hooks.crashHandlerBugReport = LDebugCrashHandlerBugReport;
    hooks.interfaceInit = LGuiInit;
    hooks.makeDelegate = []() -> LNativeApplicationDelegate* { return new LAppDelegate(MainDialog::Create); };
    LSetApplicationStartHooks(hooks);
    return LApplicationMain(argc, argv);
}
