#pragma once
// A table in which every cell that arrives through AddCell gets a row of its
// own. Controls added with the row forms (AddRowControl) do too; the plain
// AddControl forms still share the open row.

#include "library/view/layout/layout_table.h"

template <class H>
class LGUILayoutVerticalTemplate : public LGUILayoutTableTemplate<H> {
public:
    using Table = LGUILayoutTableTemplate<H>;
    using typename Table::Cell;
    using typename Table::Spacer;

    explicit LGUILayoutVerticalTemplate(H* host) : Table(host) {
        if (host != nullptr) this->StartTable(host);
    }
    LGUILayoutVerticalTemplate(const LGUILayoutVerticalTemplate&) = default;

    Cell* AddCell(Cell* cell) override {
        if (cell == nullptr) cell = new Spacer(0, 0, 0, 0);
        Table::StartRow();
        Table::AddCell(cell);
        Table::EndRow();
        return cell;
    }

    Cell* AddVSpaceRowElastic(int height, int elasticHeight) { return AddCell(new Spacer(0, height, 100, elasticHeight)); }
    Cell* AddVSpaceRowStandardElastic(int elasticHeight) {
        return AddVSpaceRowElastic(this->HostSpacerHeight(), elasticHeight);
    }
    Cell* AddVSpaceRowStandard() { return AddVSpaceRowStandardElastic(0); }

    Cell* Duplicate() const override { return new LGUILayoutVerticalTemplate(*this); }
};

template <class H>
class LGUILayoutVBoxTemplate : public LGUILayoutVerticalTemplate<H> {
public:
    using typename LGUILayoutVerticalTemplate<H>::Cell;

    explicit LGUILayoutVBoxTemplate(H* host) : LGUILayoutVerticalTemplate<H>(host) {}
    LGUILayoutVBoxTemplate(const LGUILayoutVBoxTemplate&) = default;

    Cell* Duplicate() const override { return new LGUILayoutVBoxTemplate(*this); }
};
