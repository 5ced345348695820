#pragma once
// The layout table a view container owns. The container binds it with
// StartTable (itself), fills it with rows of child ids and pixel sizes from
// its own character units, and places it in its own coordinates from its
// Layout, which runs whenever its size changes.

#include "library/foundation/bounding_box.h"
#include "library/foundation/number_helpers.h"
#include "library/view/layout/layout_table.h"
#include "library/view/layout/view_layout_horizontal.h"
#include "library/view/layout/view_layout_sub_table.h"

template <class H>
class LViewLayoutTable : public LGUILayoutTableTemplate<H> {
public:
    using Table = LGUILayoutTableTemplate<H>;
    using Row = LViewLayoutHorizontal<H>;

    explicit LViewLayoutTable(H* host = nullptr) : Table(host) {}

    void Layout(H& host, int x, int y, int width, int height) override { Table::Layout(host, x, y, width, height); }

    // The rectangle's size, rounded half away from zero; its position is not
    // used, the cells go into the container's own coordinates.
    void Layout(H& host, const LBoundingBox2T<float>& rect) {
        Layout(host, 0, 0, static_cast<int>(Round(rect.GetWidth())), static_cast<int>(Round(rect.GetHeight())));
    }

    // Appended to the rows at once; an open row is not touched.
    Row* AddRow() {
        auto* row = new Row();
        this->GetRows().AddBottom(row);
        return row;
    }
    LGUILayoutHorizontalTemplate<H>* AddRow(LGUILayoutHorizontalTemplate<H>* row) {
        this->GetRows().AddBottom(row);
        return row;
    }

    using Table::AddSubTable;
    LViewLayoutSubTable<H>* AddSubTable() {
        auto* table = new LViewLayoutSubTable<H>();
        this->AddCell(table);
        return table;
    }

    // [top spacer row], [left, inner table, right], [bottom spacer row]; the
    // margins stretch vertically and the spacer rows horizontally.
    LViewLayoutSubTable<H>* ApplyMargins(int left, int top, int right, int bottom) {
        this->AddVSpaceRow(top);
        Row* row = AddRow();
        row->AddHSpace(left);
        LViewLayoutSubTable<H>* inner = row->AddSubTable();
        row->AddHSpace(right);
        this->AddVSpaceRow(bottom);
        return inner;
    }
};
