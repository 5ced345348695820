// Zephon: the application's executable.

#include "library/soundfile/raw/raw_settings_dialog.h"
#include "mac/dialogs/raw_settings_window.h"
#include "mac/shell/application_main.h"

int main(int argc, char** argv) {
    // Raw and VOX files opened by the user ask for their settings in this window.
    LRawSettingsDialog::SetWindowFactory(LRawSettingsWindow::Create);
    return LApplicationMain(argc, argv);
}
