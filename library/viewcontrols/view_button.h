/*
 * Provides the shared base for the framework's push buttons. It holds the checked flag, the hover
 * and clicked face colours, the horizontal alignment and the image scale, and it answers the
 * button messages. It turns pointer events into press, capture and release. Subclasses build their
 * Paint from PaintBackground, then PaintImage or PaintText, then PaintBorder and the focus
 * rectangle. The face colour is chosen from the current state at every paint, so each state change
 * in MessageHandler or EventHandler invalidates the view. Colours come from the theme at
 * construction and can be replaced later by message.
 */
#pragma once
// The push button: states (disabled, checked, pressed, hover, normal), their
// face colours, the click (press, then release without the pointer leaving
// the button grown by one character), Return while focused, and the paint
// steps its subclasses combine. A disabled button still reports its click.

#include <cstring>

#include "library/view/color_theme.h"
#include "library/view/view_control_with_tip.h"
#include "library/image/scale/image_scale.h"
#include "library/viewcontrols/view_button_image_data.h"

template <class P>
class LViewButtonTemplate : public LViewControlWithTipTemplate<P> {
public:
    using Base = LViewControlWithTipTemplate<P>;
    using Control = typename Base::Control;
    using typename Base::Box;
    using typename Base::Container;
    using typename Base::LGuiColor;
    using typename Base::LPaintContext;
    using typename Base::Platform;

    // The two face-colour ids are handled identically: both replace the background colour.
    static constexpr int kViewMsgSetFaceColor = 0x16000101;
    static constexpr int kViewMsgSetFaceColor2 = 0x16000102;
    static constexpr int kViewMsgSetHoverColor = 0x16000401;
    static constexpr int kViewMsgSetClickedColor = 0x16000403;
    static constexpr int kViewMsgGetButtonChecked = 0x180008B1;
    static constexpr int kViewMsgSetButtonChecked = 0x1A0008B1;
    static constexpr int kViewMsgSetImageScale = 0x220008B1;
    // Compared against the whole key value of a key-down event; any other key returns 0 and stays
    // unhandled here.
    static constexpr unsigned kReturnKey = 0x24000000u;

    // The alignment is forwarded as the horizontal text alignment; in the paint steps, 0 and 2
    // also inset text and image by one character unit.
    LViewButtonTemplate(Container& parent, int id, const Box& rect, int alignment) : Base(parent, id, rect) {
        ConstructDefault(alignment);
    }

    // Calling Control::MessageHandler by qualified name sends these messages straight to the
    // control level, past this class's and any subclass's override.
    void ConstructDefault(int alignment) {
        Control::MessageHandler(LViewMessage(kViewMsgSetText, LViewPointerWord(""), 0));
        checked = false;
        InitAlignmentXSet(alignment);
        Control::MessageHandler(LViewMessage(kViewMsgSetWrapping, 1, 0));
        SetButtonColorsStandard();
        // The image fills at most 80% of the rect's width and height; see
        // GetImageRectScaledAndCentered.
        imageScale = 0.8f;
        this->FocusIndicatorEnable();
    }

    // Stored locally so PaintText and PaintImage can read it, and sent to the control so the text
    // format agrees.
    void InitAlignmentXSet(int alignment) {
        alignmentX = alignment;
        Control::MessageHandler(LViewMessage(kViewMsgSetAlignmentX, alignment, 0));
    }

    // The standard set assigns a disabled background but no border colour, while the primary set
    // assigns a border colour but no disabled background. After switching, the value the other set
    // assigned earlier is kept.
    void SetButtonColorsStandard() {
        this->SetBackgroundColor(LViewColorThemeButton());
        hoverColor = LViewColorThemeButtonHover();
        clickedColor = LViewColorThemeButtonClicked();
        this->SetDisabledBackgroundColor(LViewColorThemeButtonDisabled());
    }
    void SetButtonColorsPrimary() {
        this->SetBackgroundColor(LViewColorThemeButtonPrimary());
        hoverColor = LViewColorThemeButtonPrimaryHover();
        clickedColor = LViewColorThemeButtonPrimaryClicked();
        this->SetBorderColor(LViewColorThemeButtonPrimaryBorder());
    }
    // Primary buttons draw their caption in white on the primary face.
    void InitButtonPrimarySet() {
        SetButtonColorsPrimary();
        this->SetTextColorInit(LGuiColor(255, 255, 255));
    }

    // The face of the state, by precedence: disabled, checked or pressed,
    // hover, normal.
    const LGuiColor& GetFaceColor() const {
        if (!this->IsEnabled()) return this->GetDisabledBackgroundColor();
        // A checked button shows the clicked colour, so a toggled button keeps its pressed look
        // after release.
        if (checked || this->IsPressed()) return clickedColor;
        if (this->IsMouseIn()) return hoverColor;
        return this->GetBackgroundColor();
    }

    // Fills the whole rect in the state's face colour, with the coordinates truncated to whole
    // pixels.
    void PaintBackground(LPaintContext& context) {
        const Box& r = this->GetRect();
        context.FillRect(GetFaceColor(), static_cast<int>(r.GetLeft()), static_cast<int>(r.GetTop()),
                         static_cast<int>(r.GetWidth()), static_cast<int>(r.GetHeight()));
    }

    void PaintBorder(LPaintContext& context) {
        const LGuiColor& colour = this->IsEnabled() ? this->GetBorderColor() : this->GetDisabledBorderColor();
        context.DrawFrameInternal(typename Platform::SolidBrush(colour), this->GetRect());
    }

    void PaintText(LPaintContext& context) {
        context.SetFont(this->GetFont());
        context.SetTextColor(this->IsEnabled() ? this->GetTextColor() : this->GetTextDisabledColor());
        Box box = this->GetRect();
        // One horizontal character unit in pixels. Alignment 0 insets the left edge by it, 2
        // insets the right edge, and any other value uses the full rect.
        const float unit = static_cast<float>(this->MapCharacterUnitsToPixelsX(1.0f));
        if (alignmentX == 0) box.SetLeft(box.GetLeft() + unit);
        if (alignmentX == 2) box.SetRight(box.GetRight() - unit);
        context.DrawTextGenericTypographic(this->GetCaption(), box, this->GetTextFormat());
    }

    // Prefers the hover image only while the pointer is inside and that image is valid, then falls
    // back to the normal image. Returns null when neither image is usable.
    const LImageBuffer* GetImageForPainting(const LViewButtonImageData& data) const {
        if (this->IsMouseIn() && data.hover.IsValid()) return &data.hover;
        if (data.normal.IsValid()) return &data.normal;
        return nullptr;
    }

    // Fits the image into the rect scaled by imageScale, keeps its aspect ratio and centres it.
    // Example: a 100x40 rect at 0.8 allows 80x32. A 64x32 image has aspect 2, giving 80x40, which
    // is too tall, so it becomes 64x32 at left+18, top+4. An invalid or zero-height image gives an
    // empty box.
    Box GetImageRectScaledAndCentered(const LImageBuffer& image) const {
        if (!image.IsValid() || image.GetHeightPixels() == 0) return Box();
        const Box& r = this->GetRect();
        const float aspect = static_cast<float>(image.GetWidthPixels()) / static_cast<float>(image.GetHeightPixels());
        const float maxWidth = r.GetWidth() * imageScale;
        const float maxHeight = r.GetHeight() * imageScale;
        float w = maxWidth;
        float h = maxWidth / aspect;
        if (h > maxHeight) {
            h = maxHeight;
            w = maxHeight * aspect;
        }
        const float left = r.GetLeft() + (r.GetWidth() - w) / 2.0f;
        const float top = r.GetTop() + (r.GetHeight() - h) / 2.0f;
        return Box(left, top, left + w, top + h);
    }

    void PaintImage(LPaintContext& context, const LViewButtonImageData& data) {
        const LImageBuffer* image = GetImageForPainting(data);
        if (image == nullptr || !image->IsValid()) return;
        const Box box = GetImageRectScaledAndCentered(*image);
        // A disabled button draws its image at half opacity.
        const float opacity = this->IsEnabled() ? 1.0f : 0.5f;
        const float unit = static_cast<float>(this->MapCharacterUnitsToPixelsX(1.0f));
        float x = box.GetLeft();
        // For alignment 0 or 2, the centred x is replaced so the image sits one unit from the left
        // or right edge; the vertical position stays centred.
        if (alignmentX == 0) x = this->GetRect().GetLeft() + unit;
        if (alignmentX == 2) x = this->GetRect().GetRight() - (box.GetWidth() + unit);
        context.DrawImage(*image, x, box.GetTop(), box.GetWidth(), box.GetHeight(), opacity,
                          kLImageInterpolationBicubic);
    }

    // Every message handled here returns 1; any other id goes to the base.
    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgSetFaceColor:
            case kViewMsgSetFaceColor2: {
                LGuiColor colour;
                message.ColorGet(colour);
                this->SetBackgroundColor(colour);
                return 1;
            }
            case kViewMsgSetHoverColor:
                message.ColorGet(hoverColor);
                return 1;
            case kViewMsgSetClickedColor:
                message.ColorGet(clickedColor);
                return 1;
            // Answers true to this query; Return key-downs are then turned into a command in
            // EventHandler.
            case kViewMsgWantsReturn:
                message.BoolSet(true);
                return 1;
            case kViewMsgGetButtonChecked:
                message.BoolSet(checked);
                return 1;
            // The face colour depends on the checked flag, so the whole button is repainted.
            case kViewMsgSetButtonChecked:
                checked = message.BoolGet();
                this->InvalidateView();
                return 1;
            // Takes effect at the next paint; nothing is invalidated here.
            case kViewMsgSetImageScale:
                imageScale = message.FloatGet();
                return 1;
            default:
                return Base::MessageHandler(message);
        }
    }

    int EventHandler(LViewEvent event) override {
        switch (event.IdGet()) {
            // The base handles the press first; capturing the mouse then keeps later moves and the
            // release coming to this button even after the pointer leaves it.
            case kViewEvLButtonDown:
            case kViewEvDoubleClick:
                Base::EventHandler(event);
                this->MouseCapture(this->GetViewHandle());
                this->InvalidateView();
                return 1;
            // While pressed, moves inside the rect grown by one character unit on every side go to
            // the base. A move beyond that clears the pressed state, so the later release is no
            // click. Example: an 80x24 button with a 7-pixel unit accepts x from -7 to 87 and y
            // from -7 to 31.
            case kViewEvMouseMove: {
                if (!this->IsPressed()) return Base::EventHandler(event);
                const float grow = static_cast<float>(this->MapCharacterUnitsToPixelsX(1.0f));
                const Box& r = this->GetRect();
                // The area is in the button's own coordinates, with its top-left at the origin.
                Box area(0.0f, 0.0f, r.GetWidth(), r.GetHeight());
                area.Pad(grow);
                if (area.Intersects(static_cast<float>(event.PosXGet()), static_cast<float>(event.PosYGet())))
                    return Base::EventHandler(event);
                this->SetPressed(false);
                this->InvalidateView();
                return 1;
            }
            // Capture is released before the base handles the release, and the button repaints to
            // leave its pressed face.
            case kViewEvLButtonUp:
                if (this->MouseIsCaptured(this->GetViewHandle())) this->MouseRelease();
                Base::EventHandler(event);
                this->InvalidateView();
                return 1;
            case kViewEvMouseIn:
            case kViewEvMouseOut:
                Base::EventHandler(event);
                this->InvalidateView();
                return 1;
            case kViewEvKeyDown:
                // The command is sent without checking the enabled state.
                if (static_cast<unsigned>(event.KeyGet()) != kReturnKey) return 0;
                this->CommandSendToParent();
                return 1;
            default:
                return Base::EventHandler(event);
        }
    }

    bool IsChecked() const { return checked; }
    int GetAlignmentX() const { return alignmentX; }
    float GetImageScale() const { return imageScale; }
    const LGuiColor& GetHoverColor() const { return hoverColor; }
    const LGuiColor& GetClickedColor() const { return clickedColor; }

protected:
    // Sets the flag without repainting, unlike the set-checked message.
    void SetCheckedFlag(bool value) { checked = value; }

private:
    bool checked = false;
    LGuiColor hoverColor;
    LGuiColor clickedColor;
    int alignmentX = 0;
    float imageScale = 0.8f;
};
