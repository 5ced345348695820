/*
 * Implements the group box view over a GroupBox widget that holds the title. The view itself
 * stores only the enabled flag and draws only the dark look. Every setter asks for a redraw, and
 * drawRect hands the bounds and the title to LDarkThemeGroupDraw only when the dark theme is on.
 */
#include "mac/controls/statics/cocoa_group_impl.h"

#include "mac/controls/dark_theme/dark_theme_statics_draw.h"
#include "platform/paint/graphics_context.h"
#include "platform/ui/thread_check.h"

LCocoaGroupImpl::LCocoaGroupImpl(const LNativeRect& rect, const char* title)
    : LCocoaGroupImpl(rect, title, std::make_unique<zephon::ui::GroupBox>()) {}

// The base class is built before box_, so box is still the parameter when TakeWidget runs. It is
// moved into box_ only after the view has its widget.
LCocoaGroupImpl::LCocoaGroupImpl(const LNativeRect& rect, const char* title,
                                 std::unique_ptr<zephon::ui::GroupBox> box)
    : LNativeView(rect, box->TakeWidget()), box_(std::move(box)) {
    setTitle(title);
}

void LCocoaGroupImpl::setTitle(const char* title) {
    zephon::ui::AssertMainThread();
    // A null title becomes empty, and an empty title shows no title.
    box_->SetTitle(title != nullptr ? title : "");
    setNeedsDisplay(true);
}

void LCocoaGroupImpl::setEnabled(bool enabled) {
    zephon::ui::AssertMainThread();
    enabled_ = enabled;
    setNeedsDisplay(true);
}

void LCocoaGroupImpl::drawRect(zephon::ui::DrawContext& context, const LNativeRect&) {
    zephon::ui::AssertMainThread();
    // Outside the dark theme, this method draws nothing.
    if (isDarkThemeEnabled()) drawRectDarkTheme(context, bounds());
}

void LCocoaGroupImpl::enableDarkThemeForView(bool) { setNeedsDisplay(true); }

void LCocoaGroupImpl::drawRectDarkThemeWithContext(const RECT& rect, zephon::paint::GraphicsContext& context) {
    LDarkThemeGroupDraw(&context, this, rect, box_->Title().c_str());
}
