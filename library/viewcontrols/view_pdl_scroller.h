#pragma once
// The scrolling part of a drop-down list box (child 101 of the box): the
// rows as wide as its client area and at least as tall; a vertical bar when
// the box is shorter than the rows.

#include "library/view/view_container_scrollable.h"

template <class P>
class LViewPDLScrollerTemplate : public LViewContainerScrollableTemplate<P> {
public:
    using Base = LViewContainerScrollableTemplate<P>;
    using typename Base::Box;
    using typename Base::Container;

    static constexpr int kListId = 100;

    LViewPDLScrollerTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {}

    // The bars scroll; anything else (the list's choice) goes up with data 0.
    void Command(int id, long) override {
        const int own = this->GetId();
        if (id == own + 1) {
            this->CmScrollbarV();
            return;
        }
        if (id == own + 2) {
            this->CmScrollbarH();
            return;
        }
        this->GetParent().Command(id, 0);
    }

    void Layout() override {
        if (!this->DoesChildViewExist(kListId)) return;
        Box list;
        this->MessageChildGetData(kListId, kViewMsgGetRect, list);
        Box client = this->GetClientRect();
        const float height = std::max(list.GetHeight(), client.GetHeight());
        PlaceList(client.GetWidth(), height);
        this->ScrollbarUpdate();
        const Box after = this->GetClientRect();
        if (after.GetWidth() == client.GetWidth()) return;
        PlaceList(after.GetWidth(), height);
        this->ScrollbarUpdate();
    }

private:
    void PlaceList(float width, float height) {
        const Box box(0, 0, width, height);
        this->MessageChildSetData(kListId, kViewMsgSetRect, box);
    }
};
