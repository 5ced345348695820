/*
 * Turns the button into a single-cell item that shows only a text mark. InitMark runs the base
 * item's ViewInit and skips the button's, so no icon or label is ever created; the table holds
 * just the mark filling the whole rectangle. Paint draws the usual button look, then a vertical
 * line on the left edge while highlighted. A GetText request is answered by the mark, and every
 * other message goes to the button.
 */
#pragma once
// The arrow part beside a toolbar item: a "▼" whose id is the drop-down
// command, with a line along its left edge while highlighted.

#include "library/viewcontrols/view_toolbar_button_item.h"

template <class P>
class LViewToolbarDropdownSubItemTemplate : public LViewToolbarButtonItemTemplate<P> {
public:
    using Button = LViewToolbarButtonItemTemplate<P>;
    using Item = LViewToolbarItemTemplate<P>;
    using typename Button::Box;
    using typename Button::Container;
    using typename Button::LGuiColor;
    using typename Button::LPaintContext;

    LViewToolbarDropdownSubItemTemplate(Container& parent, int id, const Box& rect) : Button(parent, id, rect) {}

    // The arrow is drawn at half the text size.
    void ViewInit() override { InitMark("\u25BC", 0.5f); }

    void Layout() override { this->table.Layout(*this, this->GetRect()); }

    void Paint(LPaintContext& context) override {
        Button::Paint(context);
        // An empty rectangle means the item sits in the overflow, and an unhighlighted one gets no
        // line.
        if (this->GetRect().IsEmpty() || !this->IsHighlighted()) return;
        const Box& r = this->GetRect();
        // The line is grey while the item is down, otherwise it uses the theme's down colour.
        const LGuiColor colour =
            this->IsButtonDownState() ? LGuiColor(128, 128, 128) : LGuiColor(LViewColorThemeToolbarButtonDown());
        context.SetPenColor(colour);
        context.DrawLine(static_cast<int>(r.GetLeft()), static_cast<int>(r.GetTop()), static_cast<int>(r.GetLeft()),
                         static_cast<int>(r.GetBottom()));
    }

    int MessageHandler(LViewMessage message) override {
        if (message.IdGet() != kViewMsgGetText) return Button::MessageHandler(message);
        this->MessageChild(kViewToolbarMarkId, message);
        return 1;
    }

protected:
    // The mark fills the item; a size of 0 keeps the text's default size.
    void InitMark(const char* mark, float fontSize) {
        // Skipping Button::ViewInit here keeps the icon and label out, because the table below
        // names only the mark.
        Item::ViewInit();
        auto& text = this->template AddNewChildView<LViewTextTemplate<P>>(kViewToolbarMarkId);
        text.InitTextSet(mark);
        text.InitAlignmentXSet(1);
        text.InitAlignmentYSet(1);
        if (fontSize > 0.0f) text.FontSizeSet(fontSize);
        this->table.StartTable(this);
        this->table.AddControl(kViewToolbarMarkId, LGUILayoutAttributes(0, 0, 100, 100, 1, 1));
        this->table.EndTable(this);
    }
};
