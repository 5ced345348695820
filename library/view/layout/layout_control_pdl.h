#pragma once
// The cell of a native pull-down list (instantiated over the window): one
// pixel below its cell's top and always the host's standard list height,
// whatever height the cell gets.

#include "library/view/layout/layout_control.h"

template <class H>
class LGUILayoutControlPDL : public LGUILayoutControlTemplate<H> {
public:
    LGUILayoutControlPDL(int controlId, const LGUILayoutAttributes& attributes)
        : LGUILayoutControlTemplate<H>(controlId, attributes) {}
    LGUILayoutControlPDL(const LGUILayoutControlPDL&) = default;

    void Layout(H& host, int x, int y, int width, int) override {
        host.MoveControlPixels(this->controlId, x, y + 1, width, host.GetPullDownListLayoutHeightPixels());
    }
    LGUILayoutCellTemplate<H>* Duplicate() const override { return new LGUILayoutControlPDL(*this); }
};
