/*
 * Implements a label as a native view over a Label widget. Text, alignment, ellipsis and text
 * colour go straight to the widget. The background colour, and whether it is drawn, are kept in
 * the view and painted by drawRect. getText and getTextLong both copy the widget's current text
 * through text().
 */
#include "mac/controls/statics/cocoa_label_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/paint/font.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/thread_check.h"

LCocoaLabelView::LCocoaLabelView(const LNativeRect& rect, LMacWindow* window, bool clickable)
    : LNativeView(rect, zephon::ui::Label::Create(clickable)), window_(window) {
    zephon::ui::AssertMainThread();
    // Lines a third of the label font's size apart, as the text is measured.
    const double size = zephon::paint::Font::kSystemFontSize;
    // For a 13-point font, the line spacing works out to floor(13 / 3), which is 4.
    zephon::ui::Label::SetLineSpacing(widget(), size, std::floor(size / 3));
}

void LCocoaLabelView::setText(const char* text) {
    zephon::ui::AssertMainThread();
    // A null text becomes an empty string.
    zephon::ui::Label::SetText(widget(), text != nullptr ? text : "");
}

std::string LCocoaLabelView::text() const {
    zephon::ui::AssertMainThread();
    return zephon::ui::Label::Text(widget());
}

void LCocoaLabelView::getText(char* out, unsigned long length) const {
    zephon::ui::AssertMainThread();
    // A null buffer or a length of 0 writes nothing, not even a terminator.
    if (out == nullptr || length == 0) return;
    const std::string value = text();
    // At most length - 1 bytes are copied, followed by the terminator. For example, "hello" into a
    // buffer of length 4 gives "hel".
    const size_t n = std::min<size_t>(value.size(), length - 1);
    std::memcpy(out, value.data(), n);
    out[n] = 0;
}

void LCocoaLabelView::getTextLong(LStringLongTemplate<char>& out) const {
    zephon::ui::AssertMainThread();
    out = text().c_str();
}

void LCocoaLabelView::setTextAlignmentLeft() { zephon::ui::Label::SetAlignment(widget(), zephon::ui::Label::Align::kLeft); }

void LCocoaLabelView::setTextAlignmentRight() { zephon::ui::Label::SetAlignment(widget(), zephon::ui::Label::Align::kRight); }

void LCocoaLabelView::setTextAlignmentCenter() { zephon::ui::Label::SetAlignment(widget(), zephon::ui::Label::Align::kCenter); }

void LCocoaLabelView::setEllipsis(int ellipsis) {
    zephon::ui::AssertMainThread();
    // Only 1 (middle) and 2 (end) are acted on; any other value leaves the widget's ellipsis
    // unchanged.
    if (ellipsis == 1) zephon::ui::Label::SetEllipsis(widget(), zephon::ui::Label::Ellipsis::kMiddle);
    if (ellipsis == 2) zephon::ui::Label::SetEllipsis(widget(), zephon::ui::Label::Ellipsis::kEnd);
}

void LCocoaLabelView::setTextColor(int red, int green, int blue) {
    zephon::ui::AssertMainThread();
    zephon::ui::Label::SetTextColor(widget(), red, green, blue);
}

void LCocoaLabelView::setDrawsBackground(bool draws) {
    zephon::ui::AssertMainThread();
    drawsBackground_ = draws;
    setNeedsDisplay(true);
}

void LCocoaLabelView::setBackgroundColor(int red, int green, int blue) {
    zephon::ui::AssertMainThread();
    // Each channel is clamped into 0 to 255, so 300 becomes 255 and -5 becomes 0.
    background_[0] = std::clamp(red, 0, 255);
    background_[1] = std::clamp(green, 0, 255);
    background_[2] = std::clamp(blue, 0, 255);
    setNeedsDisplay(true);
}

void LCocoaLabelView::backgroundColor(int& red, int& green, int& blue) const {
    red = background_[0];
    green = background_[1];
    blue = background_[2];
}

void LCocoaLabelView::drawRect(zephon::ui::DrawContext& context, const LNativeRect&) {
    zephon::ui::AssertMainThread();
    // drawRect paints only the background, and only while drawsBackground_ is set.
    if (!drawsBackground_) return;
    const LNativeRect b = bounds();
    // The whole bounds are filled opaque, with each stored channel divided by 255.
    context.FillRect(zephon::ui::Rect{b.origin.x, b.origin.y, b.size.width, b.size.height}, background_[0] / 255.0,
                     background_[1] / 255.0, background_[2] / 255.0, 1.0);
}
