/*
 * Holds the text in a fixed buffer of kViewTextSize chars, together with a TextFormat, a normal
 * and a disabled colour, an enabled flag and a font. Paint draws the text in the view's rect with
 * one of the two colours. The Init and protected setters change state without repainting, for use
 * while a view is set up, whereas the message handlers compare the new value with the stored one
 * and invalidate only when it differs. The font is kept in pixels: ViewInit replaces it with the
 * control font sized to one character unit, so any sizing must come after ViewInit. Later changes
 * all go through SetFont.
 */
#pragma once
// A static text: the label of dialogs and panels, toolbar items, tab headers
// and status bar panes. It paints only its text (no background, no frame)
// and never takes the keyboard focus.

#include <cstring>

#include "library/system/text_encodings.h"
#include "library/view/color_theme.h"
#include "library/view/view.h"
#include "library/view/view_control.h"

template <class P>
class LViewTextTemplate : public LViewTemplate<P> {
public:
    using View = LViewTemplate<P>;
    using typename View::Box;
    using typename View::Container;
    using typename View::LGuiColor;
    using typename View::LPaintContext;
    using typename View::Platform;
    using TextFormat = typename Platform::TextFormat;
    using Font = typename Platform::Font;

    // An id defined by this class, answered with the width of the whole text on one line.
    static constexpr int kViewMsgGetTextWidth = 0x0C000404;

    LViewTextTemplate(Container& parent, int id, const Box& rect)
        : View(parent, id, rect),
          textColor(LViewColorThemeText()),
          disabledTextColor(LViewColorThemeTextDisabled()),
          format(Platform::MakeTextFormat(0, 0, 1, 0, true)),
          font(Platform::ControlFont()) {}

    // A null value stores the empty text. The copy is bounded by the buffer size.
    void InitTextSet(const char* value) { utf8strlcpy(text, value != nullptr ? value : "", sizeof(text)); }
    void InitAlignmentXSet(int alignment) { Platform::TextFormatSetAlignmentX(format, alignment); }
    void InitAlignmentYSet(int alignment) { Platform::TextFormatSetAlignmentY(format, alignment); }

    void ViewInit() override {
        Font pixels = Platform::ControlFont();
        // One character unit high. This overwrites any size set earlier, for example by
        // FontSizeSet.
        Platform::FontSetPixels(pixels, this->MapCharacterUnitsToPixelsY(1.0f));
        SetFont(pixels);
    }

    const Font& GetFont() const { return font; }
    // Fonts in pixels only; any other unit leaves the font as it was.
    void SetFont(const Font& value) {
        // SetFont does not invalidate, so a font change made through it, FontSizeSet or
        // kViewMsgSetFont shows only at the next repaint.
        if (Platform::FontIsPixels(value)) font = value;
    }
    void FontSizeSet(float units) {
        // Resizes a copy of the current font, so only its pixel size changes before it goes back
        // through SetFont.
        Font resized = font;
        Platform::FontSetPixels(resized, this->MapCharacterUnitsToPixelsY(units));
        SetFont(resized);
    }

    int MeasureTextWidth() const {
        const typename Platform::TextMeasurer measurer(font, typename Platform::TextMeasurerSettings{});
        // Measures strlen(text) chars with default measurer settings, so the result covers
        // everything up to the terminator on a single line.
        return static_cast<int>(measurer.MeasureTextWidth(text, std::strlen(text)));
    }
    virtual int MeasureTextHeightPixels(int width) {
        // Height of the text for the given width. It is virtual, so subclasses can measure it
        // their own way.
        const typename Platform::TextMeasurer measurer(font, true, false);
        return measurer.MeasureTextHeight(text, width);
    }

    void Paint(LPaintContext& context) override {
        context.SetTextColor(enabled ? textColor : disabledTextColor);
        context.SetFont(font);
        context.DrawTextGenericTypographic(text, this->GetRect(), format);
    }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgGetText:
                message.StringSet(text);
                return 1;
            case kViewMsgSetText: {
                // Zero-filled, so whatever StringGet does not write stays as terminators.
                char value[kViewTextSize] = "";
                message.StringGet(value);
                // The same text returns without repainting. Otherwise the whole buffer is copied,
                // terminator and tail included.
                if (std::strcmp(value, text) == 0) return 1;
                std::memcpy(text, value, sizeof(text));
                this->InvalidateView();
                return 1;
            }
            case kViewMsgGetTextWidth:
                message.IntSet(MeasureTextWidth());
                return 1;
            case kViewMsgSetAlignmentX:
                // SetFormatValue returns 1 in every case, so these four messages never report
                // failure.
                return SetFormatValue(message.IntGet(), format.GetAlignmentX(), Platform::TextFormatSetAlignmentX);
            case kViewMsgSetAlignmentY:
                return SetFormatValue(message.IntGet(), format.GetAlignmentY(), Platform::TextFormatSetAlignmentY);
            case kViewMsgSetWrapping:
                return SetFormatValue(message.IntGet(), format.GetTextWrapping(), Platform::TextFormatSetWrapping);
            case kViewMsgSetTrimming:
                return SetFormatValue(message.IntGet(), format.GetTextTrimming(), Platform::TextFormatSetTrimming);
            case kViewMsgGetFont:
                message.DataSet(font);
                return 1;
            case kViewMsgSetRect: {
                // Invalidates before and after the base moves the view, so both the old area and
                // the new one are repainted.
                this->InvalidateView();
                const int result = View::MessageHandler(message);
                this->InvalidateView();
                return result;
            }
            case kViewMsgSetFont: {
                const Font* record = message.DataGet<const Font>();
                // 6 when the message carries no font; a font that is not in pixels still answers
                // 1.
                if (record == nullptr) return 6;
                SetFont(*record);
                return 1;
            }
            case kViewMsgSetTextColor: {
                LGuiColor colour;
                message.ColorGet(colour);
                if (colour == textColor) return 1;
                textColor = colour;
                this->InvalidateView();
                return 1;
            }
            case kViewMsgGetEnabled:
                message.BoolSet(enabled);
                return 1;
            case kViewMsgArrowNavigable:
                // Static text never takes part in arrow-key navigation.
                message.BoolSet(false);
                return 1;
            case kViewMsgSetEnabled: {
                const bool value = message.BoolGet();
                if (value == enabled) return 1;
                enabled = value;
                this->InvalidateView();
                return 1;
            }
            default:
                return View::MessageHandler(message);
        }
    }

    const char* GetText() const { return text; }
    const TextFormat& GetTextFormat() const { return format; }
    const LGuiColor& GetTextColor() const { return textColor; }
    bool IsEnabled() const { return enabled; }

protected:
    void SetTextColorInit(const LGuiColor& colour) { textColor = colour; }
    // Unlike InitTextSet, this does no null check, and it does not repaint.
    void SetTextValue(const char* value) { utf8strlcpy(text, value, sizeof(text)); }

private:
    template <class V>
    int SetFormatValue(int value, V current, void (*set)(TextFormat&, int)) {
        // The current value is cast to int before the comparison. So when alignment 1 is already
        // set, asking for 1 again returns 1 with no call to set and no repaint.
        if (value == static_cast<int>(current)) return 1;
        set(format, value);
        this->InvalidateView();
        return 1;
    }

    char text[kViewTextSize] = "";
    LGuiColor textColor;
    LGuiColor disabledTextColor;
    TextFormat format;
    bool enabled = true;
    Font font;
};
