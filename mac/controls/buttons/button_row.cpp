/*
 * Places the standard button row from plain metric values. All row controls share one top edge: OK
 * is placed first against the right margin, Cancel to its left and Help at the left margin, with
 * the separator one character height above. The special form also steps past Cancel to place one
 * more control, and it uses the character height as the separator's height.
 */
#include "mac/controls/buttons/button_row.h"

#include <algorithm>

namespace detail_button_row {

LButtonRowPlace At(int x, int y, int width, int height) { return LButtonRowPlace{true, x, y, width, height}; }

LButtonRowPlaces Layout(const LButtonRowInput& in, bool special) {
    const LButtonRowMetrics& m = in.metrics;
    const int margin = m.marginWidth;
    // Example: y 0, height 300, marginHeight 10 and buttonHeight 20 give a top of 270.
    const int top = in.y + in.height - m.marginHeight - m.buttonHeight;
    LButtonRowPlaces out;
    if (in.hasSeparator) {
        out.separator = At(margin, top - m.characterHeight, in.width - 2 * margin,
                           special ? m.characterHeight : in.separatorLineHeight);
    }
    if (in.hasHelp) {
        out.help = At(special ? in.x + margin : std::max(margin, in.x + margin), top, m.helpWidth, m.helpHeight);
    }
    int right = in.width - margin;
    if (in.hasOk) {
        out.ok = At(right - in.okWidth, top, in.okWidth, m.buttonHeight);
        right -= in.okWidth + m.spacerWidth;
    }
    if (in.hasCancel) {
        out.cancel = At(right - in.cancelWidth, top, in.cancelWidth, m.buttonHeight);
        // Only the special form moves past Cancel, because only it places a control further left.
        if (special) right -= in.cancelWidth + m.spacerWidth;
    }
    if (special && in.hasSpecial) out.special = At(right - in.specialWidth, top, in.specialWidth, m.buttonHeight);
    return out;
}

}  // namespace detail_button_row

LButtonRowPlaces LButtonRowLayout(const LButtonRowInput& in) { return detail_button_row::Layout(in, false); }

LButtonRowPlaces LButtonRowLayoutSpecial(const LButtonRowInput& in) { return detail_button_row::Layout(in, true); }
