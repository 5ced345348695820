// Zephon: the application's executable.

#include "app/maindialog_standin/main_dialog.h"
#include "library/soundfile/raw/raw_settings_dialog.h"
#include "mac/dialogs/raw_settings_window.h"
#include "mac/gui/gui_init.h"
#include "mac/mainwindow/app_delegate.h"
#include "mac/shell/application_main.h"

int main(int argc, char** argv) {
    // Raw and VOX files opened by the user ask for their settings in this window.
    LRawSettingsDialog::SetWindowFactory(LRawSettingsWindow::Create);
    LApplicationStartHooks hooks;
    hooks.interfaceInit = LGuiInit;
    hooks.makeDelegate = []() -> LNativeApplicationDelegate* { return new LAppDelegate(MainDialog::Create); };
    LSetApplicationStartHooks(hooks);
    return LApplicationMain(argc, argv);
}
