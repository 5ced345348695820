/*
 * Gives every control, leaf or container, the state it paints from and the handling around it. B
 * is the view or container base the control derives from, and P is the view templates' parameter.
 * MessageHandler and EventHandler each answer the ids they know and pass every other id to B, so
 * the base's routing stays intact. A click is armed by a left-button down, fired by the next up
 * and disarmed by a mouse-out. The focus messages keep hasFocus current and repaint only when a
 * keyboard focus rectangle could appear or vanish.
 */
#pragma once
// The base every control shares: a caption, a text format, a font, state
// colours from the theme, an enabled flag, the keyboard-focus flags and the
// plain click (press, then release without leaving: take the focus and
// report a command to the parent). Made over a leaf view or over a
// container; the container form keeps the container's painting and routing.

#include <cstring>
#include <type_traits>

#include "library/system/text_encodings.h"
#include "library/view/color_theme.h"
#include "library/view/view_container.h"

// The control messages of the framework.
inline constexpr int kViewMsgSetAlignmentX = 0x0E000403;
inline constexpr int kViewMsgSetAlignmentY = 0x0E000404;
inline constexpr int kViewMsgSetWrapping = 0x0E00040A;
inline constexpr int kViewMsgSetTrimming = 0x0E00040B;
inline constexpr int kViewMsgGetFont = 0x10000402;
inline constexpr int kViewMsgSetFont = 0x12000401;
inline constexpr int kViewMsgSetMainColor = 0x16000103;
inline constexpr int kViewMsgSetTextColor = 0x16000402;
// Every control here answers these three queries false, so the dialog keeps Return, Tab and the
// arrows for its own focus moves and standard commands.
inline constexpr int kViewMsgWantsReturn = 0x18000105;
inline constexpr int kViewMsgWantsTab = 0x18000106;
inline constexpr int kViewMsgWantsArrows = 0x18000107;
inline constexpr int kViewMsgGetEnabled = 0x18000403;

// P is used here only to test whether B is the container form.
template <class P, class B>
class LViewControlTemplate : public B {
public:
    using typename B::Box;
    using typename B::Container;
    using typename B::LGuiColor;
    using typename B::LPaintContext;
    using typename B::Platform;
    using TextFormat = typename Platform::TextFormat;
    using Font = typename Platform::Font;
    // True when B is, or derives from, the container template for the same P. The requires clauses
    // below use it to offer the caption setter, the indicator switch and the focus-rect painter on
    // leaf controls only.
    static constexpr bool kIsContainer = std::is_base_of_v<LViewContainerTemplate<P>, B>;

    // Text format and font start from the platform's control defaults; ConstructDefault then fills
    // the colours, and ViewInit rescales the font.
    LViewControlTemplate(Container& parent, int id, const Box& rect)
        : B(parent, id, rect), textFormat(Platform::ControlTextFormat()), font(Platform::ControlFont()) {
        ConstructDefault();
    }

    // Takes all eight colours from the theme: background and border through the base's setters,
    // the other six into this class's fields. Both focus flags are cleared.
    void ConstructDefault() {
        disabledBackgroundColor = LViewColorThemeControlDisabled();
        disabledBorderColor = LViewColorThemeControlBorderDisabled();
        mainColor = LViewColorThemeControlMain();
        textColor = LViewColorThemeText();
        mainDisabledColor = LViewColorThemeControlMainDisabled();
        textDisabledColor = LViewColorThemeTextDisabled();
        this->SetBackgroundColor(LViewColorThemeControl());
        this->SetBorderColor(LViewColorThemeControlBorder());
        hasFocus = false;
        focusIndicator = false;
    }

    // The font becomes one character unit of the window, in pixels.
    void ViewInit() override {
        // A copy is sized to one character unit mapped to pixels, e.g. 16 pixels, and then passed
        // through SetFont's pixel check.
        Font pixels = font;
        Platform::FontSetPixels(pixels, this->MapCharacterUnitsToPixelsY(1.0f));
        SetFont(pixels);
    }

    void InitTextSet(const char* text)
        requires(!kIsContainer)
    {
        // A null text empties the caption; the copy is bounded by the caption's size,
        // kViewTextSize bytes.
        utf8strlcpy(caption, text != nullptr ? text : "", sizeof(caption));
    }

    const Font& GetFont() const { return font; }
    // Fonts in pixels only; any other unit leaves the font as it was.
    void SetFont(const Font& value) {
        if (Platform::FontIsPixels(value)) font = value;
    }

    void FocusIndicatorEnable()
        requires(!kIsContainer)
    {
        focusIndicator = true;
    }

    // Only once the focus came by keyboard in the parent.
    void PaintFocusRect(LPaintContext& context)
        requires(!kIsContainer)
    {
        // Draws nothing unless all three hold: this control has the focus, the indicator was
        // enabled, and the parent reports the focus as keyboard-triggered.
        if (!hasFocus || !focusIndicator || !this->GetParent().IsKeyboardFocusTriggered()) return;
        const LGuiColor colour =
            Platform::DarkThemeIsEnabledGlobal() ? LGuiColor(255, 255, 255) : LGuiColor(128, 128, 128);
        Box box = this->GetRect();
        // p is half a character unit in pixels. The box is padded by minus half of it, e.g. p = 8
        // pads by -4.0, and then its right and bottom edges move one pixel in.
        const int p = this->MapCharacterUnitsToPixelsX(0.5f);
        box.Pad(-static_cast<float>(p) / 2.0f);
        box.SetRight(box.GetRight() - 1.0f);
        box.SetBottom(box.GetBottom() - 1.0f);
        Platform::DrawFocusRect(context, colour, box);
    }

    // Only arms the click; focus and the command wait for the release.
    virtual void EventMouseLButtonDown(int, int) { pressed = true; }
    virtual void EventMouseLButtonUp(int x, int y) {
        // An up with no down on this control, or after a mouse-out disarmed it, is ignored.
        if (!pressed) return;
        // Focus is requested before the click is reported. pressed is cleared only afterwards, so
        // IsPressed is still true inside EvMouseLButtonClicked.
        this->KeyboardFocusSet(this->GetViewHandle(), true);
        EvMouseLButtonClicked(x, y);
        pressed = false;
    }
    // The default click reports the control's command to the parent; a subclass's override
    // replaces it for single clicks.
    virtual void EvMouseLButtonClicked(int, int) { this->CommandSendToParent(); }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgFocusLost:
                SetHasFocus(false);
                return 1;
            case kViewMsgFocusGained:
                SetHasFocus(true);
                return 1;
            case kViewMsgGetText:
                message.StringSet(caption);
                return 1;
            case kViewMsgSetText: {
                // The text is read into a zeroed local buffer of the caption's size. An equal text
                // returns with no repaint; otherwise the whole buffer replaces the caption and the
                // view repaints.
                char text[kViewTextSize] = "";
                message.StringGet(text);
                if (std::strcmp(text, caption) == 0) return 1;
                std::memcpy(caption, text, sizeof(caption));
                this->InvalidateView();
                return 1;
            }
            case kViewMsgSetAlignmentX:
                Platform::TextFormatSetAlignmentX(textFormat, message.IntGet());
                return 1;
            case kViewMsgSetAlignmentY:
                Platform::TextFormatSetAlignmentY(textFormat, message.IntGet());
                return 1;
            case kViewMsgSetWrapping:
                Platform::TextFormatSetWrapping(textFormat, message.IntGet());
                return 1;
            case kViewMsgSetTrimming:
                Platform::TextFormatSetTrimming(textFormat, message.IntGet());
                return 1;
            case kViewMsgGetFont:
                message.DataSet(font);
                return 1;
            case kViewMsgSetFont: {
                // A null record returns 6 and leaves the font unchanged. Any record still goes
                // through SetFont, so a font that is not in pixels is refused there.
                const Font* record = message.DataGet<const Font>();
                if (record == nullptr) return 6;
                SetFont(*record);
                return 1;
            }
            case kViewMsgSetMainColor:
                // Colour messages write the field directly and, unlike the text and enabled
                // changes, request no repaint.
                message.ColorGet(mainColor);
                return 1;
            case kViewMsgSetTextColor:
                message.ColorGet(textColor);
                return 1;
            case kViewMsgCanTakeFocus:
                // A disabled or hidden control refuses the focus, so the dialog's first-focus
                // search skips it.
                message.BoolSet(enabled && this->IsVisible());
                return 1;
            case kViewMsgWantsReturn:
            case kViewMsgWantsTab:
            case kViewMsgWantsArrows:
                message.BoolSet(false);
                return 1;
            case kViewMsgGetEnabled:
                message.BoolSet(enabled);
                return 1;
            case kViewMsgArrowNavigable:
                message.BoolSet(true);
                return 1;
            case kViewMsgDrawsFocusRect:
                message.BoolSet(focusIndicator);
                return 1;
            case kViewMsgSetEnabled: {
                const bool value = message.BoolGet();
                // An unchanged flag skips the repaint.
                if (value == enabled) return 1;
                enabled = value;
                this->InvalidateView();
                return 1;
            }
            default:
                return B::MessageHandler(message);
        }
    }

    int EventHandler(LViewEvent event) override {
        switch (event.IdGet()) {
            case kViewEvLButtonDown:
                EventMouseLButtonDown(event.PosXGet(), event.PosYGet());
                return 1;
            case kViewEvLButtonUp:
                EventMouseLButtonUp(event.PosXGet(), event.PosYGet());
                return 1;
            case kViewEvDoubleClick:
                // The base's report, without a subclass's own click action.
                LViewControlTemplate::EvMouseLButtonClicked(event.PosXGet(), event.PosYGet());
                return 1;
            case kViewEvMouseOut:
                // Leaving the view disarms the click, so a release outside it reports nothing.
                pressed = false;
                return 1;
            default:
                return B::EventHandler(event);
        }
    }

    bool IsPressed() const { return pressed; }
    bool IsEnabled() const { return enabled; }
    bool HasFocus() const { return hasFocus; }
    bool IsFocusIndicatorEnabled() const { return focusIndicator; }
    const char* GetCaption() const { return caption; }
    const TextFormat& GetTextFormat() const { return textFormat; }
    const LGuiColor& GetDisabledBackgroundColor() const { return disabledBackgroundColor; }
    const LGuiColor& GetDisabledBorderColor() const { return disabledBorderColor; }
    const LGuiColor& GetMainColor() const { return mainColor; }
    const LGuiColor& GetTextColor() const { return textColor; }
    const LGuiColor& GetMainDisabledColor() const { return mainDisabledColor; }
    const LGuiColor& GetTextDisabledColor() const { return textDisabledColor; }

protected:
    // Colours a subclass starts with; no repaint.
    void SetDisabledBackgroundColor(const LGuiColor& colour) { disabledBackgroundColor = colour; }
    void SetMainColorInit(const LGuiColor& colour) { mainColor = colour; }
    void SetMainDisabledColorInit(const LGuiColor& colour) { mainDisabledColor = colour; }
    void SetTextColorInit(const LGuiColor& colour) { textColor = colour; }
    // Lets a subclass arm or clear the flag that EventMouseLButtonUp checks.
    void SetPressed(bool value) { pressed = value; }

private:
    // Reached only from the focus-lost and focus-gained messages. It repaints under the same
    // indicator and keyboard-focus conditions PaintFocusRect draws under, so the rectangle appears
    // and disappears with the focus.
    void SetHasFocus(bool value) {
        hasFocus = value;
        if (focusIndicator && this->GetParent().IsKeyboardFocusTriggered()) this->InvalidateView();
    }

    // Set by a left-button down; cleared by the release, a mouse-out or SetPressed.
    bool pressed = false;
    bool enabled = true;
    // Set by InitTextSet and the set-text message; read by GetCaption and the get-text message.
    char caption[kViewTextSize] = "";
    TextFormat textFormat;
    LGuiColor disabledBackgroundColor;
    LGuiColor disabledBorderColor;
    LGuiColor mainColor;
    LGuiColor textColor;
    LGuiColor mainDisabledColor;
    LGuiColor textDisabledColor;
    // Follows the focus messages; ConstructDefault resets both focus flags.
    bool hasFocus = false;
    bool focusIndicator = false;
    // Starts as the platform's control font. After that it changes only through SetFont, so only
    // pixel fonts replace it.
    Font font;
};
