// Painting of the tabbed toolbar: the tab row, the button row and its items'
// looks, in pixels of the control with y downward.
#include <algorithm>

#include "mac/controls/dark_theme/dark_theme_controls.h"
#include "mac/paint/paint_context.h"
#include "mac/shell/dark_theme.h"
#include "mac/toolbars/records/tool_bar_images.h"
#include "mac/toolbars/tabbed/tabbed_tool_bar_arrows.h"
#include "mac/toolbars/tabbed/tabbed_tool_bar_private.h"

namespace {

// Builds an opaque grey with the same level in red, green and blue; the level is cut to uint8_t,
// so callers pass 0 to 255.
LGuiColor Grey(int level) { return LGuiColor(uint8_t(level), uint8_t(level), uint8_t(level)); }

// Multiplies each channel by the factor and truncates, so factors below 1 darken; for example a
// channel of 200 at 0.68 becomes 136.
LGuiColor Scaled(const LGuiColor& colour, double factor) {
    return LGuiColor(uint8_t(colour.GetRed() * factor), uint8_t(colour.GetGreen() * factor),
                     uint8_t(colour.GetBlue() * factor));
}

}  // namespace

// Runs at the start of every Prepaint, so a theme switch shows at the next paint. Midnight is only
// consulted when dark is on. Only the current tab's and the hot first tab's colours are set here;
// coloursHot and coloursFirst keep whatever they already hold.
void LTabbedToolBarPrivate::SetThemeColours() {
    const bool dark = LDarkThemeIsEnabledGlobal();
    const bool midnight = dark && LDarkThemeIsMidnightEnabled();
    crTabRow = dark ? Grey(48) : LGuiColor(211, 213, 215);
    penLine.ChangeColor(dark ? Grey(92) : LGuiColor(114, 122, 125));
    penLine2.ChangeColor(dark ? Grey(160) : LGuiColor(114, 122, 125));
    coloursCurrent.Set(dark ? Grey(92) : LGuiColor(114, 122, 125), dark ? Grey(92) : LGuiColor(131, 138, 140),
                       dark ? Grey(75) : Grey(255), dark ? Grey(75) : Grey(255),
                       dark ? LDarkThemeColorBackground() : Grey(255));
    // The hot first tab's fill has three cases: midnight, plain dark, and light. Its outline and
    // inner colours stay the same in every theme.
    const LGuiColor firstHotFill =
        midnight ? LGuiColor(99, 142, 229) : (dark ? LGuiColor(25, 121, 202) : LGuiColor(150, 200, 255));
    coloursFirstHot.Set(LGuiColor(0, 137, 255), LGuiColor(125, 190, 255), LGuiColor(35, 131, 227),
                        LGuiColor(85, 170, 255), firstHotFill);
}

// measuringContext points at this paint's context for the whole paint, so layout measures texts
// with the fonts set on it. It is cleared at the end, so layout outside a paint falls back to
// textMeasure, and the pointer never outlives the context.
void LTabbedToolBarPrivate::Prepaint(LPaintContext& context) {
    SetThemeColours();
    const int width = GetWidthPixels();
    measuringContext = &context;
    FillRect(context, crTabRow, 0, 0, width, iTabRowHeight);
    // The tab font must be set before LayoutTabRow, so tab titles are measured in the font they
    // are drawn in.
    SetFont(context, fontTab);
    LayoutTabRow();
    SetPen(context, penLine);
    DrawLine(context, 0, iTabRowHeight - 1, width, iTabRowHeight - 1);
    UnsetPen(context, penLine);
    // The current tab gets coloursCurrent even when it is hot or disabled. A hot tab that is not
    // disabled gets the hot colours, with the first-tab variant for tab 0. Tab 0 otherwise gets
    // coloursFirst. Any other tab gets null and is drawn with its title only, without fill or
    // outline.
    for (int i = 0; i < GetTabCount(); ++i) {
        const bool tabDisabled = tabs[size_t(i)]->flags.Has(LTabbedToolBarTabInternal::Flags::kDisabled);
        const TabColours* colours = nullptr;
        if (i == iCurrentTab) {
            colours = &coloursCurrent;
        } else if (i == iHotTab && !tabDisabled) {
            colours = i == 0 ? &coloursFirstHot : &coloursHot;
        } else if (i == 0) {
            colours = &coloursFirst;
        }
        DrawTab(context, i, colours);
    }
    // The help button is drawn only with a window and a valid image. The pressed image needs both
    // pressedButton and pressedLook.
    if (HasWindow() && helpButton.image.IsValid()) {
        const bool pressed = helpButton.pressedButton != 0 && helpButton.pressedLook;
        DrawImage(context, pressed ? helpButton.image.GetPressed() : helpButton.image.GetNormal(), helpButton.x,
                  helpButton.y, helpButton.width, helpButton.height);
    }
    // DrawToolbar lays out the button row itself. The share-link bar is drawn last, over both
    // rows.
    DrawToolbar(context);
    bar.Draw(context);
    measuringContext = nullptr;
}

// A collapsed or hidden tab is not drawn at all. p is one point in pixels and c is the title's
// inset on every side. The fill starts one point inside the tab's left edge and top.
void LTabbedToolBarPrivate::DrawTab(LPaintContext& context, int index, const TabColours* colours) {
    LTabbedToolBarTabInternal& tab = *tabs[size_t(index)];
    if (!tab.flags.IsVisible()) return;
    const bool dark = LDarkThemeIsEnabledGlobal();
    const bool midnight = dark && LDarkThemeIsMidnightEnabled();
    const LToolBarUnits units = Units();
    const int p = units.Points(1);
    const int c = units.X(0.4f);
    if (colours != nullptr) {
        FillRect(context, colours->fill, tab.iX + p, iTabTop + p, tab.iWidth - p, iTabHeight);
        LPoint points[4];
        GetTabPoints(index, points);
        SetPen(context, colours->penOutline);
        DrawLines(context, points, 4);
        UnsetPen(context, colours->penOutline);
    }
    const bool hot = index == iHotTab;
    LGuiColor title;
    // A disabled tab always gets a light grey title. Another tab gets soft grey while some other
    // tab is the strong one, unless it is hot and not current. Tab 0 is white, or black when hot,
    // though white stays under midnight against its hot fill.
    if (tab.flags.Has(LTabbedToolBarTabInternal::Flags::kDisabled)) {
        title = dark ? Grey(160) : Grey(192);
    } else if (index != 0) {
        if (IsTabTextColorSoft(index) && !(hot && index != iCurrentTab)) {
            title = Grey(150);
        } else {
            title = dark ? Grey(255) : Grey(0);
        }
    } else {
        title = hot ? (midnight ? Grey(255) : Grey(0)) : Grey(255);
    }
    SetTextColor(context, title);
    // A tab with a null title draws only its shape.
    if (tab.pszText != nullptr) {
        DrawTextVertHorzCenter(context, tab.pszText, tab.iX + c, iTabTop + c, tab.iWidth - 2 * c, iTabHeight - 2 * c);
    }
}

// The button row is filled with a vertical gradient below the tab row, and its last pixel row is
// drawn in the gradient's bottom colour. The button font is set before LayoutButtonRow, so labels
// are measured as drawn. Only the items the layout returns are painted.
void LTabbedToolBarPrivate::DrawToolbar(LPaintContext& context) {
    const bool dark = LDarkThemeIsEnabledGlobal();
    const int width = GetWidthPixels();
    const LGuiColor bottom = dark ? Grey(48) : LGuiColor(238, 233, 229);
    FillRectGradientVertical(context, dark ? Grey(75) : Grey(255), bottom, 0, iTabRowHeight, width, iButtonRowHeight);
    SetPenColor(context, bottom);
    DrawLine(context, 0, iTabRowHeight + iButtonRowHeight - 1, width, iTabRowHeight + iButtonRowHeight - 1);
    SetFont(context, fontButton);
    for (LToolBarItemInternal* item : LayoutButtonRow()) DrawButton(context, *item);
}

// The nine points trace a closed outline whose corners are cut by two pixels; the first and last
// point are the same, so DrawLines closes it. For example, x 10, w 40, y 0 and h 50 give a top
// edge from (13,3) to (47,3), a right edge at x 49 from y 5 to 44, and a bottom edge at y 46.
void LTabbedToolBarPrivate::GetToolbarButtonPoints(const LToolBarItemInternal& item, int x, int w,
                                                   LPoint points[9]) const {
    const int y = item.iY, h = item.iHeight;
    points[0] = LPoint(x + 3, y + 3);
    points[1] = LPoint(x + w - 3, y + 3);
    points[2] = LPoint(x + w - 1, y + 5);
    points[3] = LPoint(x + w - 1, y + h - 6);
    points[4] = LPoint(x + w - 3, y + h - 4);
    points[5] = LPoint(x + 3, y + h - 4);
    points[6] = LPoint(x + 1, y + h - 6);
    points[7] = LPoint(x + 1, y + 5);
    points[8] = LPoint(x + 3, y + 3);
}

// The pressed look is a gradient from light down to 68% of the background over the inner area. A
// reversed three-pixel band is drawn at its top, and a one-pixel dark line at its left.
void LTabbedToolBarPrivate::DrawDownButton(LPaintContext& context, int x, int y, int w, int h) {
    const bool dark = LDarkThemeIsEnabledGlobal();
    const LGuiColor light = dark ? Grey(75) : Grey(255);
    const LGuiColor bg = dark ? Grey(75) : LGuiColor::GetSysControlBackgroundColor();
    const LGuiColor low = Scaled(bg, 0.68);
    FillRectGradientVertical(context, light, low, x + 2, y + 4, w - 3, h - 8);
    FillRectGradientVertical(context, low, light, x + 2, y + 4, w - 3, 3);
    FillRect(context, low, x + 2, y + 4, 1, h - 8);
}

// The hot look is a softer gradient, down to 77% of the background, plus the item's outline drawn
// in penHot.
void LTabbedToolBarPrivate::DrawHotButton(LPaintContext& context, const LToolBarItemInternal& item, int x, int y, int w,
                                          int h) {
    const bool dark = LDarkThemeIsEnabledGlobal();
    const LGuiColor light = dark ? Grey(75) : Grey(255);
    const LGuiColor bg = dark ? Grey(75) : LGuiColor::GetSysControlBackgroundColor();
    FillRectGradientVertical(context, light, Scaled(bg, 0.77), x + 2, y + 4, w - 3, h - 8);
    LPoint points[9];
    GetToolbarButtonPoints(item, x, w, points);
    SetPen(context, item.penHot);
    DrawLines(context, points, 9);
    UnsetPen(context, item.penHot);
}

// The hot look, plus a divider at dx, which is 1.375 and 0.5 units left of the right edge. The
// menu part right of the divider is shaded like a pressed button.
void LTabbedToolBarPrivate::DrawMenuDownButton(LPaintContext& context, const LToolBarItemInternal& item, int x, int y,
                                               int w, int h) {
    DrawHotButton(context, item, x, y, w, h);
    const LToolBarUnits units = Units();
    const bool dark = LDarkThemeIsEnabledGlobal();
    const int dx = (x + w - 1) - units.X(1.375f) - units.X(0.5f);
    SetPen(context, item.penHot);
    DrawLine(context, dx, y + 3, dx, y + h - 5);
    UnsetPen(context, item.penHot);
    const LGuiColor top = dark ? Grey(100) : Grey(255);
    const LGuiColor bg = dark ? Grey(75) : LGuiColor::GetSysControlBackgroundColor();
    const LGuiColor low = Scaled(bg, 0.68);
    const int left = dx + 1, right = x + w - 1;
    FillRectGradientVertical(context, top, low, left, y + 4, right - left, h - 8);
    FillRectGradientVertical(context, low, top, left, y + 4, right - left, 3);
}

// Down is tested before hot, so a pressed chevron never shows the hot look. Two arrows are drawn v
// pixels apart, each in three passes. Each pass is one pixel larger and further right; with u 4,
// pass 0 has its tip at x0+4 and its arms to m±4, while pass 1 has its tip at x0+5 and its arms to
// m±5.
void LTabbedToolBarPrivate::DrawChevron(LPaintContext& context, const LToolBarItemInternal& item) {
    const LToolBarUnits units = Units();
    if (item.IsDown()) {
        DrawDownButton(context, item.iX, item.iY, item.iWidth, item.iHeight);
    } else if (item.IsHot()) {
        DrawHotButton(context, item, item.iX, item.iY, item.iWidth, item.iHeight);
    }
    const int u = units.X(0.4f), v = units.X(0.5f);
    const int m = item.iY + item.iHeight / 2;
    const int x0 = item.iX + item.iWidth / 2 - u;
    const LGuiColor colours[3] = {Grey(255), Grey(0), LGuiColor(96, 96, 128)};
    for (int pass = 0; pass < 3; ++pass) {
        SetPenColor(context, colours[pass]);
        for (int shift : {0, v}) {
            const int tipX = x0 + shift + u + pass;
            DrawLine(context, tipX, m, x0 + shift, m - u - pass);
            DrawLine(context, tipX, m, x0 + shift, m + u + pass);
        }
    }
}

// The arrow looks the same hot or not.
void LTabbedToolBarPrivate::DrawButtonDropdown(LPaintContext& context, const LToolBarItemInternal& item, bool) {
    // The arrow is seven points wide. k is half of that plus one point, and centres it vertically.
    // Only dark theme sets a colour here; otherwise the arrow uses whatever pen the caller left
    // selected.
    const LToolBarUnits units = Units();
    const int a = units.Points(7);
    const int k = (a + units.Points(1)) / 2;
    const int top = item.iY + (item.iHeight - k) / 2;
    const int left = LTabbedToolBarDropDownArrowLeft(units, item.iX, item.iWidth, a);
    if (LDarkThemeIsEnabledGlobal()) SetPenColor(context, item.IsEnabled() ? Grey(205) : Grey(160));
    LTabbedToolBarPaintArrowOrChevron(context, left, top, a);
}

// The arrow sits 19 points right of the item's middle. While down it moves one point right and
// down, matching the pressed icon's offset.
void LTabbedToolBarPrivate::DrawButtonWholeDropdown(LPaintContext& context, const LToolBarItemInternal& item) {
    const LToolBarUnits units = Units();
    const int a = units.Points(7);
    const int k = (a + units.Points(1)) / 2;
    const int shift = item.IsDown() ? units.Points(1) : 0;
    const int top = item.iY + (item.iHeight - k) / 2 + shift;
    const int left = item.iX + item.iWidth / 2 + units.Points(19) + shift;
    if (LDarkThemeIsEnabledGlobal()) SetPenColor(context, item.IsEnabled() ? Grey(205) : Grey(160));
    LTabbedToolBarPaintArrowOrChevron(context, left, top, a);
}

// An item with no window, a hidden item and a right-aligned separator return before anything is
// drawn, and are not marked shown. penLine2 draws separators and is reselected before the pen is
// released at the end.
void LTabbedToolBarPrivate::DrawButton(LPaintContext& context, LToolBarItemInternal& item) {
    if (!HasWindow() || item.IsHidden() || item.IsSeparatorRightAligned()) return;
    const LToolBarUnits units = Units();
    const bool dark = LDarkThemeIsEnabledGlobal();
    SetPen(context, penLine2);
    if (item.IsSeparator()) {
        const int x = item.iX + item.iWidth / 2;
        DrawLine(context, x, item.iY + units.Points(4), x, item.iY + item.iHeight - units.Points(4));
    } else if (item.IsChevron()) {
        DrawChevron(context, item);
    } else {
        // Icons are loaded on every paint from the absolute value of the id, so the id's sign does
        // not matter here. A failed load leaves hasIcon false.
        bool hasIcon = item.sIconID != 0 && LGuiBitmapEnabledDisabledLoadFromBitmapOrIcon(item.icon, std::abs(item.sIconID));
        if (item.sOverlayID != 0) LGuiBitmapEnabledDisabledLoadFromBitmapOrIcon(item.overlay, std::abs(item.sOverlayID));
        // An item with neither an icon nor text draws nothing. It gets its pen released and is not
        // marked shown.
        if (!hasIcon && item.text.IsEmpty()) {
            UnsetPen(context, penLine2);
            return;
        }
        // iIconSize records the icon side in pixels for this paint's units.
        const int s = units.Points(32);
        iIconSize = s;
        const int iconTop = item.iY + units.Points(8);
        // Drop-down items move the icon left by half of 1.875 units, to leave room for the arrow.
        const int iconLeft = (item.IsDropDown() || item.IsDropDownWhole())
                                 ? item.iX + (item.iWidth - units.X(1.875f)) / 2 - s / 2
                                 : item.iX + item.iWidth / 2 - s / 2;
        // The label is measured with wrapping to the item's width. Its bottom sits a quarter unit
        // above the item's bottom.
        const int labelHeight = item.text.IsEmpty() ? 0 : MeasureTextHeight(context, item.GetText(), item.iWidth);
        const int labelTop = item.iY + item.iHeight - units.Y(0.25f) - labelHeight;
        // The overlay is three fifths of the icon, so 19 for a side of 32. It is bottom-aligned
        // with the icon, one unit in from the item's left edge, and one pixel further right when
        // pressed.
        const int overlaySide = s * 3 / 5;
        // Checked items are drawn with the pressed look, just like down items.
        const bool pressed = item.IsDown() || item.IsChecked();
        const int overlayX = item.iX + units.X(1) + (pressed ? 1 : 0);
        const int overlayY = iconTop + s - overlaySide;
        LGuiColor label;
        if (item.IsEnabled() && !item.IsGray()) {
            // A whole drop-down that is down gets a framed gradient behind the icon, four points
            // outside it on the left and top.
            if (item.IsDropDownWhole() && item.IsDown()) {
                const int bx = iconLeft - units.Points(4), by = iconTop - units.Points(4);
                FillRectGradientVertical(context, Grey(160), Grey(210), bx, by, s + units.Points(16),
                                         s + units.Points(6));
                DrawFrameAA(context, Grey(130), float(bx), float(by), float(s + units.Points(16)),
                            float(s + units.Points(6)), 1);
            }
            if (pressed) {
                DrawDownButton(context, item.iX, item.iY, item.iWidth, item.iHeight);
                LPoint points[9];
                GetToolbarButtonPoints(item, item.iX, item.iWidth, points);
                SetBlackPen(context);
                DrawLines(context, points, 9);
                const int p = units.Points(1);
                // A pressed icon moves one point right and down, and falls back to the normal
                // image when there is no pressed image.
                if (hasIcon) DrawImage(context, item.icon.GetPressed().IsValid() ? item.icon.GetPressed() : item.icon.GetNormal(), iconLeft + p, iconTop + p, s, s);
                if (item.overlay.IsValid()) DrawImage(context, item.overlay.GetPressed(), overlayX, overlayY, overlaySide, overlaySide);
            } else {
                // Hot takes precedence over menu-down.
                if (item.IsHot()) {
                    DrawHotButton(context, item, item.iX, item.iY, item.iWidth, item.iHeight);
                } else if (item.IsMenuDown()) {
                    DrawMenuDownButton(context, item, item.iX, item.iY, item.iWidth, item.iHeight);
                }
                if (hasIcon) DrawImage(context, item.icon.GetNormal(), iconLeft, iconTop, s, s);
                if (item.overlay.IsValid()) DrawImage(context, item.overlay.GetNormal(), overlayX, overlayY, overlaySide, overlaySide);
            }
            // The arrow pen depends on the theme. penLine2 is reselected afterwards, because the
            // arrows changed the pen.
            if (dark) {
                SetWhitePen(context);
            } else {
                SetBlackPen(context);
            }
            if (item.IsDropDown()) DrawButtonDropdown(context, item, item.IsHot());
            if (item.IsDropDownWhole()) DrawButtonWholeDropdown(context, item);
            SetPen(context, penLine2);
            label = dark ? Grey(255) : LGuiColor::GetSysButtonTextColor();
        } else {
            if (hasIcon) DrawImage(context, item.icon.GetDisabled(), iconLeft, iconTop, s, s);
            if (item.overlay.IsValid()) DrawImage(context, item.overlay.GetDisabled(), overlayX, overlayY, overlaySide, overlaySide);
            if (item.IsDropDown()) DrawButtonDropdown(context, item, false);
            if (item.IsDropDownWhole()) DrawButtonWholeDropdown(context, item);
            label = dark ? Grey(160) : LGuiColor::GetSysDisabledTextColor();
        }
        // A pressed label moves one pixel right. A drop-down's label is limited to the space left
        // of its menu part.
        if (!item.text.IsEmpty()) {
            SetTextColor(context, label);
            const int shift = pressed ? 1 : 0;
            int left = item.iX + shift;
            int labelWidth = item.iWidth;
            if (item.IsDropDown()) {
                const int menuLeft = LTabbedToolBarMenuPartLeft(units, item.iX, item.iWidth);
                left = item.iX + 4 + shift;
                labelWidth = menuLeft - (item.iX + 3);
            }
            DrawText(context, item.GetText(), left, labelTop, labelWidth, labelHeight, kLAlignCenterX,
                     kLAlignTop, kLTextWrapWords, kLTextTrimNone);
        }
    }
    UnsetPen(context, penLine2);
    // Only items that reach this line are marked shown.
    item.SetShown();
}
