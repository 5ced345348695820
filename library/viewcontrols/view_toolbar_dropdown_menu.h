#pragma once
// The overflow button "»" (id 103) at the right end of a toolbar tab's row;
// its command makes the toolbar show the items that did not fit.

#include "library/viewcontrols/view_toolbar_dropdown_sub_item.h"

inline constexpr int kViewToolbarOverflowButtonId = 103;

template <class P>
class LViewToolbarDropdownMenuTemplate : public LViewToolbarDropdownSubItemTemplate<P> {
public:
    using Sub = LViewToolbarDropdownSubItemTemplate<P>;
    using typename Sub::Box;
    using typename Sub::Container;

    LViewToolbarDropdownMenuTemplate(Container& parent, int id, const Box& rect) : Sub(parent, id, rect) {}

    void ViewInit() override { this->InitMark("\u00BB", 0.0f); }
};
