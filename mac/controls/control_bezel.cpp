/*
 * Keeps one process-wide bezel table and applies its allowance to a control's pixel rectangle.
 * LGetBezelTable reads the table and LSetBezelTable replaces it. LApplyBezel changes x, y, width
 * and height in place according to the control's class.
 */
#include "mac/controls/control_bezel.h"

#include "mac/shell/window_units.h"

namespace {

LBezelTable& BezelTableInUse() {
    // A function-local static: it is built on first use with all amounts zero.
    static LBezelTable table;
    return table;
}

}  // namespace

const LBezelTable& LGetBezelTable() { return BezelTableInUse(); }

void LSetBezelTable(const LBezelTable& table) { BezelTableInUse() = table; }

void LApplyBezel(LBezelClass kind, const LBezelTable& table, double scale, float charHeightPixels,
                 int scrollerThickness, int& x, int& y, int& width, int& height) {
    // Points become pixels through the scale, truncated toward zero.
    auto px = [scale](int points) { return LPixelsFromPointsTruncated(points, scale); };
    auto grow = [&](const LBezelAmounts& a) {
        width += px(a.width);
        height += px(a.height);
        x += px(a.x);
        y += px(a.y);
    };
    switch (kind) {
        case LBezelClass::kCoolButton: grow(table.coolButton); break;
        case LBezelClass::kCheckButton: grow(table.checkButton); break;
        case LBezelClass::kOtherButton: grow(table.otherButton); break;
        case LBezelClass::kComboBox: grow(table.comboBox); break;
        case LBezelClass::kPullDownList: grow(table.pullDownList); break;
        case LBezelClass::kTabView: grow(table.tabView); break;
        case LBezelClass::kGroup:
            width += px(table.groupWidth);
            // Integer halving: groupWidth 5 at scale 2 gives 10 pixels, so the width grows by 10
            // and x moves left by 5.
            x -= px(table.groupWidth) / 2;
            break;
        case LBezelClass::kVolumeSlider:
            y += LPixelsFromCharacterUnits(table.sliderCharacterUnits, charHeightPixels);
            break;
        case LBezelClass::kScrollBar:
            // Scroll bars are left alone unless the table asks for centring.
            if (!table.centreScrollBar) break;
            // A rectangle wider than tall counts as horizontal. Example: width 200, height 20 and
            // thickness 15 give y -= 2, since (20-15)/2 is 2. A tall rectangle of width 20 instead
            // gives x -= 2.
            if (width > height && height > scrollerThickness) {
                y -= (height - scrollerThickness) / 2;
            } else if (width > scrollerThickness) {
                x -= (width - scrollerThickness) / 2;
            }
            break;
        case LBezelClass::kNone: break;
    }
}
