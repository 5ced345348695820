#include "mac/dialogs/dialog_gen_data.h"

#include <cassert>
#include <cstring>

#include "mac/dialogs/dialog.h"
#include "mac/shell/dark_theme.h"

LDialogGenData::LDialogGenData(const char* text, int width, int height, LDialogControlGenerator generator,
                               bool windowCloseButton)
    : width(width), height(height), windowCloseButton(windowCloseButton), generator(generator) {
    caption[0] = '\0';
    if (text != nullptr) {
        std::strncpy(caption, text, kCaptionSize - 1);
        caption[kCaptionSize - 1] = '\0';
    }
}

void LDialogGenData::CreateControlsDialog(LDialog& dialog) const {
    assert(dialog.IsLxaGenerated());
    if (generator != nullptr) generator(dialog, 0, 0, true);
}

void LDialogGenData::CreateControlsEmbeddedWindow(LDialog& dialog) const {
    assert(dialog.IsLxaGenerated());
    if (generator != nullptr) generator(dialog, 0, 0, false);
}

void LDialogGenData::InitTheme(LDialog& dialog) {
    if (LDarkThemeIsEnabledGlobal()) {
        dialog.DarkThemeInitLXA();
    } else {
        dialog.DisableDarkTheme();
    }
}
