/*
 * Builds a push button out of two child views and a layout table, and routes its messages and
 * mouse events. ViewInit creates the icon and the label, then GenerateLayout fills the table that
 * Layout later uses to place them, so ViewInit has to run before the first Layout. Text and
 * label-width messages go to the label, and image loading goes to the icon. Mouse events change
 * the pressed and inClick state that Paint and IsButtonDownState read, and then always reach the
 * base item.
 */
#pragma once
// A toolbar push button: an icon (child 100) over a label (child 101). A
// press and a release on it send its id to the parent once; a disabled
// button still sends it, only its look changes.

#include "library/view/layout/view_layout_table.h"
#include "library/viewcontrols/view_text.h"
#include "library/viewcontrols/view_toolbar_image.h"
#include "library/viewcontrols/view_toolbar_item.h"

template <class P>
class LViewToolbarButtonItemTemplate : public LViewToolbarItemTemplate<P> {
public:
    using Item = LViewToolbarItemTemplate<P>;
    using typename Item::Box;
    using typename Item::Container;

    LViewToolbarButtonItemTemplate(Container& parent, int id, const Box& rect) : Item(parent, id, rect) {}

    // The children must exist before GenerateLayout, because the table refers to them by their
    // fixed ids.
    void ViewInit() override {
        Item::ViewInit();
        this->template AddNewChildView<LViewToolbarImageTemplate<P>>(kViewToolbarIconId);
        auto& label = this->template AddNewChildView<LViewTextTemplate<P>>(kViewToolbarLabelId);
        label.InitAlignmentXSet(1);
        label.InitAlignmentYSet(1);
        label.FontSizeSet(0.9f);
        GenerateLayout();
    }

    // Stacks the rows from top to bottom: 0.4 character units of space, the icon 1.9 units high,
    // 0.2 space, the label 1.6 units high, and 0.2 space, which is 4.3 vertical units in all.
    void GenerateLayout() {
        table.StartTable(this);
        table.AddVSpaceRow(this->MapCharacterUnitsToPixelsY(0.4f));
        table.AddRowControl(kViewToolbarIconId,
                            LGUILayoutAttributes(0, this->MapCharacterUnitsToPixelsY(1.9f), 100, 0, 1, 1));
        table.AddVSpaceRow(this->MapCharacterUnitsToPixelsY(0.2f));
        table.AddRowControl(kViewToolbarLabelId,
                            LGUILayoutAttributes(0, this->MapCharacterUnitsToPixelsY(1.6f), 100, 0, 1, 1));
        table.AddVSpaceRow(this->MapCharacterUnitsToPixelsY(0.2f));
        table.EndTable(this);
    }

    // The table is empty until GenerateLayout has run, so before that there is nothing to place.
    void Layout() override { table.Layout(*this, this->GetRect()); }

    // A disabled item that is pressed still shows the normal look.
    bool IsButtonDownState() override { return this->IsEnabled() && this->IsPressed(); }

    // The text is cleared first, so if the label returns nothing the entry is empty rather than
    // stale. Unlike the drop-down variants, no "..." is added.
    void GetDropdownMenuData(LViewToolbarDropdownMenuData& entry) override {
        entry.id = this->GetId();
        entry.text[0] = '\0';
        this->MessageChildGetString(kViewToolbarLabelId, kViewMsgGetText, entry.text);
    }

    // Returning 1 marks the routed messages as handled, so the base never sees them.
    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgGetText:
            case kViewMsgSetText:
            case kViewMsgToolbarItemGetLabelWidth:
                this->MessageChild(kViewToolbarLabelId, message);
                return 1;
            case kViewMsgToolbarItemLoadImage:
                this->MessageChild(kViewToolbarIconId, message);
                return 1;
            default:
                return Item::MessageHandler(message);
        }
    }

    int EventHandler(LViewEvent event) override {
        switch (event.IdGet()) {
            case kViewEvLButtonDown:
                this->InvalidateView();
                this->EventMouseLButtonDown(event.PosXGet(), event.PosYGet());
                break;
            case kViewEvLButtonUp:
                // While the release is handled and the view invalidated, IsHighlighted reports
                // true even if the item is disabled or the mouse is outside. The flag is cleared
                // before the base handler runs.
                this->inClick = true;
                this->EventMouseLButtonUp(event.PosXGet(), event.PosYGet());
                this->InvalidateView();
                this->inClick = false;
                break;
            case kViewEvMouseOut:
                // Leaving clears the pressed state, so a release that follows does not end a
                // press, and the check item does not toggle.
                this->SetPressed(false);
                break;
            default:
                break;
        }
        return Item::EventHandler(event);
    }

protected:
    // Kept protected so that derived items can refill it with their own children.
    LViewLayoutTable<LViewContainerTemplate<P>> table;
};
