/*
 * Paints buttons in the dark theme. LButtonDark picks push, cool or check-button, or help drawing
 * once, from the button's type at construction, while LCheckBoxDark, LRadioButtonDark and
 * LDisclosureButtonDark each draw one kind. Each Draw reads the live state (enabled, check, radio,
 * disclosure) at paint time: from the owning window by the button's tag when there is a window,
 * else from the button itself. It combines that state with hot and pressed flags set by the
 * button's mouse handlers. Rectangles come from the dark geometry functions, fed with units
 * derived from the backing scale, and a disabled control gets a translucent grey veil painted
 * last.
 */
#include "mac/controls/buttons/button_dark.h"

#include <algorithm>
#include <memory>
#include <string>

#include "mac/controls/buttons/cocoa_button_impl.h"
#include "mac/controls/buttons/dark_button_geometry.h"
#include "mac/controls/dark_theme/dark_theme_draw.h"
#include "mac/controls/dark_theme/dark_theme_images.h"
#include "mac/paint/gui_font.h"
#include "mac/paint/gui_image.h"
#include "mac/paint/paint_context.h"
#include "mac/paint/paint_surface.h"
#include "mac/shell/window.h"
#include "platform/paint/font.h"

namespace {

const LGuiColor kButtonDarkFrame(32, 32, 32);
const LGuiColor kButtonDarkShadow(48, 48, 48);

// Units scale with the backing factor: at scale 2 this yields {16.0, 2.0}, at scale 1 {8.0, 1.0}.
LDarkButtonUnits ButtonDarkUnits(LNativeView* view) {
    const double s = LMacWindow::GetBackingScaleFactor(view);
    return LDarkButtonUnits{8.0 * s, s};
}

// Painted last over a disabled control: a half-transparent grey fill that dims everything already
// drawn under it.
void ButtonDarkVeil(CGContext& ctx, const RECT& rect) { LDarkThemeFill(ctx, rect, LGuiColorAlpha(75, 75, 75, 150)); }

LGuiColor ButtonDarkTextColor(bool enabled) { return enabled ? LGuiColor(255, 255, 255) : LGuiColor(160, 160, 160); }

// The buffer is zero-filled and sized to getText's 260-byte limit, so the copy is always
// terminated; an empty title gives an empty string.
std::string ButtonDarkTitle(const LCocoaButtonImpl& view) {
    char text[260] = {};
    view.getText(text);
    return text;
}

LGuiFont ButtonDarkFont(LCocoaButtonImpl* view) { return LDarkThemeControlFont(view); }

// An invalid image draws nothing; otherwise the image is stretched to fill the box, whose width
// and height are right minus left and bottom minus top.
void ButtonDarkImage(CGContext& ctx, const LGuiJPG& image, const RECT& box) {
    if (!image.IsValid()) return;
    LPaintContext paint;
    paint.SetCGContext(&ctx);
    paint.SetInitialMatrixFromContext();
    LPaintSurface::DrawImage(paint, image, box.left, box.top, box.right - box.left, box.bottom - box.top);
}

}  // namespace

// kind_ is fixed here from the type at construction; a type matching none of the three checks
// leaves it at -1, so Draw paints nothing, and a help-bezel button whose tag is not yet the help
// id also gets -1.
LButtonDark::LButtonDark(LCocoaButtonImpl* view) : view_(view), window_(LMacWindow::GetControlParent(view)) {
    if (view->isTypePushButton()) {
        kind_ = 0;
    } else if (view->isTypeCoolButton() || view->isTypeCheckButton()) {
        kind_ = 1;
    } else if (view->isTypeHelpButton()) {
        kind_ = 2;
    }
}

// Only requests a repaint; the new hot or pressed look appears at the next Draw.
void LButtonDark::Update() { view_->setNeedsDisplay(true); }

void LButtonDark::SetHot(bool hot) {
    hot_ = hot;
    Update();
}

void LButtonDark::SetPressed(bool pressed) {
    pressed_ = pressed;
    Update();
}

void LButtonDark::Draw(CGContext& ctx, const RECT& rect) {
    switch (kind_) {
        case 0: DrawPushButton(ctx, rect); break;
        case 1: DrawCoolButton(ctx, rect); break;
        case 2: DrawHelpButton(ctx, rect); break;
        default: break;
    }
}

void LButtonDark::DrawPushButton(CGContext& ctx, const RECT& rect) {
    const bool enabled = LMacWindow::IsControlEnabled(view_);
    const LDarkGradient gradient = LDarkButtonPushGradient(enabled, pressed_, hot_);
    LDarkThemeDrawGradientRounded(ctx, rect, gradient.top, gradient.bottom, 0.0f);
    LDarkThemeDrawFrameRounded(ctx, rect, kButtonDarkFrame, 0.0f);
    const LDrawTextFormat format(kLAlignCenterX, kLAlignCenterY, kLTextSingleLine, kLTextTrimNone, true);
    const std::string title = ButtonDarkTitle(*view_);
    LDarkThemeDrawTextShadow(ctx, rect, title.c_str(), ButtonDarkTextColor(enabled), kButtonDarkShadow, format,
                             ButtonDarkFont(view_));
    // The veil comes after the text, so a disabled title is dimmed as well.
    if (!enabled) ButtonDarkVeil(ctx, rect);
}

void LButtonDark::DrawCoolButton(CGContext& ctx, const RECT& rect) {
    // window_ is needed for the fallback font size below; without a parent window the button is
    // left unpainted.
    if (window_ == nullptr) return;
    const bool enabled = LMacWindow::IsControlEnabled(view_);
    // The default button is the one whose key equivalent is Return, the same test setKeyEquivalent
    // uses.
    const bool isDefault = view_->keyEquivalent() == "\r";
    // A check button looks pressed while latched down or on (state 1), so its look follows its
    // state; other kinds use pressed_, set between mouse down and up.
    const bool pressed = view_->isTypeCheckButton() ? (view_->isDown() || view_->state() == 1) : pressed_;
    const LDarkGradient gradient = LDarkButtonCoolGradient(isDefault, enabled, pressed, hot_);
    LDarkThemeDrawGradientRounded(ctx, rect, gradient.top, gradient.bottom, 0.0f);
    LDarkThemeDrawFrameRounded(ctx, rect, kButtonDarkFrame, 0.0f);

    const LGuiFont font = ButtonDarkFont(view_);
    // The font is at the backing scale already: its size is in pixels.
    const double pixels = font.IsValid() ? font.GetCocoaFont()->PointSize() : 0;
    // Rounded to the nearest pixel: 12.6 gives int(13.1) = 13 and 12.4 gives 12; an invalid font
    // or a zero size falls back to 13 points converted by the window.
    const int fontSize = pixels > 0 ? int(pixels + 0.5) : window_->GetPixelsFromLogicalPoints(13.0);
    const std::string title = ButtonDarkTitle(*view_);
    const NSImage* image = view_->image().get();
    const bool hasImage = image != nullptr && !image->representations.empty();
    // Only the largest representation is measured and drawn; an image with no representations
    // counts as no image, and its width and height become 0.
    const CGImage* largest = hasImage ? LGuiLargestRepresentation(*image) : nullptr;
    const int wide = largest != nullptr ? largest->Width() : 0;
    const int high = largest != nullptr ? largest->Height() : 0;
    const LDarkCoolButtonGeometry g = LDarkCoolButtonLayout(rect, ButtonDarkUnits(view_), fontSize, !title.empty(),
                                                            view_->imagePosition(), hasImage, wide, high);
    // When the layout draws no content, this returns before the image, the title and the veil.
    if (!g.drawsContent) return;
    if (g.hasImage && largest != nullptr) {
        // Only the chosen picture, drawn whole into the image box.
        LGuiCocoaImage chosen;
        chosen.AssignAndRetain(std::make_shared<NSImage>(NSImage{{*largest}, CGSize{double(wide), double(high)}}));
        chosen.Draw(&ctx, zephon::paint::MakeRect(g.image.left, g.image.top, g.image.right - g.image.left,
                                                  g.image.bottom - g.image.top),
                    CGRect{}, 1.0);
    }
    if (!title.empty()) {
        // Centred unless the button was aligned left.
        LDrawTextFormat format(kLAlignCenterX, kLAlignCenterY, kLTextSingleLine, kLTextTrimNone, true);
        if (view_->isTextAlignedLeft()) format.SetAlignmentX(kLAlignLeft);
        LDarkThemeDrawTextShadow(ctx, g.text, title.c_str(), ButtonDarkTextColor(enabled), kButtonDarkShadow, format,
                                 font);
    }
    if (!enabled) ButtonDarkVeil(ctx, rect);
}

void LButtonDark::DrawHelpButton(CGContext& ctx, const RECT& rect) {
    const bool enabled = LMacWindow::IsControlEnabled(view_);
    // The frame ellipse is drawn before the clip is set, so the fill and the icon drawn after it
    // stay inside the outline.
    const RECT circle = LDarkHelpCircle(rect, ButtonDarkUnits(view_));
    LDarkThemeDrawEllipse(ctx, circle, kButtonDarkFrame);
    // The help button never looks pressed: false is passed for the pressed flag.
    const LDarkGradient gradient = LDarkButtonPushGradient(enabled, false, hot_);
    // The clip to the ellipse keeps the gradient, icon and veil inside the circle; the state is
    // restored afterwards so the clip does not reach later drawing.
    ctx.SaveGState();
    ctx.BeginPath();
    ctx.AddEllipseInRect(zephon::paint::MakeRect(circle.left, circle.top, circle.right - circle.left,
                                                 circle.bottom - circle.top));
    ctx.Clip(zephon::paint::FillRule::Winding);
    LDarkThemeDrawGradient(ctx, circle, gradient.top, gradient.bottom, true);
    ButtonDarkImage(ctx, LDarkThemeSharedImage(kDarkThemeImageHelp), circle);
    if (!enabled) ButtonDarkVeil(ctx, circle);
    ctx.RestoreGState();
}

LCheckBoxDark::LCheckBoxDark(LCocoaButtonImpl* view) : view_(view), window_(LMacWindow::GetControlParent(view)) {
    // The shared images are requested here and the results are dropped, so they are fetched before
    // the first Draw, which asks for them again.
    LDarkThemeSharedImage(kDarkThemeImageCheck);
    LDarkThemeSharedImage(kDarkThemeImageIndeterminate);
}

void LCheckBoxDark::SetHot(bool hot) {
    hot_ = hot;
    view_->setNeedsDisplay(true);
}

// With a window, the state comes from it by the button's tag; otherwise only state 1 counts as
// checked, so mixed (-1) is unchecked.
bool LCheckBoxDark::GetCheck() const { return window_ != nullptr ? window_->GetCheck(view_->tag()) : view_->state() == 1; }

void LCheckBoxDark::Draw(CGContext& ctx, const RECT& rect) {
    const bool enabled = LMacWindow::IsControlEnabled(view_);
    const LDarkCheckBoxGeometry g = LDarkCheckBoxLayout(rect, ButtonDarkUnits(view_));
    const bool checked = GetCheck();
    LDarkThemeDrawFrameRounded(ctx, g.box, LGuiColor(0, 0, 0), 0.0f);
    LGuiColorAlpha face(48, 48, 48, 255);
    // Checked wins over hot, and a disabled box keeps the plain shade whatever its state.
    if (enabled && checked) face = LGuiColorAlpha(32, 32, 32, 255);
    else if (enabled && hot_) face = LGuiColorAlpha(64, 64, 64, 255);
    LDarkThemeFillRounded(ctx, g.box, face, 0.0f);
    if (view_->allowsMixedState()) {
        // Three-state value: 2 draws the check mark, 1 the mixed mark and 0 nothing; without a
        // window, button state 1 maps to 2, -1 to 1 and 0 to 0.
        const int tri = window_ != nullptr ? window_->GetCheckTriState(view_->tag())
                                           : (view_->state() == 1 ? 2 : view_->state() == -1 ? 1 : 0);
        if (tri == 2) ButtonDarkImage(ctx, LDarkThemeSharedImage(kDarkThemeImageCheck), g.mark);
        else if (tri == 1) ButtonDarkImage(ctx, LDarkThemeSharedImage(kDarkThemeImageIndeterminate), g.mark);
    } else if (checked) {
        ButtonDarkImage(ctx, LDarkThemeSharedImage(kDarkThemeImageCheck), g.mark);
    }
    const std::string title = ButtonDarkTitle(*view_);
    if (!title.empty()) {
        const LDrawTextFormat format(kLAlignLeft, kLAlignCenterY, kLTextSingleLine, kLTextTrimNone, true);
        LDarkThemeDrawTextShadow(ctx, g.text, title.c_str(), ButtonDarkTextColor(enabled), kButtonDarkShadow, format,
                                 ButtonDarkFont(view_));
    }
    // Only the box is veiled; the disabled title relies on its grey text colour.
    if (!enabled) ButtonDarkVeil(ctx, g.box);
}

LRadioButtonDark::LRadioButtonDark(LCocoaButtonImpl* view)
    : view_(view), window_(LMacWindow::GetControlParent(view)) {
    LDarkThemeSharedImage(kDarkThemeImageRadio);
}

void LRadioButtonDark::SetHot(bool hot) {
    hot_ = hot;
    view_->setNeedsDisplay(true);
}

bool LRadioButtonDark::GetRadioCheck() const {
    return window_ != nullptr ? window_->GetRadioCheck(view_->tag()) : view_->state() == 1;
}

void LRadioButtonDark::Draw(CGContext& ctx, const RECT& rect) {
    const bool enabled = LMacWindow::IsControlEnabled(view_);
    const LDarkButtonUnits units = ButtonDarkUnits(view_);
    // The radio column is the window's width in pixels when there is a window, otherwise 2.6 units
    // from the backing scale.
    const int column = window_ != nullptr ? window_->GetRadioButtonWidthPixels() : units.Chars(2.6);
    const LDarkRadioGeometry g = LDarkRadioLayout(rect, column, units);
    const bool selected = GetRadioCheck();
    LDarkThemeDrawEllipse(ctx, g.circle, LGuiColor(0, 0, 0));
    LGuiColor face(48, 48, 48);
    if (enabled && selected) face = LGuiColor(32, 32, 32);
    else if (enabled && hot_) face = LGuiColor(64, 64, 64);
    LDarkThemeFillEllipse(ctx, g.circle, face);
    // The selected-dot image is stretched over the whole circle.
    if (selected) ButtonDarkImage(ctx, LDarkThemeSharedImage(kDarkThemeImageRadio), g.circle);
    const std::string title = ButtonDarkTitle(*view_);
    if (!title.empty()) {
        const LDrawTextFormat format(kLAlignLeft, kLAlignCenterY, kLTextSingleLine, kLTextTrimNone, true);
        LDarkThemeDrawTextShadow(ctx, g.text, title.c_str(), ButtonDarkTextColor(enabled), kButtonDarkShadow, format,
                                 ButtonDarkFont(view_));
    }
    // Unlike the check box, the veil here covers the whole rectangle, title included.
    if (!enabled) ButtonDarkVeil(ctx, rect);
}

LDisclosureButtonDark::LDisclosureButtonDark(LCocoaButtonImpl* view)
    : view_(view), window_(LMacWindow::GetControlParent(view)) {}

bool LDisclosureButtonDark::GetDisclosureOpen() const {
    // Without a window, any non-zero state, mixed included, counts as open.
    return window_ != nullptr ? window_->DisclosureTriangleIsOpen(view_->tag()) : view_->state() != 0;
}

void LDisclosureButtonDark::Draw(CGContext& ctx, const RECT& rect) {
    // The hot fill covers the whole rectangle behind the chevron; this painter adds no disabled
    // veil.
    if (hot_) LDarkThemeFill(ctx, rect, LGuiColorAlpha(125, 125, 125, 255));
    // The factor is at least 1, so the stroke is never thinner than 1.5 and is 3 at scale 2.
    const double k = std::max(1.0, LMacWindow::GetBackingScaleFactor(view_));
    const auto points = LDarkDisclosureChevron(GetDisclosureOpen(), k);
    // Line width and colour are set inside a saved state so they do not leak; the chevron is three
    // points joined by two stroked segments.
    ctx.SaveGState();
    ctx.SetLineWidth(1.5 * k);
    ctx.SetRGBStrokeColor(1, 1, 1, 1);
    ctx.BeginPath();
    ctx.MoveToPoint(points[0].x, points[0].y);
    ctx.AddLineToPoint(points[1].x, points[1].y);
    ctx.AddLineToPoint(points[2].x, points[2].y);
    ctx.StrokePath();
    ctx.RestoreGState();
}
