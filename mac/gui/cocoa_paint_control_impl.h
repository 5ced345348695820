#pragma once
// LCocoaPaintControlImpl: the view of a custom-drawn control. Its draw
// makes a paint pass of the drawing layer over the widget's Cairo context
// and hands it to the bound control; sizes, keys, focus and posted commands
// go to the control too. Without a control it paints only its background.

#include "mac/paint/cg_types.h"
#include "mac/shell/cocoa_view_base.h"

class LGuiImage;
class LPaintControl;

class LCocoaPaintControlImpl : public LCocoaViewBase {
public:
    LCocoaPaintControlImpl(const LNativeRect& rect, int id, LMacWindow* window);
    ~LCocoaPaintControlImpl() override;

    LPaintControl* paintControl() const { return pPaintControl; }
    void setPaintControl(LPaintControl* control);
    bool isEnabled() const override { return enabled; }
    void setEnabled(bool enable) override;
    bool respondsToIsEnabled() const override { return true; }
    bool ignoresMouseEvents() const { return _ignoresMouseEvents; }
    void setIgnoresMouseEvents(bool ignores) { _ignoresMouseEvents = ignores; }
    // The surface takes the view's size; the control hears EvSize.
    void updatePaintControlSize();

    // Shown on the screen or hidden (the widget mapped or unmapped): the
    // control hears EvShow.
    void viewDidHide();
    void viewDidUnhide();
    // A view coming on screen may have a new platform window: its cursor is
    // set again before the control hears of it.
    void OnMapChanged(bool mapped) override {
        if (mapped) resetCursorRects();
        mapped ? viewDidUnhide() : viewDidHide();
    }
    // The cursor kept by setDefaultCursor over the whole view; without one
    // the view shows its parent's cursor.
    void resetCursorRects();

    // The layer path: a held image drawn over the whole view at an opacity
    // instead of the control's paint pass.
    bool wantsUpdateLayer() const { return imgLayer.IsValid(); }
    // The image's picture at alpha / 255; nothing when it is held already.
    void updateLayerWithImage(const LGuiImage& image, int width, int height, int alpha);

    void drawRect(zephon::ui::DrawContext& context, const LNativeRect& dirty) override;
    void frameDidChange() override { updatePaintControlSize(); }
    bool acceptsFirstResponder() const override;
    bool paintControlCommand(int command, int extra) override;
    bool isBoundPaintControlView() const override { return pPaintControl != nullptr; }
    void destroyPaintControl() override;
    // The control hears taking and giving up the focus within the window.
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void paintControlFocusSet() override;
    void paintControlFocusLost() override;

protected:
    bool isPaintControlView() const override { return true; }
    bool hasPaintControl() const override { return pPaintControl != nullptr; }
    bool paintControlEvKeyDown(LKey key) override;
    bool paintControlEvKeyRepeat(LKey key) override;
    bool paintControlEvKeyUp(LKey key) override;
    bool paintControlEvChar(unsigned short unit) override;

private:
    bool enabled = true;
    CGImage imgLayer;
    double layerOpacity = 1.0;
    LPaintControl* pPaintControl = nullptr;
    bool _ignoresMouseEvents = false;
};
