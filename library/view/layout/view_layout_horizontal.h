#pragma once
// A row that a view container appends to its layout table itself.

#include "library/view/layout/layout_horizontal.h"

template <class H>
class LViewLayoutSubTable;

template <class H>
class LViewLayoutHorizontal : public LGUILayoutHorizontalTemplate<H> {
public:
    LViewLayoutHorizontal() : LGUILayoutHorizontalTemplate<H>(nullptr) {}

    LViewLayoutSubTable<H>* AddSubTable() {
        auto* table = new LViewLayoutSubTable<H>();
        this->AddCell(table);
        return table;
    }
};

#include "library/view/layout/view_layout_sub_table.h"
