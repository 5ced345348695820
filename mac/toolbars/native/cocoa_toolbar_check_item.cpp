/*
 * Paints the check item's highlight. drawRect wraps the cairo context, sized to the bounds, and
 * paint fills the whole bounds with background_ only when the first button among the subviews
 * reports state 1.
 */
#include "mac/toolbars/native/cocoa_toolbar_check_item.h"

#include "mac/controls/buttons/cocoa_button_impl.h"
#include "mac/toolbars/dropdown/cocoa_drop_down_button.h"
#include "platform/ui/draw_context.h"

// Stops at the first subview of either button kind and skips all other views. With no button, the
// state is 0 and nothing is painted.
int LCocoaToolbarCheckItem::buttonState() const {
    for (const std::shared_ptr<LNativeView>& view : subviews()) {
        if (auto* button = dynamic_cast<LCocoaButtonImpl*>(view.get())) return button->state();
        if (auto* button = dynamic_cast<LCocoaDropDownButton*>(view.get())) return button->state();
    }
    return 0;
}

void LCocoaToolbarCheckItem::paint(zephon::paint::GraphicsContext& context) const {
    if (buttonState() != 1) return;
    context.SetRGBFillColor(background_.red, background_.green, background_.blue, background_.alpha);
    const LNativeRect b = bounds();
    context.FillRect(zephon::paint::MakeRect(0, 0, b.size.width, b.size.height));
}

void LCocoaToolbarCheckItem::drawRect(zephon::ui::DrawContext& context, const LNativeRect&) {
    auto graphics = zephon::paint::GraphicsContext::CreateForCairo(context.native(), bounds().size.height);
    if (graphics) paint(*graphics);
}
