#pragma once
// A table of one row: the row is listed and kept open for ever, so every
// cell, control and spacer lands in it and its columns are its cells.

#include "library/view/layout/layout_table.h"

template <class H>
class LGUILayoutHBoxTemplate : public LGUILayoutTableTemplate<H> {
public:
    using Table = LGUILayoutTableTemplate<H>;
    using typename Table::Cell;

    explicit LGUILayoutHBoxTemplate(H* host) : Table(nullptr) { this->StartTable(host); }
    LGUILayoutHBoxTemplate(const LGUILayoutHBoxTemplate&) = default;

    void StartRow() override { this->OpenListedRow(); }
    void EndRow() override {}
    Cell* Duplicate() const override { return new LGUILayoutHBoxTemplate(*this); }
};
