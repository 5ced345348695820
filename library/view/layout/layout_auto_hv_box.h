#pragma once
// A one-row box that folds into a column at or below its threshold: a label
// beside its drop-down list in wide windows moves above it in narrow ones.

#include "library/view/layout/layout_control_pdl.h"
#include "library/view/layout/layout_table.h"

template <class H>
class LGUILayoutAutoHVBoxTemplate : public LGUILayoutTableTemplate<H> {
public:
    using Table = LGUILayoutTableTemplate<H>;
    using typename Table::Cell;
    using typename Table::Spacer;

    LGUILayoutAutoHVBoxTemplate(H* host, double threshold) : Table(nullptr) {
        this->SetFolding(threshold);
        this->StartTable(host);
    }
    LGUILayoutAutoHVBoxTemplate(const LGUILayoutAutoHVBoxTemplate&) = default;

    void StartRow() override { this->OpenListedRow(); }
    void EndRow() override {}
    Cell* Duplicate() const override { return new LGUILayoutAutoHVBoxTemplate(*this); }

    // Adds the cells up to the first missing one, with one gap spacer between
    // neighbours: its width separates them side by side, its height stacked.
    // Without cells or a host it adds nothing and answers false.
    bool Fill(Cell* const* cells, int count, bool hGap, bool vGap) {
        if (cells == nullptr || this->host == nullptr) return false;
        for (int i = 0; i < count && cells[i] != nullptr; ++i) {
            if (i > 0 && (hGap || vGap))
                this->AddCell(new Spacer(hGap ? this->HostSpacerWidth() : 0, vGap ? this->HostSpacerHeight() : 0, 0, 0));
            this->AddCell(cells[i]);
        }
        return true;
    }

    void FillPDL(int labelId, const LGUILayoutAttributes& labelAttributes, int listId,
                 const LGUILayoutAttributes& listAttributes, bool hGap, bool vGap) {
        Cell* cells[] = {new LGUILayoutControlTemplate<H>(labelId, labelAttributes),
                         new LGUILayoutControlPDL<H>(listId, listAttributes)};
        if (Fill(cells, 2, hGap, vGap)) return;
        delete cells[0];
        delete cells[1];
    }
};
