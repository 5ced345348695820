#pragma once
// LCocoaToolbarCheckItem: the view of a check item of the native toolbar. It
// fills itself with its background colour while its button is on.

#include "mac/shell/native_view.h"
#include "platform/paint/graphics_context.h"

class LCocoaToolbarCheckItem : public LNativeView {
public:
    using LNativeView::LNativeView;

    void setBackgroundColor(const zephon::paint::Rgba& colour) { background_ = colour; }
    zephon::paint::Rgba backgroundColor() const { return background_; }
    // The state of the first button among the subviews; 0 without one.
    int buttonState() const;
    // The background over the whole bounds while the button is on.
    void paint(zephon::paint::GraphicsContext& context) const;
    void drawRect(zephon::ui::DrawContext& context, const LNativeRect& rect) override;

private:
    zephon::paint::Rgba background_;
};
