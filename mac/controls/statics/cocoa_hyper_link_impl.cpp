/*
 * Implements the link view on top of LTextFieldAdditions. The link keeps its own colour, underline
 * flag, enabled flag and address, and applies the colour and underline as text attributes through
 * updateText. setEnabled swaps in the theme's link colour for the new state and updates the
 * cursor. A click opens the address as a web page, or else sends the tag as a command to the
 * window. drawRect measures the attributed text and places it by the alignment, falling back to a
 * clipped draw when the text is too wide.
 */
#include "mac/controls/statics/cocoa_hyper_link_impl.h"

#include "library/system/process/shell_services.h"
#include "mac/shell/mac_window.h"
#include "platform/ui/cursor.h"
#include "platform/ui/thread_check.h"

namespace {

constexpr zephon::paint::Rgba kLinkDark{141 / 255.0, 178 / 255.0, 229 / 255.0, 1};
constexpr zephon::paint::Rgba kLinkLight{0, 0, 238 / 255.0, 1};
constexpr zephon::paint::Rgba kLinkDarkDisabled{160 / 255.0, 160 / 255.0, 160 / 255.0, 1};
// The platform's disabled control text.
constexpr zephon::paint::Rgba kLinkLightDisabled{0.5, 0.5, 0.5, 1};

bool HyperLinkDarkTheme(LMacWindow* window) { return window != nullptr && window->IsDarkThemeEnabled(); }

}  // namespace

LCocoaHyperLinkImpl::LCocoaHyperLinkImpl(const LNativeRect& rect, LMacWindow* window)
    : LTextFieldAdditions(rect), pWindow(window) {
    // pWindow is already set at this point, so the colour chosen matches the window's current
    // theme.
    InitControlAttributes();
    setStatic();
}

std::shared_ptr<LCocoaHyperLinkImpl> LCocoaHyperLinkImpl::hyperLinkWithStringAndRect(const char* text,
                                                                                     const LNativeRect& rect,
                                                                                     LMacWindow* window) {
    auto view = std::make_shared<LCocoaHyperLinkImpl>(rect, window);
    // This calls the override, which reapplies the link colour and underline to the new text.
    view->setText(text != nullptr ? text : "");
    return view;
}

zephon::paint::Rgba LCocoaHyperLinkImpl::linkColor(bool enabled, bool darkTheme) {
    if (darkTheme) return enabled ? kLinkDark : kLinkDarkDisabled;
    return enabled ? kLinkLight : kLinkLightDisabled;
}

void LCocoaHyperLinkImpl::InitControlAttributes() {
    zephon::ui::AssertMainThread();
    urlColor = linkColor(true, HyperLinkDarkTheme(pWindow));
    setFont(zephon::paint::Font::System(zephon::paint::Font::kSystemFontSize, false));
    _acceptsFirstResponder = true;
    bUnderLine = true;
    bEnabled = true;
    updateCursor();
}

void LCocoaHyperLinkImpl::setText(const char* text) {
    LTextFieldAdditions::setText(text);
    updateText();
}

void LCocoaHyperLinkImpl::setURL(const char* url) {
    zephon::ui::AssertMainThread();
    url_ = url != nullptr ? url : "";
}

void LCocoaHyperLinkImpl::setColor(const zephon::paint::Rgba& color) {
    urlColor = color;
    updateText();
}

void LCocoaHyperLinkImpl::updateText() {
    zephon::ui::AssertMainThread();
    setAttributedForeground(urlColor);
    // The underline is only added here; updateTextNormal is what removes it.
    if (bUnderLine) setAttributedUnderline(true);
    setNeedsDisplay(true);
}

void LCocoaHyperLinkImpl::updateTextNormal() {
    zephon::ui::AssertMainThread();
    if (bUnderLine) setAttributedUnderline(false);
    setNeedsDisplay(true);
}

void LCocoaHyperLinkImpl::setEnabled(bool enabled) {
    zephon::ui::AssertMainThread();
    // A call with the same state returns early, so a colour set through setColor survives it. A
    // real change replaces that colour with the theme's link colour for the new state.
    if (enabled == bEnabled) return;
    bEnabled = enabled;
    setColor(linkColor(enabled, HyperLinkDarkTheme(pWindow)));
    updateCursor();
}

void LCocoaHyperLinkImpl::updateCursor() {
    if (bEnabled) {
        widget().SetCursor(zephon::ui::CursorKind::kHand);
    } else {
        widget().SetCursor(zephon::ui::Cursor());
    }
}

bool LCocoaHyperLinkImpl::mouseDown(const LNativeEvent&) {
    zephon::ui::AssertMainThread();
    loseEditControlFocus();
    // A disabled link still takes the click, after ending text editing, but does nothing with it.
    if (!bEnabled) return true;
    // An address takes precedence over the command. The command is sent only when there is no
    // address and the window is known.
    if (!url_.empty()) {
        // Only web addresses open; nothing goes through a shell.
        LOpenWebPage(url_.c_str(), LWebPageSource::Outside);
    } else if (pWindow != nullptr) {
        sendCommand(tag(), pWindow);
    }
    return true;
}

bool LCocoaHyperLinkImpl::mouseEntered(const LNativeEvent*) {
    updateCursor();
    return false;
}

void LCocoaHyperLinkImpl::drawRect(zephon::ui::DrawContext& context, const LNativeRect&) {
    zephon::ui::AssertMainThread();
    LNativeRect title;
    std::string value;
    if (!drawBackgroundAndTitle(context, title, value)) return;
    const zephon::paint::TextStyle style =
        attributedStyle(attributedForeground().value_or(urlColor), attributedUnderline());
    const LNativeSize size = measureText(value, style);
    // Text wider than the title rectangle ignores the alignment and is drawn into that rectangle.
    if (size.width > title.size.width) {
        drawTextIn(context, value, style, title);
        return;
    }
    double x = title.origin.x;
    // With a title 100 points wide and text 60 wide, centring adds 20 to x and right alignment
    // adds 40.
    if (alignment() == LTextAlignment::kCenter) x += (title.size.width - size.width) / 2;
    if (alignment() == LTextAlignment::kRight) x += title.size.width - size.width;
    drawTextAt(context, value, style, x, title.origin.y);
}
