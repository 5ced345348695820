#pragma once
// LCocoaTextInputImplCell: a text cell that centres its one line of text
// vertically: the text's rectangle is 5 points in from either side and as
// high as the text plus one, in the middle of the cell's frame; the cell
// draws its background over the whole frame and its text there, and an
// editor of the cell sits on the same line. No window makes one yet.

#include <string>

#include "mac/shell/native_geometry.h"
#include "platform/paint/font.h"
#include "platform/paint/graphics_context.h"
#include "platform/ui/draw_context.h"

class LCocoaTextInputImplCell {
public:
    // init: an empty title, single-line.
    LCocoaTextInputImplCell();

    void setStringValue(const std::string& text) { title_ = text; }
    const std::string& stringValue() const { return title_; }
    bool isSingleLine() const { return true; }
    void setFont(const zephon::paint::Font& font) { font_ = font; }
    void setTextColor(const zephon::paint::Rgba& color) { textColor_ = color; }
    void setBackgroundColor(const zephon::paint::Rgba& color) { backgroundColor_ = color; }

    // The height of the cell's text (one line of its font).
    double textHeight() const;
    LNativeRect titleRectForBounds(const LNativeRect& bounds) const;
    // The background over the frame, the text in its title rectangle.
    void drawInteriorWithFrame(zephon::ui::DrawContext& context, const LNativeRect& frame, double viewHeight) const;
    // Where an editor of the cell goes (selectWithFrame: and editWithFrame:).
    LNativeRect editingRectForFrame(const LNativeRect& frame) const { return titleRectForBounds(frame); }

private:
    std::string title_;
    zephon::paint::Font font_ = zephon::paint::Font::System(zephon::paint::Font::kSystemFontSize, false);
    zephon::paint::Rgba textColor_{0, 0, 0, 1};
    zephon::paint::Rgba backgroundColor_{1, 1, 1, 1};
};

// The vertically centred title rectangle of a cell whose text is
// textHeight high, from the platform's title rectangle of its bounds.
LNativeRect LCenteredTitleRect(const LNativeRect& bounds, const LNativeRect& platformTitle, double textHeight);
