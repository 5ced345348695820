/*
 * Lays out and draws a one-line text cell with its text centred vertically in the frame.
 * titleRectForBounds first takes a rectangle 2 points in from each side. LCenteredTitleRect then
 * narrows it and centres a band one font line high plus one. Drawing fills the whole frame and
 * lays the text out clipped to that band.
 */
#include "mac/controls/inputs/cocoa_text_input_impl_cell.h"

#include <algorithm>
#include <cmath>

#include "platform/paint/text_layout.h"

namespace {

// The platform cell's room between its edge and its text.
constexpr double kImplCellTitleInset = 2;
constexpr double kImplCellTextInset = 5;

}  // namespace

LNativeRect LCenteredTitleRect(const LNativeRect& bounds, const LNativeRect& platformTitle, double textHeight) {
    const double h = textHeight + 1;
    LNativeRect rect = platformTitle;
    rect.origin.x += kImplCellTextInset;
    // Widths below 10 clamp to zero rather than going negative.
    rect.size.width = std::max(0.0, rect.size.width - 2 * kImplCellTextInset);
    // Example: with bounds 100 by 22 and text 16 high, h is 17 and the offset is trunc(2.5 + 0.5)
    // = 3. The width goes from 96 in the platform rectangle to 86, and x moves 7 in from the edge.
    rect.origin.y += std::trunc((bounds.size.height - h) / 2 + 0.5);
    rect.size.height = h;
    return rect;
}

LCocoaTextInputImplCell::LCocoaTextInputImplCell() = default;

double LCocoaTextInputImplCell::textHeight() const {
    zephon::paint::TextLayout layout;
    zephon::paint::TextStyle style;
    style.font = font_;
    layout.SetStyle(style);
    return layout.DefaultLineHeight();
}

LNativeRect LCocoaTextInputImplCell::titleRectForBounds(const LNativeRect& bounds) const {
    const LNativeRect platform = LMakeRect(bounds.origin.x + kImplCellTitleInset, bounds.origin.y,
                                           std::max(0.0, bounds.size.width - 2 * kImplCellTitleInset),
                                           bounds.size.height);
    return LCenteredTitleRect(bounds, platform, textHeight());
}

void LCocoaTextInputImplCell::drawInteriorWithFrame(zephon::ui::DrawContext& context, const LNativeRect& frame,
                                                    double viewHeight) const {
    context.FillRect(zephon::ui::Rect{frame.origin.x, frame.origin.y, frame.size.width, frame.size.height},
                     backgroundColor_.red, backgroundColor_.green, backgroundColor_.blue, backgroundColor_.alpha);
    // An empty title leaves only the background.
    if (title_.empty()) return;
    auto graphics = zephon::paint::GraphicsContext::CreateForCairo(context.native(), viewHeight);
    if (graphics == nullptr) return;
    const LNativeRect title = titleRectForBounds(frame);
    zephon::paint::TextLayout layout;
    zephon::paint::TextStyle style;
    style.font = font_;
    style.color = textColor_;
    layout.SetStyle(style);
    layout.SetText(title_);
    layout.SetLineBreak(zephon::paint::LineBreak::Clip);
    layout.SetContainerSize(zephon::paint::Size{title.size.width, title.size.height});
    layout.Draw(*graphics, zephon::paint::Point{title.origin.x, title.origin.y});
}
