/*
 * Holds a dialog template's values and calls its generator at the origin, with the standard
 * buttons for a dialog and without them for an embedded page.
 */
#include "mac/dialogs/dialog_gen_data.h"

#include <cassert>

#include "mac/dialogs/dialog.h"
#include "mac/dialogs/fixed_text.h"
#include "mac/shell/dark_theme.h"

LDialogGenData::LDialogGenData(const char* text, int width, int height, LDialogControlGenerator generator,
                               bool windowCloseButton)
    : width(width), height(height), windowCloseButton(windowCloseButton), generator(generator) {
    LCopyFixedText(caption, text);
}

void LDialogGenData::CreateControlsDialog(LDialog& dialog) const {
    assert(dialog.IsLxaGenerated());
    // A null generator makes both create calls do nothing.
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
