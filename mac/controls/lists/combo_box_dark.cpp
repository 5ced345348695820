/*
 * Paints a combo box in the dark theme. An instance tracks the hot and pressed states and repaints
 * its view whenever either is set. The member Draw gathers the view's state into a look: enabled,
 * editing, text, whole backing scale, scaled font and text box in pixels. The static Draw paints
 * from that look alone, so it can be called with a look built elsewhere.
 */
#include "mac/controls/lists/combo_box_dark.h"

#include <algorithm>

#include "mac/controls/dark_theme/dark_theme_draw.h"
#include "mac/controls/dark_theme/dark_theme_images.h"
#include "mac/controls/lists/dark_arrow_part.h"
#include "mac/controls/lists/cocoa_combo_box_impl.h"
#include "mac/shell/mac_window.h"

namespace {

const LGuiColor kComboDarkFrame(32, 32, 32);

}  // namespace

LComboBoxDarkGeometry LComboBoxDarkLayout(const RECT& rect, int scale) {
    // A scale below 1 is treated as 1.
    const int s = std::max(1, scale);
    LComboBoxDarkGeometry g;
    // Example: at scale 2 on {0,0,200,44}, the arrow part is 40 pixels wide (160 to 200). The
    // arrow side is 16, so the arrow is {172,14,188,30}.
    g.arrowPart = RECT{rect.right - int(8.0 * s * 2.5), rect.top, rect.right, rect.bottom};
    const int side = 8 * s;
    const int left = g.arrowPart.left + (g.arrowPart.right - g.arrowPart.left - side) / 2;
    const int top = g.arrowPart.top + (g.arrowPart.bottom - g.arrowPart.top - side) / 2;
    g.arrow = RECT{left, top, left + side, top + side};
    return g;
}

LComboBoxDark::LComboBoxDark(LCocoaComboBoxImpl* view) : view_(view) {
    LDarkThemeSharedImage(kDarkThemeImagePulldownUp);
    LDarkThemeSharedImage(kDarkThemeImagePulldownDown);
}

void LComboBoxDark::Update() { view_->setNeedsDisplay(true); }

// The setters repaint even when the value is unchanged.
void LComboBoxDark::SetHot(bool hot) {
    hot_ = hot;
    Update();
}

void LComboBoxDark::SetDown(bool down) {
    down_ = down;
    Update();
}

void LComboBoxDark::Draw(CGContext& ctx, const char* text, const RECT& rect) {
    LComboBoxDarkLook look;
    look.enabled = LMacWindow::IsControlEnabled(view_);
    look.hot = hot_;
    look.down = down_;
    look.editing = view_->isBeingEdited();
    look.text = text != nullptr ? text : "";
    // The backing factor is truncated, so a factor of 1.5 paints at scale 1.
    look.scale = std::max(1, int(LMacWindow::GetBackingScaleFactor(view_)));
    // The painter draws in backing pixels: the control's font at that scale.
    look.font.CreateFromControl(view_, float(look.scale), nullptr, kLFontStyleFromControl, kLFontStyleFromControl,
                                kLFontStyleFromControl, kLFontStyleFromControl);
    // Whole points, then each edge scaled.
    const LNativeRect box = view_->cell().titleRectForBounds(view_->bounds());
    const int x = int(box.origin.x), y = int(box.origin.y), w = int(box.size.width), h = int(box.size.height);
    // Example: a title box at (3,2), 100 by 18 points, at scale 2 gives {6,4,206,40}.
    look.textBox = RECT{x * look.scale, y * look.scale, (x + w) * look.scale, (y + h) * look.scale};
    Draw(ctx, rect, look);
}

void LComboBoxDark::Draw(CGContext& ctx, const RECT& rect, const LComboBoxDarkLook& look) {
    // A disabled control starts from a lighter base before the overlay at the end.
    LDarkThemeFillRounded(ctx, rect, look.enabled ? LGuiColorAlpha(48, 48, 48, 255) : LGuiColorAlpha(75, 75, 75, 255),
                          0.0f);
    LDarkThemeDrawFrameRounded(ctx, rect, kComboDarkFrame, 0.0f);
    // No text is drawn while the user edits, since the entry shows it then, or when the text is
    // empty.
    if (!look.editing && !look.text.empty()) {
        const LDrawTextFormat format(kLAlignLeft, kLAlignCenterY, kLTextSingleLine, kLTextTrimNone, true);
        const LGuiColor color = look.enabled ? LGuiColor(255, 255, 255) : LGuiColor(160, 160, 160);
        LDarkThemeDrawTextShadow(ctx, look.textBox, look.text.c_str(), color, LGuiColor(48, 48, 48), format, look.font);
    }
    const LComboBoxDarkGeometry g = LComboBoxDarkLayout(rect, look.scale);
    LDarkThemeDrawArrowPart(ctx, g.arrowPart, g.arrow, look.hot, look.down);
    // The translucent grey covers everything drawn, including the arrow part.
    if (!look.enabled) LDarkThemeFill(ctx, rect, LGuiColorAlpha(75, 75, 75, 150));
}
