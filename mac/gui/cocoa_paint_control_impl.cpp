/*
 * Binds a view to an LPaintControl and passes the view's size, visibility, focus, keys and posted
 * commands on to it while the pointer is set. drawRect fills the theme background when the view is
 * opaque. It then draws either a held layer image at its opacity or a drawing context with the
 * dirty rect for the control's EvPaint. The pointer is set and cleared through setPaintControl,
 * which LPaintControl calls when it binds and unbinds, so most forwarders check it for null. The
 * key forwarders require a bound control.
 */
#include "mac/gui/cocoa_paint_control_impl.h"

#include <algorithm>
#include <memory>

#include "mac/gui/paint_control.h"
#include "mac/paint/gui_image.h"
#include "mac/shell/cocoa_window_content_view.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "mac/shell/window.h"
#include "platform/ui/thread_check.h"

LCocoaPaintControlImpl::LCocoaPaintControlImpl(const LNativeRect& rect, int id, LMacWindow* window)
    : LCocoaViewBase(rect, window) {
    setTag(id);
}

// Only the pointer is dropped; the bound control is not destroyed here.
LCocoaPaintControlImpl::~LCocoaPaintControlImpl() { pPaintControl = nullptr; }

void LCocoaPaintControlImpl::setPaintControl(LPaintControl* control) {
    zephon::ui::AssertMainThread();
    pPaintControl = control;
    // Redraw so the view switches between the background-only draw and the control's paint pass.
    setNeedsDisplay(true);
}

void LCocoaPaintControlImpl::setEnabled(bool enable) {
    zephon::ui::AssertMainThread();
    enabled = enable;
    // Repaint because the control's paint may be drawn at half alpha while the view is disabled.
    setNeedsDisplay(true);
}

void LCocoaPaintControlImpl::updatePaintControlSize() {
    zephon::ui::AssertMainThread();
    // Without a window there is no point-to-pixel conversion, and without a control there is
    // nothing to size.
    if (llibWindow() == nullptr || pPaintControl == nullptr) return;
    // The document view of a scroll view is as large as the scroll view.
    LNativeRect b = frame();
    if (auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(superview()); scroll != nullptr && scroll->documentView() == this)
        b = scroll->frame();
    const int width = llibWindow()->GetPixelsFromLogicalPoints(b.size.width);
    const int height = llibWindow()->GetPixelsFromLogicalPoints(b.size.height);
    // An unchanged pixel size sends no EvSize, so repeated frame changes of the same size cost
    // nothing.
    if (width == pPaintControl->GetWidthPixels() && height == pPaintControl->GetHeightPixels()) return;
    pPaintControl->SetWidthPixels(width);
    pPaintControl->SetHeightPixels(height);
    pPaintControl->EvSize();
}

void LCocoaPaintControlImpl::viewDidHide() {
    if (pPaintControl != nullptr) pPaintControl->EvShow(false);
}

void LCocoaPaintControlImpl::viewDidUnhide() {
    if (pPaintControl != nullptr) pPaintControl->EvShow(true);
}

void LCocoaPaintControlImpl::resetCursorRects() {
    zephon::ui::AssertMainThread();
    // Reapplied whenever the view comes on screen (OnMapChanged) so the view keeps its default
    // cursor.
    widget().SetCursor(defaultCursor());
}

void LCocoaPaintControlImpl::updateLayerWithImage(const LGuiImage& image, int, int, int alpha) {
    zephon::ui::AssertMainThread();
    const std::shared_ptr<NSImage>& picture = image.GetCocoaImage();
    // With no picture or no representation, the current layer and opacity are kept.
    if (!picture || picture->representations.empty()) return;
    const CGImage& rep = picture->representations.back();
    // The same native image already held returns early, so a new alpha given with it is ignored.
    if (imgLayer.IsValid() && imgLayer.native() == rep.native()) return;
    imgLayer = rep;
    // For example, alpha 128 gives about 0.502; values outside 0..255 are clamped first.
    layerOpacity = std::clamp(alpha, 0, 255) / 255.0;
    // Not opaque, so drawRect skips the background fill and the layer's transparency shows what
    // lies beneath.
    setOpaque(false);
    setNeedsDisplay(true);
}

void LCocoaPaintControlImpl::drawRect(zephon::ui::DrawContext& context, const LNativeRect& dirty) {
    zephon::ui::AssertMainThread();
    LMacWindow* window = llibWindow();
    // Nothing is drawn until the window is valid and ready to lay out its controls.
    if (window == nullptr || !window->IsWindowValid() || !window->IsReadyToCallLayoutControls()) return;
    if (isOpaque()) {
        const LNativeRect b = bounds();
        const zephon::ui::Rect all{0, 0, b.size.width, b.size.height};
        if (window->IsDarkThemeEnabled()) {
            const double grey = LCocoaWindowContentView::kDarkGrey / 255.0;
            context.FillRect(all, grey, grey, grey, 1.0);
        } else {
            context.FillThemeBackground(all);
        }
    }
    // While a layer image is held, the control's paint pass is skipped entirely.
    if (wantsUpdateLayer()) {
        // The layer's contents at its opacity, in place of the paint pass.
        const std::unique_ptr<CGContext> graphics = CGContext::CreateForCairo(context.native(), bounds().size.height);
        if (!graphics) return;
        const LNativeRect b = bounds();
        graphics->SaveGState();
        graphics->SetAlpha(layerOpacity);
        // Flips y about the view's height so the image comes out upright in the view's y-down
        // space.
        graphics->TranslateCTM(0, b.size.height);
        graphics->ScaleCTM(1, -1);
        graphics->DrawImage(imgLayer, zephon::paint::MakeRect(0, 0, b.size.width, b.size.height));
        graphics->RestoreGState();
        return;
    }
    // Without a control only the background fill above is drawn.
    if (pPaintControl == nullptr) return;
    // The drawing layer's pass over the widget's Cairo context, in points
    // from the view's top-left corner.
    const std::unique_ptr<CGContext> graphics = CGContext::CreateForCairo(context.native(), bounds().size.height);
    if (!graphics) return;
    pPaintControl->EvPaint(*graphics,
                           zephon::paint::MakeRect(dirty.origin.x, dirty.origin.y, dirty.size.width, dirty.size.height));
}

bool LCocoaPaintControlImpl::acceptsFirstResponder() const {
    // A bound control can always take keyboard focus; otherwise the base view decides.
    return pPaintControl != nullptr || LCocoaViewBase::acceptsFirstResponder();
}

bool LCocoaPaintControlImpl::paintControlCommand(int command, int extra) {
    if (pPaintControl == nullptr) return false;
    pPaintControl->PaintControlCommand(command, extra);
    return true;
}

void LCocoaPaintControlImpl::destroyPaintControl() {
    if (pPaintControl != nullptr) pPaintControl->DestroyPaintControl();
}

bool LCocoaPaintControlImpl::becomeFirstResponder() {
    const bool agreed = LCocoaViewBase::becomeFirstResponder();
    // The control hears of focus only when the base view accepted the change and the window is
    // valid.
    if (agreed && llibWindow() != nullptr && llibWindow()->IsWindowValid() && pPaintControl != nullptr)
        pPaintControl->EvFocusSet();
    return agreed;
}

bool LCocoaPaintControlImpl::resignFirstResponder() {
    const bool agreed = LCocoaViewBase::resignFirstResponder();
    if (agreed && llibWindow() != nullptr && llibWindow()->IsWindowValid() && pPaintControl != nullptr)
        pPaintControl->EvFocusLost();
    return agreed;
}

// Tells the control directly, without going through the first-responder change.
void LCocoaPaintControlImpl::paintControlFocusSet() {
    if (pPaintControl != nullptr) pPaintControl->EvFocusSet();
}

void LCocoaPaintControlImpl::paintControlFocusLost() {
    if (pPaintControl != nullptr) pPaintControl->EvFocusLost();
}

// Called only for a bound control; pPaintControl must not be null here.
bool LCocoaPaintControlImpl::paintControlEvKeyDown(LKey key) { return pPaintControl->EvKeyDown(key); }

bool LCocoaPaintControlImpl::paintControlEvKeyRepeat(LKey key) { return pPaintControl->EvKeyRepeat(key); }

bool LCocoaPaintControlImpl::paintControlEvKeyUp(LKey key) { return pPaintControl->EvKeyUp(key); }

bool LCocoaPaintControlImpl::paintControlEvChar(unsigned short unit) { return pPaintControl->EvChar(unit); }
