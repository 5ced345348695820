/*
 * Wraps a toolkit separator widget in a native view; drawRect paints only while the dark theme is
 * on, and then hands the whole bounds, not the dirty rect, to the shared dark-theme line drawing.
 */
#include "mac/controls/statics/cocoa_separator_impl.h"

#include "mac/controls/dark_theme/dark_theme_statics_draw.h"
#include "platform/paint/graphics_context.h"
#include "platform/ui/controls/separator.h"
#include "platform/ui/thread_check.h"

LCocoaSeparatorImpl::LCocoaSeparatorImpl(const LNativeRect& rect) : LNativeView(rect, zephon::ui::Separator::Create()) {}

void LCocoaSeparatorImpl::drawRect(zephon::ui::DrawContext& context, const LNativeRect&) {
    zephon::ui::AssertMainThread();
    if (isDarkThemeEnabled()) drawRectDarkTheme(context, bounds());
}

// Only a redraw is requested, because drawRect checks the theme itself on each pass.
void LCocoaSeparatorImpl::enableDarkThemeForView(bool) { setNeedsDisplay(true); }

void LCocoaSeparatorImpl::drawRectDarkThemeWithContext(const RECT& rect, zephon::paint::GraphicsContext& context) {
    LDarkThemeHLineDraw(&context, this, rect);
}
