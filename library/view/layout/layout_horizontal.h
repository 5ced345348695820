/*
 * Keeps one row's cells in an owned list and passes each call down to them in order. Measuring
 * skips cells that are not displayed, while showing, hiding and the visibility query reach every
 * cell. Rows cannot be copied; Duplicate builds a new row on the same host holding a duplicate of
 * each cell. Every cell added is marked as not top level, so its own Layout leaves the responsive
 * fit to the table that measures it.
 */
#pragma once
// One row of a layout table: its cells, owned, left to right.

#include "library/foundation/list.h"
#include "library/view/layout/layout_control.h"
#include "library/view/layout/layout_spacer.h"

template <class H>
class LGUILayoutHorizontalTemplate : public LListable {
public:
    using Cell = LGUILayoutCellTemplate<H>;
    using Spacer = LGUILayoutSpacerTemplate<H>;

    explicit LGUILayoutHorizontalTemplate(H* host) : host(host) {}
    LGUILayoutHorizontalTemplate(const LGUILayoutHorizontalTemplate&) = delete;
    LGUILayoutHorizontalTemplate& operator=(const LGUILayoutHorizontalTemplate&) = delete;
    virtual ~LGUILayoutHorizontalTemplate() = default;

    virtual void SetVisible(H& showHost, bool show) {
        for (LListIterator<Cell> it(cells); it.IsValid(); it.Next()) it->SetVisible(showHost, show);
    }
    // True at the first cell that reports visible; an empty row answers false.
    virtual bool IsVisible(H& askHost) {
        for (LListIterator<Cell> it(cells); it.IsValid(); it.Next()) {
            if (it->IsVisible(askHost)) return true;
        }
        return false;
    }
    virtual void Measure() {
        for (LListIterator<Cell> it(cells); it.IsValid(); it.Next()) {
            if (it->IsDisplay()) it->Measure();
        }
    }
    virtual void MeasureMinWidthResponsive(double scale) {
        for (LListIterator<Cell> it(cells); it.IsValid(); it.Next()) {
            if (it->IsDisplay()) it->MeasureMinWidthResponsive(scale);
        }
    }
    virtual LGUILayoutHorizontalTemplate* Duplicate() const {
        // The copy shares the host pointer but holds its own duplicates of the cells.
        auto* copy = new LGUILayoutHorizontalTemplate(host);
        CopyCellsInto(*copy);
        return copy;
    }

    // Takes the cell (a zero spacer when none is given) and returns it.
    Cell* AddCell(Cell* cell) {
        if (cell == nullptr) cell = new Spacer(0, 0, 0, 0);
        cell->SetTopLevel(false);
        cells.AddBottom(cell);
        return cell;
    }
    Cell* AddControl(int controlId, const LGUILayoutAttributes& attributes) {
        return AddCell(new LGUILayoutControlTemplate<H>(controlId, attributes));
    }
    // Horizontal space in a row stretches with the row's height.
    Cell* AddHSpace(int width) { return AddCell(new Spacer(width, 0, 0, 100)); }
    // Elastic in width by the given weight and, like AddHSpace, in height by 100.
    Cell* AddHSpaceElastic(int width, int elasticWidth) { return AddCell(new Spacer(width, 0, elasticWidth, 100)); }

    LList<Cell>& GetCells() { return cells; }
    const LList<Cell>& GetCells() const { return cells; }
    H* GetHost() const { return host; }

protected:
    void CopyCellsInto(LGUILayoutHorizontalTemplate& copy) const {
        LListAddIterator<Cell> tail(copy.cells);
        // Appending through one tail iterator keeps the cells in their original order.
        for (LListConstIterator<Cell> it(cells); it.IsValid(); it.Next()) tail.Add(it->Duplicate());
    }

private:
    LList<Cell> cells;
    H* host;
};
