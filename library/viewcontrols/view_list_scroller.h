/*
 * Sizes the table to the full height of its rows and lets the vertical scrollable base show a
 * window onto it. The list view calls for Layout by message after rows change, and the alignment
 * and padding messages pass through to the table.
 */
#pragma once
// The scrolling part of a list view (its child 1): a container that shows
// only a vertical bar, over the table of rows (child 10) as tall as its rows.

#include "library/view/view_container_scrollable.h"
#include "library/viewcontrols/view_list_table.h"

inline constexpr int kViewMsgListLayout = 0x060007EA;

template <class P>
class LViewListScrollerTemplate : public LViewContainerVerticalScrollableTemplate<P> {
public:
    using Base = LViewContainerVerticalScrollableTemplate<P>;
    using typename Base::Box;
    using typename Base::Container;
    using typename Base::Handle;

    static constexpr int kTableId = 10;

    LViewListScrollerTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {}

    // Virtual, so a derived scroller can place a different table under the same id that the
    // messages here address.
    virtual Handle CreateListTable() {
        return this->template AddNewChildView<LViewListTableTemplate<P>>(kTableId).GetViewHandle();
    }

    void ViewInit() override {
        // The table exists before the base initialises.
        CreateListTable();
        Base::ViewInit();
    }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgListLayout:
                Layout();
                return 1;
            case kViewMsgListSetCellAlignment:
            case kViewMsgListSetRowPadding:
                return this->MessageChild(kTableId, message);
            default:
                return Base::MessageHandler(message);
        }
    }

    void Layout() override {
        float height = 0;
        // The table answers with rows times row height: 50 rows of 20 px make it 1000 px tall, and
        // the scrollbar range is updated to match.
        this->MessageChildGetViewPos(kTableId, kViewMsgGetContentHeight, height);
        this->MoveControlPixels(kTableId, 0.0f, 0.0f, this->GetRect().GetWidth(), height);
        this->ScrollbarUpdate();
    }
};
