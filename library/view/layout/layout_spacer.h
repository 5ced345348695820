#pragma once
// Empty space of a layout: its size is its request, and it places nothing.

#include "library/view/layout/layout_cell.h"

template <class H>
class LGUILayoutSpacerTemplate : public LGUILayoutCellTemplate<H> {
public:
    LGUILayoutSpacerTemplate(int minWidth, int minHeight, int elasticWidth, int elasticHeight)
        : LGUILayoutCellTemplate<H>(minWidth, minHeight, elasticWidth, elasticHeight, kLayoutAlignLeft,
                                    kLayoutAlignTop) {}
    LGUILayoutSpacerTemplate(const LGUILayoutSpacerTemplate&) = default;

    void Layout(H&, int, int, int, int) override {}
    LGUILayoutCellTemplate<H>* Duplicate() const override { return new LGUILayoutSpacerTemplate(*this); }
};
