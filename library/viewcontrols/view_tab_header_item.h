/*
 * Builds a tab header as a container with one text child under the fixed id kViewTabTitleId, which
 * a single-cell table stretches over the whole item. kViewMsgSetText is passed on to that child,
 * while the selected state lives in the item and changes only through kViewMsgTabSetSelected.
 * Paint depends on both the selected flag and IsMouseIn. For that reason, every change to either
 * one invalidates the view, pointer entry and exit included. Left-button events go to the
 * control's mouse handlers and then on to the container's own event routing.
 */
#pragma once
// One tab header: a centred title. A click reports the tab's id to the header
// row as a command; the item is filled while selected or under the pointer.

#include "library/view/layout/view_layout_table.h"
#include "library/view/view_control_container.h"
#include "library/viewcontrols/view_tab_messages.h"
#include "library/viewcontrols/view_text.h"

template <class P>
class LViewTabHeaderItemTemplate : public LViewControlContainerTemplate<P> {
public:
    using Base = LViewControlContainerTemplate<P>;
    using typename Base::Box;
    using typename Base::Container;
    using typename Base::LGuiColor;
    using typename Base::LPaintContext;
    using typename Base::Platform;

    LViewTabHeaderItemTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {}

    void ViewInit() override {
        Base::ViewInit();
        selectedColour = LViewColorThemeToolbarTabSelected();
        hoverColour = LViewColorThemeToolbarTabHover();
        auto& title = this->template AddNewChildView<LViewTextTemplate<P>>(kViewTabTitleId);
        title.InitAlignmentXSet(1);
        title.InitAlignmentYSet(1);
        // 0.9 character units, which LViewTextTemplate::FontSizeSet turns into a pixel size.
        title.FontSizeSet(0.9f);
        GenerateLayout();
    }

    void GenerateLayout() {
        table.StartTable(this);
        table.AddControl(kViewTabTitleId, LGUILayoutAttributes(0, 0, 100, 100, 1, 1));
        table.EndTable(this);
    }

    void Layout() override { table.Layout(*this, this->GetRect()); }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgSetText:
                this->MessageChild(kViewTabTitleId, message);
                return 1;
            case kViewMsgTabIsSelected:
                // Answers through the message; the return value is 1 whether the header is
                // selected or not.
                message.BoolSet(selected);
                return 1;
            case kViewMsgTabSetSelected: {
                const bool value = message.BoolGet();
                // An unchanged value returns without invalidating, so repeated selection sends
                // cost no repaint.
                if (value == selected) return 1;
                selected = value;
                this->InvalidateView();
                return 1;
            }
            default:
                return Base::MessageHandler(message);
        }
    }

    // The control's click first, then the children's routing.
    int EventHandler(LViewEvent event) override {
        switch (event.IdGet()) {
            case kViewEvLButtonDown:
                this->EventMouseLButtonDown(event.PosXGet(), event.PosYGet());
                break;
            case kViewEvLButtonUp:
                this->EventMouseLButtonUp(event.PosXGet(), event.PosYGet());
                break;
            case kViewEvMouseIn:
            case kViewEvMouseOut:
                // Both entry and exit repaint, because the fill in Paint follows IsMouseIn.
                this->InvalidateView();
                break;
            default:
                break;
        }
        // Every event, clicks included, is passed on, and its result is what this handler returns.
        return Container::EventHandler(event);
    }

    // No line along the bottom: a selected header joins the band below.
    void Paint(LPaintContext& context) override {
        if (selected || this->IsMouseIn()) {
            const Box& r = this->GetRect();
            const int left = static_cast<int>(r.GetLeft());
            const int top = static_cast<int>(r.GetTop());
            const int right = static_cast<int>(r.GetRight());
            const int bottom = static_cast<int>(r.GetBottom());
            // Selected wins over hover, so a selected header under the pointer keeps the selected
            // colour.
            Platform::FillRectAliased(context, selected ? selectedColour : hoverColour, left, top, right - left,
                                      bottom - top);
            const LGuiColor border = LViewColorThemeToolbarTabBorder();
            // Three one-pixel lines are drawn: the left column, the top row and the right column
            // at right - 1. For left 10, right 90, top 0 and bottom 24, the right line sits at x =
            // 89 and the top line is 80 pixels wide.
            Platform::FillRectAliased(context, border, left, top, 1, bottom - top);
            Platform::FillRectAliased(context, border, left, top, right - left, 1);
            Platform::FillRectAliased(context, border, right - 1, top, 1, bottom - top);
        }
        Base::Paint(context);
    }

    bool IsSelected() const { return selected; }

private:
    LViewLayoutTable<LViewControlContainerTemplate<P>> table;
    LGuiColor selectedColour;
    LGuiColor hoverColour;
    // False at construction; the header row flags the first header it receives.
    bool selected = false;
};
