/*
 * Measures, lays out and paints a tip's content. The text size comes from a layout with the system
 * font, left alignment and word wrap at the maximum text width. That size is cached until the
 * text, the font or the width changes. The container adds a margin on every side, and an arrow
 * adds its size to the height, the width or both, depending on its side. relayout sets the frame
 * and the text frame for the current arrow side. drawRect fills and strokes the box together with
 * the arrow triangle, then draws the text one margin inside.
 */
#include "mac/controls/tips/cocoa_tooltip_view.h"

#include "mac/paint/font_size.h"

namespace {

// The fill of the box and its outline (the control shadow grey).
constexpr double kTipFillGrey = 235.0 / 255.0;
constexpr double kTipOutlineGrey = 128.0 / 255.0;
// Taller than any tip: the text wraps at the width and never runs out of room.
constexpr double kTipContainerHeight = 1000;

// A rectangle with rounded corners (quarter circles as cubic curves).
zephon::paint::Path TipOutlinePath(const CGRect& box, double radius) {
    zephon::paint::Path path;
    // A radius of 0 or less gives square corners, which the plain shape uses.
    if (radius <= 0) {
        path.AddRect(box);
        return path;
    }
    constexpr double kQuarterCircle = 0.5523;
    // k is the distance from each corner point to its two control points. With radius 3, k is
    // about 1.34, so the top-right curve's control points sit at (r − 1.34, t) and (r, t + 1.34).
    const double k = radius * (1 - kQuarterCircle);
    const double l = box.origin.x, t = box.origin.y;
    const double r = l + box.size.width, b = t + box.size.height;
    // Traced clockwise in y-down space: top edge, top-right curve, right edge, and so on back to
    // the start.
    path.MoveTo(l + radius, t);
    path.LineTo(r - radius, t);
    path.CurveTo(r - k, t, r, t + k, r, t + radius);
    path.LineTo(r, b - radius);
    path.CurveTo(r, b - k, r - k, b, r - radius, b);
    path.LineTo(l + radius, b);
    path.CurveTo(l + k, b, l, b - k, l, b - radius);
    path.LineTo(l, t + radius);
    path.CurveTo(l, t + k, l + k, t, l + radius, t);
    path.Close();
    return path;
}

}  // namespace

LCocoaTooltipView::LCocoaTooltipView(const char* text, bool bubbleTipShape) : bubble_(bubbleTipShape) {
    // Every shape-dependent measure is set from bubble_. The bubble gets a top arrow of 7 points,
    // a 5-point margin and 3-point corners; the plain box has no arrow, a 2-point margin and
    // square corners.
    arrowSide_ = bubble_ ? kTop : kNone;
    arrowSize_ = bubble_ ? kBubbleArrowSize : 0;
    textMargin_ = bubble_ ? kBubbleTextMargin : kPlainTextMargin;
    cornerRadius_ = bubble_ ? kBubbleCornerRadius : 0;
    setText(text);
    maxTextWidth_ = kMaxTextWidthPts;
}

void LCocoaTooltipView::setText(const char* text) {
    // Null drops text_ but keeps shown_ and the cached measurement. Every size query and drawRect
    // check text_ first, so neither is used until a text is set again.
    if (text == nullptr) {
        text_.reset();
        return;
    }
    // An equal text keeps the cached measurement.
    if (text_ && *text_ == text) return;
    text_ = text;
    shown_ = text;
    measured_.reset();
}

void LCocoaTooltipView::setMaxWidthPts(float width) {
    // For example, with the bubble's 5-point margin a width of 300 gives a text width of 290,
    // while a width of 10 changes nothing.
    if (width <= 2 * textMargin_) return;
    maxTextWidth_ = width - 2 * textMargin_;
    measured_.reset();
}

void LCocoaTooltipView::setFontSizePts(float size) {
    if (size <= 0) return;
    // The size is truncated to whole pixels before the font helper converts it, so 11.7 is
    // converted as 11.
    fontSize_ = LMacFontSizeFromPixels(int(size));
    measured_.reset();
}

double LCocoaTooltipView::fontPointSize() const { return fontSize_; }

// Both measurement and drawRect use this setup, so the drawn text wraps exactly as it was
// measured.
void LCocoaTooltipView::measureInto(zephon::paint::TextLayout& layout) const {
    zephon::paint::TextStyle style;
    style.font = zephon::paint::Font::System(fontSize_, false);
    layout.SetStyle(style);
    layout.SetAlignment(zephon::paint::TextAlignment::Left);
    layout.SetLineBreak(zephon::paint::LineBreak::WordWrap);
    layout.SetContainerSize({maxTextWidth_, kTipContainerHeight});
    layout.SetText(shown_);
}

CGSize LCocoaTooltipView::sizeText() const {
    if (!text_) return {};
    // The mutable cache lets const size queries measure at most once per change.
    if (!measured_) {
        zephon::paint::TextLayout layout;
        measureInto(layout);
        measured_ = layout.UsedSize();
    }
    return *measured_;
}

CGSize LCocoaTooltipView::sizeTextContainer() const {
    if (!text_) return {};
    const CGSize text = sizeText();
    // For example, text of 100 by 14 with the bubble's margin of 5 gives 110 by 24.
    return {text.width + 2 * textMargin_, text.height + 2 * textMargin_};
}

CGSize LCocoaTooltipView::sizeWithTopArrow() const {
    if (!text_) return {};
    const CGSize c = sizeTextContainer();
    // A top or bottom arrow adds only to the height: 110 by 24 becomes 110 by 31.
    return {c.width, c.height + arrowSize_};
}

CGSize LCocoaTooltipView::sizeWithTopLeftArrow() const {
    if (!text_) return {};
    const CGSize c = sizeTextContainer();
    // A corner arrow adds to both: 110 by 24 becomes 117 by 31.
    return {c.width + arrowSize_, c.height + arrowSize_};
}

CGSize LCocoaTooltipView::sizeWithLeftArrow() const {
    if (!text_) return {};
    const CGSize c = sizeTextContainer();
    return {c.width + arrowSize_, c.height};
}

// Sides outside 1 to 8, kNone included, get the bare container with no room for an arrow.
CGSize LCocoaTooltipView::getSizeWithArrow(int side) const {
    switch (side) {
        case kTop: return sizeWithTopArrow();
        case kTopRight: return sizeWithTopRightArrow();
        case kTopLeft: return sizeWithTopLeftArrow();
        case kBottom: return sizeWithBottomArrow();
        case kBottomRight: return sizeWithBottomRightArrow();
        case kBottomLeft: return sizeWithBottomLeftArrow();
        case kLeft: return sizeWithLeftArrow();
        case kRight: return sizeWithRightArrow();
        default: return sizeTextContainer();
    }
}

// The container moves right for arrows on the left edge and down for arrows on the top edge.
// Bottom, bottom-right and right arrows keep it at (0, 0), because their extra room lies after the
// container.
CGPoint LCocoaTooltipView::textOriginForSide(int side) const {
    const double a = arrowSize_;
    switch (side) {
        case kTop:
        case kTopRight: return {0, a};
        case kTopLeft: return {a, a};
        case kBottomLeft:
        case kLeft: return {a, 0};
        default: return {0, 0};
    }
}

void LCocoaTooltipView::relayout() {
    // Without text, the frames keep their previous values.
    if (!text_) return;
    frame_.size = getSize();
    textFrame_.size = sizeTextContainer();
    textFrame_.origin = textOriginForSide(arrowSide_);
}

CGRect LCocoaTooltipView::outlineRect() const {
    const CGRect& t = textFrame_;
    // For example, a text frame at (0, 7) of 110 by 24 is outlined at (0.5, 7.5) with a size of
    // 109 by 23.
    return zephon::paint::MakeRect(t.origin.x + 0.5, t.origin.y + 0.5, t.size.width - 1, t.size.height - 1);
}

bool LCocoaTooltipView::arrowFor(int side, const CGRect& box, const CGRect& area, Arrow& arrow) const {
    // The plain shape never gets an arrow, whatever arrowSide_ holds.
    if (!bubble_) return false;
    const double l = box.origin.x, t = box.origin.y, r = l + box.size.width, b = t + box.size.height;
    const double cx = l + box.size.width / 2, cy = t + box.size.height / 2, a = arrowSize_;
    const double dl = area.origin.x, dt = area.origin.y;
    const double dr = dl + area.size.width, db = dt + area.size.height;
    switch (side) {
        // The base points lie on the box edge, a on each side of its middle, and the apex lies on
        // the drawn area's edge. For example, with a box centre x of 55 and an arrow size of 7,
        // the top arrow runs from (48, t) to (55, area top) to (62, t).
        case kTop: arrow = {{cx - a, t}, {cx, dt}, {cx + a, t}}; return true;
        // Each corner arrow starts and ends a from the corner on the two edges that meet there,
        // and its apex is at the area's corner.
        case kTopRight: arrow = {{r - a, t}, {dr, dt}, {r, t + a}}; return true;
        case kTopLeft: arrow = {{l, t + a}, {dl, dt}, {l + a, t}}; return true;
        case kBottom: arrow = {{cx - a, b}, {cx, db}, {cx + a, b}}; return true;
        case kBottomRight: arrow = {{r, b - a}, {dr, db}, {r - a, b}}; return true;
        case kBottomLeft: arrow = {{l + a, b}, {dl, db}, {l, b - a}}; return true;
        case kLeft: arrow = {{l, cy - a}, {dl, cy}, {l, cy + a}}; return true;
        case kRight: arrow = {{r, cy - a}, {dr, cy}, {r, cy + a}}; return true;
        default: return false;
    }
}

void LCocoaTooltipView::drawRect(CGContext& context, const CGRect& area) const {
    if (!text_) return;
    const CGRect box = outlineRect();
    const zephon::paint::Path path = TipOutlinePath(box, cornerRadius_);
    Arrow arrow;
    zephon::paint::Path arrowPath;
    // With no arrow the arrow path stays empty and adds nothing to the shape.
    if (arrowFor(arrowSide_, box, area, arrow)) {
        arrowPath.MoveTo(arrow.first.x, arrow.first.y);
        arrowPath.LineTo(arrow.apex.x, arrow.apex.y);
        arrowPath.LineTo(arrow.third.x, arrow.third.y);
    }
    // Saving and restoring keeps the colours and the line width from reaching the text drawing or
    // the caller.
    context.SaveGState();
    context.SetRGBFillColor(kTipFillGrey, kTipFillGrey, kTipFillGrey, 1);
    context.SetRGBStrokeColor(kTipOutlineGrey, kTipOutlineGrey, kTipOutlineGrey, 1);
    context.SetLineWidth(1);
    // Filling and stroking each consume the path.
    for (int pass = 0; pass < 2; ++pass) {
        context.BeginPath();
        context.AddPath(path);
        // With the winding rule, the fill covers the box and triangle as one shape. The triangle
        // is left open, so the stroke draws its two sides but not its base.
        context.AddPath(arrowPath);
        if (pass == 0) {
            context.FillPath(zephon::paint::FillRule::Winding);
        } else {
            context.StrokePath();
        }
    }
    context.RestoreGState();

    // The text is laid out again because drawing needs the full layout, not just the cached size.
    zephon::paint::TextLayout layout;
    measureInto(layout);
    const double margin = textMargin_;
    layout.Draw(context, {textFrame_.origin.x + margin, textFrame_.origin.y + margin});
}
