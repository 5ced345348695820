/*
 * Implements the shared single-line text field: setters that store a flag and call
 * textFieldStateChanged, text in and out as UTF-8, a formatter that judges each edit, and the
 * drawing of static texts. setText splits on editability: an editable field takes plain text. A
 * field that is not editable keeps attributed text, whose font, colour, underline, strike-through
 * and paragraph style are reset when it first becomes attributed or is empty. Drawing starts in
 * drawBackgroundAndTitle, which fills the background and yields the inset title rectangle and the
 * text. drawStatic then measures the text and either places one line through LStaticTextPlace or
 * wraps it with drawTextIn.
 */
#include "mac/controls/text_field_additions.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

#include "mac/controls/inputs/cocoa_text_field_formatter.h"
#include "mac/controls/inputs/number_value_formatter.h"
#include "mac/controls/text_copy.h"
#include "mac/paint/font_size.h"
#include "platform/ui/controls/control_font.h"
#include "platform/ui/thread_check.h"

namespace {

// A static text taller than this is drawn from the top, wrapped.
constexpr double kStaticOneLineMaxHeight = 21;
// The cell's room between its edge and its text.
constexpr double kTextFieldTitleInset = 2;

// Every alignment other than centre and right, left included, maps to left.
zephon::paint::TextAlignment TextFieldPaintAlignment(LTextAlignment alignment) {
    switch (alignment) {
        case LTextAlignment::kCenter: return zephon::paint::TextAlignment::Center;
        case LTextAlignment::kRight: return zephon::paint::TextAlignment::Right;
        default: return zephon::paint::TextAlignment::Left;
    }
}

}  // namespace

// A text wider than the title, or a title taller than 21, returns the default placement with
// oneLine false, so the caller wraps. Example: a title at x 2, 100 by 17, with a text 40 by 15,
// centred, gives x = 2 + 30 = 32 and y = 1. y uses only the title's height; title.origin.y is not
// added.
LStaticTextPlacement LStaticTextPlace(const LNativeRect& title, LNativeSize text, LTextAlignment alignment) {
    LStaticTextPlacement place;
    if (text.width > title.size.width || title.size.height > kStaticOneLineMaxHeight) return place;
    place.oneLine = true;
    place.x = title.origin.x;
    if (alignment == LTextAlignment::kCenter) place.x += (title.size.width - text.width) / 2;
    if (alignment == LTextAlignment::kRight) place.x += title.size.width - text.width;
    place.y = (title.size.height - text.height) / 2;
    return place;
}

// Example: "  -42abc" skips the spaces, reads the sign and the digits 4 and 2, and stops at 'a',
// giving -42.
int LTextIntValue(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // Only one sign is read, so "+-5" stops at '-' and gives 0.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // The cap at INT_MAX + 1 keeps long long from overflowing however many digits follow. It
        // also lets "-2147483648" reach INT_MIN exactly, while "99999999999" clamps to INT_MAX.
        value = std::min<long long>(value * 10 + (text[i] - '0'), 1LL + INT_MAX);
    }
    if (negative) value = -value;
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Both constructors start with a plain length formatter, so formatterMaximumTextLength has a limit
// to read from the start.
LTextFieldAdditions::LTextFieldAdditions(const LNativeRect& frame)
    : LNativeView(frame), formatter_(std::make_shared<LCocoaTextFieldFormatter>()) {}

LTextFieldAdditions::LTextFieldAdditions(const LNativeRect& frame, std::unique_ptr<zephon::ui::Widget> widget)
    : LNativeView(frame, std::move(widget)), formatter_(std::make_shared<LCocoaTextFieldFormatter>()) {}

// Unlike setInput, this leaves lineBreak_ as it was.
void LTextFieldAdditions::setStatic() {
    zephon::ui::AssertMainThread();
    alignment_ = LTextAlignment::kLeft;
    bordered_ = false;
    bezeled_ = false;
    drawsBackground_ = false;
    editable_ = false;
    selectable_ = false;
    scrollable_ = false;
    textFieldStateChanged();
}

void LTextFieldAdditions::setInput() {
    zephon::ui::AssertMainThread();
    alignment_ = LTextAlignment::kLeft;
    bordered_ = false;
    bezeled_ = false;
    drawsBackground_ = true;
    editable_ = true;
    selectable_ = true;
    scrollable_ = true;
    lineBreak_ = zephon::paint::LineBreak::Clip;
    textFieldStateChanged();
}

// A null text becomes the empty string. The editable path clears attributed_, so attributedStyle
// falls back to font_, and it calls only setStringValue, not textFieldStateChanged. On the other
// path, the attributes are reset only when the field is not yet attributed or its current text is
// empty; otherwise the earlier attributes are kept.
void LTextFieldAdditions::setText(const char* text) {
    zephon::ui::AssertMainThread();
    const std::string value = text != nullptr ? text : "";
    if (editable_) {
        attributed_ = false;
        setStringValue(value);
        return;
    }
    if (!attributed_ || stringValue().empty()) {
        // New attributed text: the field's font, lines a third of the label
        // font's size apart, at most the font's size high.
        attributed_ = true;
        attributedFont_ = font_;
        foreground_.reset();
        underline_ = false;
        strikethrough_ = false;
        // For example, a system font size of 13 gives a line spacing of 4.
        paragraph_.lineSpacing = std::floor(zephon::paint::Font::kSystemFontSize / 3);
        paragraph_.maximumLineHeight = font_.PointSize();
        paragraph_.lineBreak = lineBreak_;
    }
    setStringValue(value);
    textFieldStateChanged();
}

// length counts bytes, terminator included. LControlTextCopy cuts at a UTF-8 character boundary
// and writes nothing for a null buffer or a length of 0.
void LTextFieldAdditions::getText(char* out, unsigned long length) const {
    LControlTextCopy(stringValue(), out, length);
}

// The temporary string from stringValue lives until the end of the full expression, so c_str stays
// valid through the assignment.
void LTextFieldAdditions::getTextLong(LStringLongTemplate<char>& out) const { out = stringValue().c_str(); }

void LTextFieldAdditions::setTextAlignment(LTextAlignment alignment) {
    zephon::ui::AssertMainThread();
    alignment_ = alignment;
    textFieldStateChanged();
}

// The limit is read before formatter_ is replaced, because formatterMaximumTextLength reads the
// current formatter. Any filter formatter is replaced too, and its limit reads as 0. No state
// change is reported.
void LTextFieldAdditions::setNumberOnly() {
    zephon::ui::AssertMainThread();
    const uint64_t limit = formatterMaximumTextLength();
    auto number = std::make_shared<LNumberValueFormatter>();
    number->setMaximumTextLength(limit);
    formatter_ = std::move(number);
}

void LTextFieldAdditions::setEditable(bool editable) {
    editable_ = editable;
    textFieldStateChanged();
}

void LTextFieldAdditions::setSelectable(bool selectable) {
    selectable_ = selectable;
    textFieldStateChanged();
}

void LTextFieldAdditions::setBordered(bool bordered) {
    bordered_ = bordered;
    textFieldStateChanged();
}

void LTextFieldAdditions::setBezeled(bool bezeled) {
    bezeled_ = bezeled;
    textFieldStateChanged();
}

void LTextFieldAdditions::setDrawsBackground(bool draws) {
    drawsBackground_ = draws;
    textFieldStateChanged();
}

void LTextFieldAdditions::setBackgroundColor(const zephon::paint::Rgba& color) {
    backgroundColor_ = color;
    textFieldStateChanged();
}

void LTextFieldAdditions::setTextColor(const zephon::paint::Rgba& color) {
    textColor_ = color;
    textFieldStateChanged();
}

// Each channel is clamped, so 300 becomes 255 and -5 becomes 0. 128 becomes about 0.502.
void LTextFieldAdditions::setBackgroundColor(int red, int green, int blue) {
    setBackgroundColor(zephon::paint::Rgba{std::clamp(red, 0, 255) / 255.0, std::clamp(green, 0, 255) / 255.0,
                                           std::clamp(blue, 0, 255) / 255.0, 1.0});
}

// lround undoes the division in the int setter: 128 / 255 * 255 rounds back to 128, so channels
// set here come back unchanged.
void LTextFieldAdditions::backgroundColor(int& red, int& green, int& blue) const {
    red = int(std::lround(backgroundColor_.red * 255));
    green = int(std::lround(backgroundColor_.green * 255));
    blue = int(std::lround(backgroundColor_.blue * 255));
}

void LTextFieldAdditions::setTextColor(int red, int green, int blue) {
    setTextColor(zephon::paint::Rgba{std::clamp(red, 0, 255) / 255.0, std::clamp(green, 0, 255) / 255.0,
                                     std::clamp(blue, 0, 255) / 255.0, 1.0});
}

// attributedFont_ follows only while the text is attributed; otherwise setText copies font_ into
// it when the text becomes attributed.
void LTextFieldAdditions::setFont(const zephon::paint::Font& font) {
    font_ = font;
    if (attributed_) attributedFont_ = font;
    textFieldStateChanged();
}

void LTextFieldAdditions::setLineBreakMode(zephon::paint::LineBreak mode) {
    lineBreak_ = mode;
    textFieldStateChanged();
}

void LTextFieldAdditions::setAttributedForeground(const std::optional<zephon::paint::Rgba>& color) {
    foreground_ = color;
    textFieldStateChanged();
}

void LTextFieldAdditions::setAttributedUnderline(bool underline) {
    underline_ = underline;
    textFieldStateChanged();
}

void LTextFieldAdditions::setAttributedStrikethrough(bool strikethrough) {
    strikethrough_ = strikethrough;
    textFieldStateChanged();
}

// Example: bordered bounds at (0,0), 100 by 22, give a title at (3,1), 94 by 20. Without a border
// or bezel the inset is 2 across and 0 down. Negative sizes are clamped to 0.
LNativeRect LTextFieldAdditions::titleRectForBounds(const LNativeRect& bounds) const {
    double inset = kTextFieldTitleInset;
    double edge = 0;
    if (bordered_ || bezeled_) {
        inset += 1;
        edge = 1;
    }
    return LMakeRect(bounds.origin.x + inset, bounds.origin.y + edge, std::max(0.0, bounds.size.width - 2 * inset),
                     std::max(0.0, bounds.size.height - 2 * edge));
}

void LTextFieldAdditions::setFormatter(std::shared_ptr<LTextFormatter> formatter) {
    formatter_ = std::move(formatter);
}

// The plain length formatter is checked first, then the number formatter; any other kind reports
// 0.
uint64_t LTextFieldAdditions::formatterMaximumTextLength() const {
    if (auto* length = dynamic_cast<LCocoaTextFieldFormatter*>(formatter_.get())) return length->maximumTextLength();
    if (auto* number = dynamic_cast<LNumberValueFormatter*>(formatter_.get())) return number->maximumTextLength();
    return 0;
}

void LTextFieldAdditions::setFormatterMaximumTextLength(uint64_t length) {
    if (auto* plain = dynamic_cast<LCocoaTextFieldFormatter*>(formatter_.get())) plain->setMaximumTextLength(length);
    if (auto* number = dynamic_cast<LNumberValueFormatter*>(formatter_.get())) number->setMaximumTextLength(length);
}

bool LTextFieldAdditions::validateEdit(const std::string& proposed) {
    zephon::ui::AssertMainThread();
    if (formatter_ == nullptr) return true;
    // The formatter may be replaced by what the refusal leads to.
    const std::shared_ptr<LTextFormatter> keep = formatter_;
    std::string error;
    if (keep->isPartialStringValid(proposed, &error)) return true;
    didFailToValidatePartialString(proposed, error);
    return false;
}

zephon::paint::TextStyle LTextFieldAdditions::attributedStyle(const zephon::paint::Rgba& color, bool underline) const {
    zephon::paint::TextStyle style;
    // attributedFont_ is empty until the text first becomes attributed; until then font_ is used.
    style.font = attributed_ && attributedFont_ ? *attributedFont_ : font_;
    style.color = color;
    style.underline = underline;
    style.strikethrough = attributed_ && strikethrough_;
    return style;
}

LNativeSize LTextFieldAdditions::measureText(const std::string& text, const zephon::paint::TextStyle& style) {
    zephon::paint::TextLayout layout;
    layout.SetStyle(style);
    layout.SetText(text);
    layout.SetLineBreak(zephon::paint::LineBreak::Clip);
    const zephon::paint::Size used = layout.UsedSize();
    // The height is at least one default line, so an empty text still measures one line high.
    return LNativeSize{used.width, std::max(used.height, layout.DefaultLineHeight())};
}

void LTextFieldAdditions::drawTextAt(zephon::ui::DrawContext& context, const std::string& text,
                                     const zephon::paint::TextStyle& style, double x, double y) const {
    // When no graphics context can be made, nothing is drawn.
    auto graphics = zephon::paint::GraphicsContext::CreateForCairo(context.native(), frame().size.height);
    if (graphics == nullptr) return;
    zephon::paint::TextLayout layout;
    layout.SetStyle(style);
    layout.SetText(text);
    layout.SetLineBreak(zephon::paint::LineBreak::Clip);
    layout.Draw(*graphics, zephon::paint::Point{x, y});
}

void LTextFieldAdditions::useLabelFont() {
    zephon::ui::AssertMainThread();
    const zephon::paint::Font label = zephon::paint::Font::System(font().PointSize(), false);
    setFont(label);
    zephon::ui::ControlFont::Set(widget(), label, false, false, -1);
}

void LTextFieldAdditions::drawPrompt(zephon::ui::DrawContext& context, const std::string& prompt) const {
    // The prompt starts this far from the left edge, in the platform's light grey.
    constexpr double kPromptLeft = 7;
    // Each component is 2/3, about 170 of 255.
    constexpr zephon::paint::Rgba kPromptColor{2.0 / 3, 2.0 / 3, 2.0 / 3, 1};
    if (prompt.empty()) return;
    const zephon::paint::Font shown = zephon::ui::ControlFont::Get(widget()).value_or(font());
    // The prompt is centred on the font's pixel height, not on the laid-out line: a field 22 high
    // with a 16-pixel font puts its top at 3.
    const double fontHeight = LMacFontPixelsFromSize(float(shown.PointSize()));
    zephon::paint::TextStyle style;
    style.font = shown;
    style.color = kPromptColor;
    drawTextAt(context, prompt, style, kPromptLeft, (bounds().size.height - fontHeight) / 2);
}

// Both arrays must hold three values. They receive the stored colours after the int setters'
// conversion, so dark gives ink of 1 and paper of 48/255, about 0.188.
void LTextFieldAdditions::setFieldColours(bool dark, double ink[3], double paper[3]) {
    if (dark) {
        setTextColor(255, 255, 255);
        setBackgroundColor(48, 48, 48);
    } else {
        setTextColor(0, 0, 0);
        setBackgroundColor(255, 255, 255);
    }
    const zephon::paint::Rgba& text = textColor();
    const zephon::paint::Rgba& back = backgroundColor();
    ink[0] = text.red, ink[1] = text.green, ink[2] = text.blue;
    paper[0] = back.red, paper[1] = back.green, paper[2] = back.blue;
}

void LTextFieldAdditions::drawTextIn(zephon::ui::DrawContext& context, const std::string& text,
                                     const zephon::paint::TextStyle& style, const LNativeRect& rect) const {
    auto graphics = zephon::paint::GraphicsContext::CreateForCairo(context.native(), frame().size.height);
    if (graphics == nullptr || LRectIsEmpty(rect)) return;
    // The cell's mode decides, as the ellipsis may be chosen after the text.
    const zephon::paint::LineBreak mode = lineBreak_;
    zephon::paint::TextStyle lines = style;
    // Wrapped lines of attributed text keep its paragraph's spacing.
    if (attributed_) lines.lineHeight = paragraph_.maximumLineHeight + paragraph_.lineSpacing;
    zephon::paint::TextLayout layout;
    layout.SetStyle(lines);
    layout.SetText(text);
    layout.SetAlignment(TextFieldPaintAlignment(alignment_));
    layout.SetLineBreak(mode);
    layout.SetContainerLineBreak(mode);
    layout.SetContainerSize(zephon::paint::Size{rect.size.width, rect.size.height});
    // The clip is saved and restored, so text past the rectangle is cut off and the clip does not
    // reach later drawing.
    graphics->SaveGState();
    graphics->ClipToRect(zephon::paint::MakeRect(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height));
    layout.Draw(*graphics, zephon::paint::Point{rect.origin.x, rect.origin.y});
    graphics->RestoreGState();
}

bool LTextFieldAdditions::hasEmptyVisibleRect() const {
    return isHiddenOrHasHiddenAncestor() || LRectIsEmpty(bounds());
}

bool LTextFieldAdditions::drawBackgroundAndTitle(zephon::ui::DrawContext& context, LNativeRect& title,
                                                 std::string& text) const {
    // A hidden or empty view returns false before anything is drawn, leaving title and text
    // untouched. The background is filled only when it is drawn and has some alpha.
    if (hasEmptyVisibleRect()) return false;
    const LNativeRect b = bounds();
    if (drawsBackground_ && backgroundColor_.alpha > 0) {
        context.FillRect(zephon::ui::Rect{b.origin.x, b.origin.y, b.size.width, b.size.height}, backgroundColor_.red,
                         backgroundColor_.green, backgroundColor_.blue, backgroundColor_.alpha);
    }
    title = titleRectForBounds(b);
    text = stringValue();
    return !text.empty();
}

void LTextFieldAdditions::drawStatic(zephon::ui::DrawContext& context, const LNativeRect&) {
    zephon::ui::AssertMainThread();
    LNativeRect title;
    std::string value;
    if (!drawBackgroundAndTitle(context, title, value)) return;
    // The dirty rectangle is ignored and the whole text is drawn again, in textColor_, underlined
    // only when the text is attributed and has an underline.
    const zephon::paint::TextStyle style = attributedStyle(textColor_, attributed_ && underline_);
    const LStaticTextPlacement place = LStaticTextPlace(title, measureText(value, style), alignment_);
    if (place.oneLine) {
        drawTextAt(context, value, style, place.x, place.y);
    } else {
        drawTextIn(context, value, style, title);
    }
}
