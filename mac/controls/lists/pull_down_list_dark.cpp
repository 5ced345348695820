/*
 * Lays out and paints the dark face of a pull-down list. LPullDownListDarkLayout splits the
 * control rectangle into a title box, an arrow part at the right end and a centred arrow square.
 * DrawPopUpButton gathers the live state into a look: whether the list is enabled, hot or down,
 * the selected title read from the window, the dialog font and the unit sizes. The static Draw
 * then paints from that look alone. SetHot and SetDown store a flag and ask the view to redraw.
 */
#include "mac/controls/lists/pull_down_list_dark.h"

#include "mac/controls/dark_theme/dark_theme_draw.h"
#include "mac/controls/dark_theme/dark_theme_images.h"
#include "mac/controls/lists/dark_arrow_part.h"
#include "mac/controls/lists/cocoa_pull_down_list_impl.h"
#include "mac/shell/window.h"

namespace {

const LGuiColor kPullDownDarkFrame(32, 32, 32);

}  // namespace

LPullDownListDarkGeometry LPullDownListDarkLayout(const RECT& rect, int oneUnit, int arrowPartWidth) {
    LPullDownListDarkGeometry g;
    g.title = RECT{rect.left + oneUnit, rect.top, rect.right, rect.bottom};
    g.arrowPart = RECT{rect.right - arrowPartWidth, rect.top, rect.right, rect.bottom};
    const int partWidth = g.arrowPart.right - g.arrowPart.left, partHeight = g.arrowPart.bottom - g.arrowPart.top;
    // Centring uses integer division: for rect {0,0,100,22} with a unit of 8 and a part width of
    // 20, the arrow part starts at 80 and the arrow is {86,7,94,15}.
    const int left = g.arrowPart.left + (partWidth - oneUnit) / 2, top = g.arrowPart.top + (partHeight - oneUnit) / 2;
    g.arrow = RECT{left, top, left + oneUnit, top + oneUnit};
    return g;
}

LPullDownListDark::LPullDownListDark(LCocoaPullDownListImpl* view)
    : view_(view), window_(LMacWindow::GetControlParent(view)) {
    // Both arrow images are requested at construction; the answers are not kept here.
    LDarkThemeSharedImage(kDarkThemeImagePulldownUp);
    LDarkThemeSharedImage(kDarkThemeImagePulldownDown);
}

void LPullDownListDark::Update() { view_->setNeedsDisplay(true); }

void LPullDownListDark::SetHot(bool hot) {
    hot_ = hot;
    Update();
}

void LPullDownListDark::SetDown(bool down) {
    down_ = down;
    Update();
}

void LPullDownListDark::DrawPopUpButton(CGContext& ctx, const RECT& rect) {
    if (window_ == nullptr) return;
    LPullDownListDarkLook look;
    look.enabled = LMacWindow::IsControlEnabled(view_);
    look.hot = hot_;
    look.down = down_;
    char title[260] = {};
    // The title is read from the window by the view's tag at every paint, and it stays empty when
    // nothing is selected.
    window_->PDLGetText(view_->tag(), title);
    look.title = title;
    // The painter draws in backing pixels: the dialog's font at that scale.
    look.font.CreateFromDialog(window_->GetWindowHandle(), float(LMacWindow::GetBackingScaleFactor(view_)), nullptr,
                               kLFontStyleFromControl, kLFontStyleFromControl, kLFontStyleFromControl,
                               kLFontStyleFromControl);
    look.oneUnit = window_->MapCharacterUnitsToPixelsX(1.0f);
    look.arrowPartWidth = window_->MapCharacterUnitsToPixelsX(2.5f);
    Draw(ctx, rect, look);
}

void LPullDownListDark::Draw(CGContext& ctx, const RECT& rect, const LPullDownListDarkLook& look) {
    const LPullDownListDarkGeometry g = LPullDownListDarkLayout(rect, look.oneUnit, look.arrowPartWidth);
    LGuiColorAlpha face = look.hot ? LGuiColorAlpha(64, 64, 64, 255) : LGuiColorAlpha(48, 48, 48, 255);
    // Disabled wins over hot for the colour of the face.
    if (!look.enabled) face = LGuiColorAlpha(75, 75, 75, 255);
    LDarkThemeFillRounded(ctx, rect, face, 0.0f);
    LDarkThemeDrawFrameRounded(ctx, rect, kPullDownDarkFrame, 0.0f);

    const LDrawTextFormat format(kLAlignLeft, kLAlignCenterY, kLTextSingleLine, kLTextTrimNone, true);
    const LGuiColor text = look.enabled ? LGuiColor(255, 255, 255) : LGuiColor(160, 160, 160);
    if (!look.title.empty()) {
        LDarkThemeDrawTextShadow(ctx, g.title, look.title.c_str(), text, LGuiColor(48, 48, 48), format, look.font);
    }

    LDarkThemeDrawArrowPart(ctx, g.arrowPart, g.arrow, look.hot, look.down);
    // A disabled list gets a translucent grey wash (alpha 150) over everything, arrow part
    // included, painted after all other drawing.
    if (!look.enabled) LDarkThemeFill(ctx, rect, LGuiColorAlpha(75, 75, 75, 150));
}
