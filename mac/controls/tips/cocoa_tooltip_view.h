#pragma once
// LCocoaTooltipView: the content of a tip panel. It measures the tip's text
// so that it wraps at a fixed width, answers how large the tip is for each
// side its arrow may sit on, places the text inside, and paints a light grey
// box with a thin outline and, in the bubble shape, an arrow whose point
// touches the view's edge. Coordinates are points, y downward from the top.

#include <optional>
#include <string>

#include "mac/paint/cg_types.h"
#include "platform/paint/text_layout.h"

class LCocoaTooltipView {
public:
    // Arrow sides: 0 none, 1 top, 2 top right, 3 top left, 4 bottom,
    // 5 bottom right, 6 bottom left, 7 left, 8 right; others none.
    enum ArrowSide { kNone = 0, kTop, kTopRight, kTopLeft, kBottom, kBottomRight, kBottomLeft, kLeft, kRight };

    static constexpr float kBubbleArrowSize = 7, kBubbleTextMargin = 5, kBubbleCornerRadius = 3;
    static constexpr float kPlainTextMargin = 2;
    static constexpr float kMaxTextWidthPts = 290;
    // The tooltip font's size in points.
    static constexpr float kTipFontSize = 11;

    // A null text is no text: every size is 0 by 0 and nothing is drawn.
    LCocoaTooltipView(const char* text, bool bubbleTipShape);
    LCocoaTooltipView() : LCocoaTooltipView(nullptr, false) {}

    bool isBubbleTipShape() const { return bubble_; }
    // Keeps a copy; an equal text changes nothing. Null leaves the shown
    // characters as they were but makes the view measure and draw as empty.
    void setText(const char* text);
    bool hasText() const { return text_.has_value(); }
    const std::string& shownText() const { return shown_; }

    void setArrowSide(int side) { arrowSide_ = side; }
    int arrowSide() const { return arrowSide_; }
    float arrowSize() const { return arrowSize_; }
    float textMargin() const { return textMargin_; }
    float cornerRadius() const { return cornerRadius_; }
    // The width at which lines break is the given width less both margins;
    // a width not above both margins is ignored.
    void setMaxWidthPts(float width);
    float maxTextWidthPts() const { return maxTextWidth_; }
    // A size in pixels, truncated, turned into points; 0 or less is ignored.
    void setFontSizePts(float size);
    double fontPointSize() const;

    CGSize sizeText() const;
    CGSize sizeTextContainer() const;
    CGSize getSize() const { return getSizeWithArrow(arrowSide_); }
    CGSize getSizeWithArrow(int side) const;
    CGSize sizeWithTopArrow() const;
    CGSize sizeWithBottomArrow() const { return sizeWithTopArrow(); }
    CGSize sizeWithTopLeftArrow() const;
    CGSize sizeWithTopRightArrow() const { return sizeWithTopLeftArrow(); }
    CGSize sizeWithBottomLeftArrow() const { return sizeWithTopLeftArrow(); }
    CGSize sizeWithBottomRightArrow() const { return sizeWithTopLeftArrow(); }
    CGSize sizeWithLeftArrow() const;
    CGSize sizeWithRightArrow() const { return sizeWithLeftArrow(); }
    // Where the text's container sits for an arrow side.
    CGPoint textOriginForSide(int side) const;

    // The view and its text take the sizes of the current arrow side.
    void relayout();
    CGRect frame() const { return frame_; }
    CGRect textFrame() const { return textFrame_; }

    // The arrow of a side, from the box's edge to the apex and back; false
    // for the plain shape and for a side without an arrow. box is the
    // outlined rectangle, area the rectangle being drawn.
    struct Arrow {
        CGPoint first, apex, third;
    };
    bool arrowFor(int side, const CGRect& box, const CGRect& area, Arrow& arrow) const;
    // The outlined rectangle: the text's frame moved half a point in and
    // made a point smaller, so the 1-point outline lies on whole pixels.
    CGRect outlineRect() const;

    // Paints the background, the outline, the arrow and the text.
    void drawRect(CGContext& context, const CGRect& area) const;

private:
    void measureInto(zephon::paint::TextLayout& layout) const;

    // The measured text, kept until the text, font or width changes: the
    // placement asks for the size of several sides at each move.
    mutable std::optional<CGSize> measured_;
    std::optional<std::string> text_;
    std::string shown_;
    bool bubble_ = false;
    int arrowSide_ = 0;
    float arrowSize_ = 0;
    float textMargin_ = 0;
    float cornerRadius_ = 0;
    float maxTextWidth_ = kMaxTextWidthPts;
    double fontSize_ = kTipFontSize;
    CGRect frame_;
    CGRect textFrame_;
};
