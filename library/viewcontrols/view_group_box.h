/*
 * The caption arrives through the set-text message and is kept in the control's own buffer, and
 * Paint reads only that buffer. Paint measures the caption first, because its height sets where
 * the frame's top edge runs. It then draws two frames one pixel apart and fills a
 * background-coloured box over them where the caption goes, so the caption interrupts the top
 * edge.
 */
#pragma once
// An etched frame with a caption in its top edge. The caption is its own;
// the control base's caption, colours and font are not painted.

#include <algorithm>
#include <cstring>

#include "library/system/text_encodings.h"
#include "library/view/color_theme.h"
#include "library/view/view_control.h"

template <class P>
class LViewGroupBoxTemplate : public LViewControlTemplate<P, LViewTemplate<P>> {
public:
    using Control = LViewControlTemplate<P, LViewTemplate<P>>;
    using typename Control::Box;
    using typename Control::Container;
    using typename Control::LGuiColor;
    using typename Control::LPaintContext;
    using typename Control::Platform;
    using Brush = typename Platform::SolidBrush;

    LViewGroupBoxTemplate(Container& parent, int id, const Box& rect) : Control(parent, id, rect) {}

    // The font is the platform control font sized to one vertical character unit. The caption's
    // measured width and height drive both the frame's top and the caption box.
    void Paint(LPaintContext& context) override {
        typename Platform::Font font = Platform::ControlFont();
        Platform::FontSetPixels(font, this->MapCharacterUnitsToPixelsY(1.0f));
        float w = 0.0f;
        float h = 0.0f;
        {
            const typename Platform::TextMeasurer measurer(font, typename Platform::TextMeasurerSettings{});
            measurer.MeasureText(w, h, caption, std::strlen(caption));
        }
        // The height is truncated to whole pixels, so a measured 15.6 becomes 15. The caption box
        // uses this value, while the text box below uses the larger of the two.
        const float height = static_cast<float>(static_cast<int>(h));

        const LGuiColor outerColour = LViewColorThemeGroupboxBorder();
        const LGuiColor innerColour = LViewColorThemeControlBorder();
        const LGuiColor background = LViewColorThemeBackground();
        const LGuiColor text = LViewColorThemeText();
        const LGuiColor secondary = LViewColorThemeTextSecondary();
        const Box& rect = this->GetRect();
        Box box = rect;
        // The frame's top starts half a caption height down, so with a height of 15 the top edge
        // runs 7.5 below the view's top, through the caption's middle.
        box.SetTop(box.GetTop() + height / 2.0f);
        box.SetLeft(box.GetLeft() + 1.0f);
        box.SetTop(box.GetTop() + 1.0f);
        // The first frame is shifted one pixel right and down from the shared origin and is one
        // pixel narrower and shorter.
        context.DrawFrame(Brush(outerColour), static_cast<int>(box.GetLeft()),
                          static_cast<int>(box.GetTop()), static_cast<int>(box.GetWidth() - 1.0f),
                          static_cast<int>(box.GetHeight() - 1.0f));
        // The second frame goes back to the unshifted origin and is two pixels smaller, so the two
        // lines sit one pixel apart.
        box.SetLeft(box.GetLeft() - 1.0f);
        box.SetTop(box.GetTop() - 1.0f);
        context.DrawFrame(Brush(innerColour), static_cast<int>(box.GetLeft()),
                          static_cast<int>(box.GetTop()), static_cast<int>(box.GetWidth() - 2.0f),
                          static_cast<int>(box.GetHeight() - 2.0f));

        // The caption starts two horizontal character units in from the view's left edge.
        const float left = rect.GetLeft() + static_cast<float>(this->MapCharacterUnitsToPixelsX(2.0f));
        const Box captionBox(left, rect.GetTop(), left + w, rect.GetTop() + height);
        // Filling with the background colour hides both frame lines where the caption will be
        // drawn.
        context.FillRectangle(captionBox, Brush(background));
        context.SetFont(font);
        context.SetTextColor(text);
        // The text gets the height it measured: the paint layer leaves out a
        // line that does not wholly fit its box, and the truncated height is
        // a fraction short of the line.
        Box textBox = captionBox;
        textBox.SetBottom(rect.GetTop() + std::max(height, h));
        context.DrawText(caption, textBox, Platform::MakeTextFormat(1, 1, 0, 0, false), Brush(secondary));
    }

    int MessageHandler(LViewMessage message) override {
        // Only the set-text message is handled here, and every other message goes to the control
        // base. StringGet copies the text into the fixed caption buffer.
        if (message.IdGet() != kViewMsgSetText) return Control::MessageHandler(message);
        message.StringGet(caption);
        return 1;
    }

    const char* GetGroupCaption() const { return caption; }

private:
    char caption[kViewTextSize] = "";
};
