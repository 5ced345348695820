/*
 * Builds a window's static text views on the text-field additions and ties their text colour to
 * the enabled state and the theme. The factory creates a view and fills it. setEnabled and
 * enableDarkThemeForView recolour it. setEnabledDarkTheme recolours a text only while it still has
 * its theme's standard colour or grey 160, so a colour the window set survives enabling and
 * disabling. Each of these paths ends by asking for a redraw, and drawRect hands all painting to
 * drawStatic.
 */
#include "mac/controls/statics/cocoa_text_static_impl.h"

#include <cmath>

#include "platform/ui/thread_check.h"

LCocoaTextStaticImpl::LCocoaTextStaticImpl(const LNativeRect& rect, LMacWindow* window)
    : LTextFieldAdditions(rect), pWindow(window) {
    setFont(zephon::paint::Font::System(zephon::paint::Font::kSystemFontSize, false));
    setTextColor(zephon::paint::Rgba{0, 0, 0, 1});
    setStatic();
}

std::shared_ptr<LCocoaTextStaticImpl> LCocoaTextStaticImpl::staticWithStringandRect(const char* text,
                                                                                   const LNativeRect& rect,
                                                                                   LMacWindow* window) {
    auto view = std::make_shared<LCocoaTextStaticImpl>(rect, window);
    view->setText(text != nullptr ? text : "");
    return view;
}

void LCocoaTextStaticImpl::setEllipsis(int ellipsis) {
    if (ellipsis == 1) setLineBreakMode(zephon::paint::LineBreak::TruncateMiddle);
    if (ellipsis == 2) setLineBreakMode(zephon::paint::LineBreak::TruncateTail);
}

void LCocoaTextStaticImpl::setEnabled(bool enabled) {
    zephon::ui::AssertMainThread();
    LNativeView::setEnabled(enabled);
    setEnabledDarkTheme(enabled);
    setNeedsDisplay(true);
}

namespace {

// Each 0..1 channel is scaled to 0..255 and rounded before comparing, so 0.627 counts as 160
// (0.627 x 255 = 159.9). Alpha is not compared.
bool StaticColourIs(const zephon::paint::Rgba& colour, int red, int green, int blue) {
    return std::lround(colour.red * 255) == red && std::lround(colour.green * 255) == green &&
           std::lround(colour.blue * 255) == blue;
}

}  // namespace

void LCocoaTextStaticImpl::setEnabledDarkTheme(bool enabled) {
    zephon::ui::AssertMainThread();
    const zephon::paint::Rgba& colour = textColor();
    // Grey counts as a standard colour too, so a text that was disabled can turn back to white or
    // black when it is enabled again.
    const bool grey = StaticColourIs(colour, 160, 160, 160);
    if (isDarkThemeEnabled()) {
        if (!grey && !StaticColourIs(colour, 255, 255, 255)) return;
        if (enabled) setTextColor(255, 255, 255);
        else setTextColor(160, 160, 160);
    } else {
        if (!grey && !StaticColourIs(colour, 0, 0, 0)) return;
        if (enabled) setTextColor(0, 0, 0);
        else setTextColor(160, 160, 160);
    }
    setNeedsDisplay(true);
}

void LCocoaTextStaticImpl::enableDarkThemeForView(bool on) {
    zephon::ui::AssertMainThread();
    if (on) {
        setTextColor(255, 255, 255);
        setBackgroundColor(75, 75, 75);
    } else {
        setTextColor(0, 0, 0);
        setBackgroundColor(255, 255, 255);
    }
    setNeedsDisplay(true);
}

void LCocoaTextStaticImpl::drawRect(zephon::ui::DrawContext& context, const LNativeRect& dirty) {
    drawStatic(context, dirty);
}
