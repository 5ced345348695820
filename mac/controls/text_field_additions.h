#pragma once
// LTextFieldAdditions: the text field that every single-line text control
// is (static texts, hyperlinks, text and password inputs, combo boxes, the
// text fields of outline cells), with the operations the window uses on all
// of them: the static and input setups, the id, the text in and out as
// UTF-8, alignment, number-only, read-only, the integer value, and the
// drawing of static texts (drawStatic).
//
// It holds the field's state (editable, selectable, colours, font, the
// line-break mode, the formatter) and, for a field that is not editable,
// its text as attributed text (text, font, colour, underline, paragraph
// style). A control over a toolkit entry keeps its text in the entry
// (stringValue, setStringValue) and hears of state changes in
// textFieldStateChanged; a drawn control keeps it here. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "library/foundation/string_long.h"
#include "mac/controls/inputs/text_formatter.h"
#include "mac/shell/native_view.h"
#include "platform/paint/font.h"
#include "platform/paint/graphics_context.h"
#include "platform/paint/text_layout.h"

enum class LTextAlignment { kLeft, kCenter, kRight };

// The paragraph style of a non-editable field's text.
struct LTextFieldParagraphStyle {
    double lineSpacing = 0;
    double maximumLineHeight = 0;
    zephon::paint::LineBreak lineBreak = zephon::paint::LineBreak::WordWrap;
    bool operator==(const LTextFieldParagraphStyle&) const = default;
};

// How drawStatic places a text of the given size in a title rectangle: as
// one line at (x, y), measured from the top of the view, or wrapped into the
// title rectangle.
struct LStaticTextPlacement {
    bool oneLine = false;
    double x = 0;
    double y = 0;
};
LStaticTextPlacement LStaticTextPlace(const LNativeRect& title, LNativeSize text, LTextAlignment alignment);

// The integer value of a text as a number field reads it: white space, an
// optional sign and the digits that follow; 0 without digits, clamped to
// the range of int.
int LTextIntValue(const std::string& text);

class LTextFieldAdditions : public LNativeView {
public:
    // The text handed into a caller's buffer: 260 bytes, cut at 259.
    static constexpr unsigned long kTextBufferLength = 260;

    // Left aligned, no border, bezel or background, not editable, not
    // selectable.
    void setStatic();
    // Left aligned, no border or bezel, background drawn, editable,
    // selectable, one line that scrolls instead of wrapping.
    void setInput();
    void setID(int id) { setTag(id); }

    // An editable field takes the plain text; one that is not keeps
    // attributed text: new characters in the attributes it had, or, when it
    // was empty, the field's font and paragraph style. A null text is empty.
    virtual void setText(const char* text);
    // The UTF-8 text cut to fit with a terminator, never in the middle of a
    // character.
    void getText(char* out) const { getText(out, kTextBufferLength); }
    void getText(char* out, unsigned long length) const;
    void getTextLong(LStringLongTemplate<char>& out) const;
    // Bytes of the UTF-8 text.
    size_t getTextLength() const { return stringValue().size(); }
    std::string text() const { return stringValue(); }

    // Also realigns the attributed text a field holds.
    void setTextAlignment(LTextAlignment alignment);
    void setTextAlignmentLeft() { setTextAlignment(LTextAlignment::kLeft); }
    void setTextAlignmentRight() { setTextAlignment(LTextAlignment::kRight); }
    void setTextAlignmentCenter() { setTextAlignment(LTextAlignment::kCenter); }
    LTextAlignment alignment() const { return alignment_; }
    // A new integer number formatter that keeps the maximum length of the
    // current formatter.
    void setNumberOnly();
    void setReadOnly() { setEditable(false); }
    int getInt() const { return LTextIntValue(stringValue()); }

    // The drawing of a static text (into the view's points).
    void drawStatic(zephon::ui::DrawContext& context, const LNativeRect& dirty);

    // The field's state.
    virtual std::string stringValue() const { return text_; }
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable);
    bool isBordered() const { return bordered_; }
    void setBordered(bool bordered);
    bool isBezeled() const { return bezeled_; }
    void setBezeled(bool bezeled);
    // Single line that scrolls (inputs) or wrapping (statics).
    bool isScrollable() const { return scrollable_; }
    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool draws);
    const zephon::paint::Rgba& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const zephon::paint::Rgba& color);
    const zephon::paint::Rgba& textColor() const { return textColor_; }
    void setTextColor(const zephon::paint::Rgba& color);
    // Channels 0..255, opaque.
    void setBackgroundColor(int red, int green, int blue);
    void backgroundColor(int& red, int& green, int& blue) const;
    void setTextColor(int red, int green, int blue);
    const zephon::paint::Font& font() const { return font_; }
    // Also the font of the attributed text held.
    void setFont(const zephon::paint::Font& font);
    zephon::paint::LineBreak lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(zephon::paint::LineBreak mode);

    // The attributed text of a field that is not editable.
    bool hasAttributedText() const { return attributed_; }
    const LTextFieldParagraphStyle& paragraphStyle() const { return paragraph_; }
    // A foreground colour and underline over the whole attributed text.
    void setAttributedForeground(const std::optional<zephon::paint::Rgba>& color);
    const std::optional<zephon::paint::Rgba>& attributedForeground() const { return foreground_; }
    void setAttributedUnderline(bool underline);
    bool attributedUnderline() const { return underline_; }
    // A strike-through over the whole attributed text.
    void setAttributedStrikethrough(bool strikethrough);
    bool attributedStrikethrough() const { return strikethrough_; }

    // The label font at the size of the field's font, given to the
    // toolkit's text as well (inputs and combo boxes draw in it).
    void useLabelFont();

    // The field draws its text itself (static texts, hyperlinks) rather
    // than through a toolkit widget, and so keeps its font here.
    virtual bool drawsOwnText() const { return false; }

    // The cell's rectangle for its text within the bounds.
    virtual LNativeRect titleRectForBounds(const LNativeRect& bounds) const;

    // What decides each edit of the user's.
    LTextFormatter* formatter() const { return formatter_.get(); }
    void setFormatter(std::shared_ptr<LTextFormatter> formatter);
    // The length limit of a length or number formatter; 0 for none.
    uint64_t formatterMaximumTextLength() const;
    // Sets the limit on a length or number formatter; another kind of
    // formatter (a filter) has none and is left alone.
    void setFormatterMaximumTextLength(uint64_t length);
    // Asked with the text the field would hold after an edit of the user's:
    // the formatter's verdict; a refusal reaches
    // didFailToValidatePartialString with the formatter's error text.
    bool validateEdit(const std::string& proposed);

    // LNativeView
    bool isTextField() const override { return true; }
    void setLWindowText(const char* text) override { setText(text); }
    void getLWindowText(char* buffer, unsigned long bufferSize) const override { getText(buffer, bufferSize); }
    std::string getLWindowText() const override { return stringValue(); }

protected:
    // A drawn field (a plain view).
    explicit LTextFieldAdditions(const LNativeRect& frame);
    // A field over a toolkit widget.
    LTextFieldAdditions(const LNativeRect& frame, std::unique_ptr<zephon::ui::Widget> widget);

    // Where a field over a toolkit entry keeps its text.
    virtual void setStringValue(const std::string& text) { text_ = text; }
    // The state changed: a drawn field is drawn again; a field over a
    // toolkit entry passes the state on.
    virtual void textFieldStateChanged() { setNeedsDisplay(true); }
    // control:didFailToValidatePartialString:errorDescription:
    virtual void didFailToValidatePartialString(const std::string& /*partial*/, const std::string& /*error*/) {}

    // The style of the attributed text (font, given colour, underline, the
    // text's strike-through).
    zephon::paint::TextStyle attributedStyle(const zephon::paint::Rgba& color, bool underline) const;
    // The size of the text laid out in one line per paragraph.
    static LNativeSize measureText(const std::string& text, const zephon::paint::TextStyle& style);
    // Draws the text in one line at the point, or wrapped into the rectangle.
    void drawTextAt(zephon::ui::DrawContext& context, const std::string& text, const zephon::paint::TextStyle& style,
                    double x, double y) const;
    void drawTextIn(zephon::ui::DrawContext& context, const std::string& text, const zephon::paint::TextStyle& style,
                    const LNativeRect& rect) const;
    // Nothing is drawn while no part of the view is shown.
    bool hasEmptyVisibleRect() const;
    // The prompt of an empty field, in light grey 7 points from the left,
    // centred on the pixel height of the field's font size.
    void drawPrompt(zephon::ui::DrawContext& context, const std::string& prompt) const;
    // White on grey 48 in the dark theme, black on white otherwise; the
    // components (0 to 1) for the toolkit's entry.
    void setFieldColours(bool dark, double ink[3], double paper[3]);
    // The start of drawing a drawn field: the background when one is
    // drawn, then the title rectangle and the text; false when there is no
    // text to draw.
    bool drawBackgroundAndTitle(zephon::ui::DrawContext& context, LNativeRect& title, std::string& text) const;

private:
    std::string text_;
    std::shared_ptr<LTextFormatter> formatter_;
    LTextAlignment alignment_ = LTextAlignment::kLeft;
    bool editable_ = true;
    bool selectable_ = true;
    bool bordered_ = false;
    bool bezeled_ = false;
    bool scrollable_ = false;
    bool drawsBackground_ = false;
    zephon::paint::Rgba backgroundColor_{1, 1, 1, 1};
    zephon::paint::Rgba textColor_{0, 0, 0, 1};
    zephon::paint::Font font_ = zephon::paint::Font::System(zephon::paint::Font::kSystemFontSize, false);
    zephon::paint::LineBreak lineBreak_ = zephon::paint::LineBreak::WordWrap;
    bool attributed_ = false;
    LTextFieldParagraphStyle paragraph_;
    std::optional<zephon::paint::Font> attributedFont_;
    std::optional<zephon::paint::Rgba> foreground_;
    bool underline_ = false;
    bool strikethrough_ = false;
};
