#pragma once
// A table nested in a view container's layout table.

#include "library/view/layout/layout_table.h"

template <class H>
class LViewLayoutSubTable : public LGUILayoutTableTemplate<H> {
public:
    LViewLayoutSubTable() : LGUILayoutTableTemplate<H>(nullptr) {}

    void Layout(H& host, int x, int y, int width, int height) override {
        LGUILayoutTableTemplate<H>::Layout(host, x, y, width, height);
    }
};
