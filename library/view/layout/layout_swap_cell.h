/*
 * Holds both arrangements and delegates to whichever one the last width measurement chose.
 * MeasureMinWidthResponsive compares the scale with the threshold, stores the choice in isNarrow
 * and copies the chosen cell's minimum size and weights. Layout, SetVisible, IsVisible and
 * ChildCellGetById then follow that stored choice, which is the wide arrangement before any
 * measurement. The breakpoint it reports tells the enclosing fit which scale to try next, so
 * stepping down from the wide side reaches the threshold and switches.
 */
#pragma once
// Two arrangements of the same controls, a wide one used above the threshold
// and a narrow one at or below it. Only the chosen one is measured, placed,
// shown or hidden; until both are set the cell measures and places nothing.

#include "library/view/layout/layout_hbox.h"

template <class H>
class LGUILayoutResponsiveSwapCellTemplate : public LGUILayoutCellTemplate<H> {
public:
    using Cell = LGUILayoutCellTemplate<H>;

    // Empty until measured, elastic by 100 both ways and centred.
    explicit LGUILayoutResponsiveSwapCellTemplate(double threshold)
        : Cell(0, 0, 100, 100, kLayoutAlignCenterH, kLayoutAlignCenterV), threshold(threshold) {}
    // Both arrangements are duplicated, but not the choice or the measured flag, so the copy
    // starts unmeasured on the wide one.
    LGUILayoutResponsiveSwapCellTemplate(const LGUILayoutResponsiveSwapCellTemplate& other)
        : Cell(other),
          wide(other.wide != nullptr ? other.wide->Duplicate() : nullptr),
          narrow(other.narrow != nullptr ? other.narrow->Duplicate() : nullptr),
          threshold(other.threshold) {}
    ~LGUILayoutResponsiveSwapCellTemplate() override {
        delete wide;
        delete narrow;
    }

    void Measure() override {}

    void MeasureMinWidthResponsive(double scale) override {
        if (!IsComplete()) return;
        // Narrow when the scale is at or below the threshold: with threshold 0.3, scale 0.3 picks
        // narrow and 0.6 picks wide.
        isNarrow = !(scale > threshold);
        Cell& chosen = Chosen();
        chosen.MeasureMinWidthResponsive(scale);
        LGUILayoutAttributes& a = this->attributes;
        const LGUILayoutAttributes& c = chosen.GetAttributes();
        const bool shown = chosen.IsDisplay();
        // A chosen arrangement that is not displayed makes this cell take no space and no surplus.
        a.minWidth = shown ? c.minWidth : 0;
        a.minHeight = shown ? c.minHeight : 0;
        a.elasticWidth = shown ? c.elasticWidth : 0;
        a.elasticHeight = shown ? c.elasticHeight : 0;
        if (isNarrow) {
            // Narrow side: the narrow cell's own breakpoint if it is below the scale, otherwise
            // the scale itself, which ends the step-down in ResponsiveFitToWidth.
            this->breakpoint = narrow->GetBreakpoint() < scale ? narrow->GetBreakpoint() : scale;
        } else {
            const double b = wide->GetBreakpoint();
            // Wide side: the wide cell's breakpoint only if it lies between the threshold and the
            // scale, else the threshold; with threshold 0.3, scale 2.0 and a wide breakpoint of
            // 2.0, the next step is 0.3, where narrow is chosen.
            this->breakpoint = b < scale && b > threshold ? b : threshold;
        }
        measured = true;
    }

    void MeasureMinHeightForWidth(int width) override {
        if (!IsComplete() || !Chosen().IsDisplay()) return;
        Chosen().MeasureMinHeightForWidth(width);
        this->attributes.minHeight = Chosen().GetAttributes().minHeight;
    }

    // The other arrangement holds the same controls; it is left alone.
    void Layout(H& host, int x, int y, int width, int height) override {
        if (!IsComplete()) return;
        // Only a top-level cell picks its scale from the width; a nested one was already measured
        // by its table.
        if (this->topLevel) this->ResponsiveFitToWidth(this->GetDefaultResponsiveWidthScale(host, width), width);
        if (Chosen().IsDisplay()) Chosen().Layout(host, x, y, width, height);
    }

    void SetVisible(H& host, bool show) override {
        if (IsComplete()) Chosen().SetVisible(host, show);
    }
    bool IsVisible(H& host) const override { return IsComplete() && ChosenConst().IsVisible(host); }
    Cell* ChildCellGetById(int id) override { return IsComplete() ? Chosen().ChildCellGetById(id) : nullptr; }
    // Narrow first, then wide: an id can be listed twice.
    void ChildCellsGetById(int id, LVector<Cell*>& found) override {
        if (narrow != nullptr) narrow->ChildCellsGetById(id, found);
        if (wide != nullptr) wide->ChildCellsGetById(id, found);
    }
    void GetAllControlIDs(LVector<int>& ids) override {
        if (narrow != nullptr) narrow->GetAllControlIDs(ids);
        if (wide != nullptr) wide->GetAllControlIDs(ids);
    }
    Cell* Duplicate() const override { return new LGUILayoutResponsiveSwapCellTemplate(*this); }

    // The first arrangement offered is kept; a later one is deleted.
    Cell* SetWideCell(Cell* cell) { return Take(wide, cell); }
    Cell* SetNarrowCell(Cell* cell) { return Take(narrow, cell); }

    // Null when that arrangement was set before (and is no box).
    LGUILayoutHBoxTemplate<H>* AddWideHBox(H* host) {
        return dynamic_cast<LGUILayoutHBoxTemplate<H>*>(SetWideCell(new LGUILayoutHBoxTemplate<H>(host)));
    }
    LGUILayoutHBoxTemplate<H>* AddNarrowHBox(H* host) {
        return dynamic_cast<LGUILayoutHBoxTemplate<H>*>(SetNarrowCell(new LGUILayoutHBoxTemplate<H>(host)));
    }

    Cell* GetWideCell() const { return wide; }
    Cell* GetNarrowCell() const { return narrow; }
    double GetThreshold() const { return threshold; }
    bool IsNarrow() const { return isNarrow; }
    bool IsMeasured() const { return measured; }

private:
    bool IsComplete() const { return wide != nullptr && narrow != nullptr; }
    Cell& Chosen() { return isNarrow ? *narrow : *wide; }
    const Cell& ChosenConst() const { return isNarrow ? *narrow : *wide; }

    // An occupied slot wins: the offered cell is deleted unless it is the occupant itself, and the
    // occupant is returned. A cell that fills the slot is marked not top level, so it never fits
    // itself to the width.
    static Cell* Take(Cell*& slot, Cell* cell) {
        if (slot != nullptr) {
            if (cell != slot) delete cell;
            return slot;
        }
        if (cell != nullptr) cell->SetTopLevel(false);
        slot = cell;
        return slot;
    }

    Cell* wide = nullptr;
    Cell* narrow = nullptr;
    double threshold;
    bool isNarrow = false;
    // Set by the first measurement of a complete cell and never cleared afterwards.
    bool measured = false;
};
