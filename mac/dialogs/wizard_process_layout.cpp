/*
 * Adds the process page's three status lines, one every 26 units from y + 30, with a progress bar
 * below them at y + 108, all offset by x and y.
 */
#include "mac/dialogs/wizard_process_layout.h"

#include "mac/controls/statics/static_flags.h"
#include "mac/dialogs/dialog.h"
#include "mac/dialogs/dialog_gen_data.h"

void DlgGendlgWIZARDPROCESS(LDialog& dialog, int x, int y, bool) {
    LDialogGenData::InitTheme(dialog);
    dialog.AddStatic(7602, "Progress1", LStaticFlags(), x + 34, y + 30, 540, 21);
    dialog.AddStatic(7603, "Progress2", LStaticFlags(), x + 34, y + 56, 540, 21);
    dialog.AddStatic(7604, "Progress3", LStaticFlags(), x + 34, y + 82, 540, 21);
    dialog.AddProgressBar(7605, x + 34, y + 108, 540);
}
