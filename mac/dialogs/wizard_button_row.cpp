/*
 * Lays the wizard's buttons out from the right margin leftwards in one row at the bottom, with
 * Help at the left margin when present.
 */
#include "mac/dialogs/wizard_button_row.h"

#include <algorithm>

LWizardButtonRow LWizardButtonRowLayout(const LWizardButtonRowInput& in) {
    int x = in.x + in.marginWidth;
    int width = in.width - 2 * in.marginWidth;
    // All buttons share this top. Example: y 0, height 408, margin 8, button 20 gives 380.
    const int top = in.y + in.height - in.marginHeight - in.buttonHeight;
    LWizardButtonRow row;
    if (in.hasHelp) {
        row.hasHelp = true;
        row.help = {x, top, in.helpWidth, in.helpHeight};
        x += in.helpWidth;
        width -= in.helpWidth;
    }
    // The shared place is as wide as the widest of Next and Finish, and at least the minimum, so
    // either fits. Cancel has no minimum.
    const int nextWidth = std::max({in.nextWidth, in.finishWidth, in.minimumWidth});
    row.nextAndFinish = {x + width - nextWidth, top, nextWidth, in.buttonHeight};
    const int backWidth = std::max(in.backWidth, in.minimumWidth);
    row.back = {row.nextAndFinish.x - in.spacerWidth - backWidth, top, backWidth, in.buttonHeight};
    row.cancel = {row.back.x - in.spacerWidth - in.cancelWidth, top, in.cancelWidth, in.buttonHeight};
    return row;
}
