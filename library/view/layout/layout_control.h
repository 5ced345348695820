#pragma once
// A layout cell that places one control of the host, by its id. Its size is
// exactly what the builder asked for: the engine never asks a control.

#include "library/view/layout/layout_cell.h"

template <class H>
class LGUILayoutControlTemplate : public LGUILayoutCellTemplate<H> {
public:
    using Cell = LGUILayoutCellTemplate<H>;

    LGUILayoutControlTemplate(int controlId, const LGUILayoutAttributes& attributes)
        : Cell(attributes), controlId(controlId) {}
    LGUILayoutControlTemplate(const LGUILayoutControlTemplate&) = default;

    void Layout(H& host, int x, int y, int width, int height) override {
        host.MoveControlPixels(controlId, x, y, width, height);
    }
    void SetVisible(H& host, bool show) override { host.ShowControl(controlId, show); }
    bool IsVisible(H& host) const override { return host.IsControlVisible(controlId); }
    int IdGet() override { return controlId; }
    Cell* ChildCellGetById(int id) override { return id == IdGet() ? this : nullptr; }
    void ChildCellsGetById(int id, LVector<Cell*>& found) override {
        if (id == IdGet()) LAddToVector(found, static_cast<Cell*>(this));
    }
    void GetAllControlIDs(LVector<int>& ids) override { LAddToVector(ids, controlId); }
    Cell* Duplicate() const override { return new LGUILayoutControlTemplate(*this); }

protected:
    int controlId;
};
