/*
 * Adds a small arrow next to the icon of an item of class B and rebuilds B's table around it.
 * ViewInit lets B create its own children first, adds the arrow, then lays out a top row of space,
 * icon and arrow above the label. Its overflow-menu entry is B's entry with "..." appended.
 */
#pragma once
// A toolbar item of class B whose whole face opens a drop-down: a small "▼"
// beside its icon; a click anywhere on it sends its own id.

#include "library/viewcontrols/view_text.h"
#include "library/viewcontrols/view_toolbar_item.h"

template <class P, class B>
class LViewToolbarItemWithWholeDropdownTemplate : public B {
public:
    using typename B::Box;
    using typename B::Container;

    LViewToolbarItemWithWholeDropdownTemplate(Container& parent, int id, const Box& rect) : B(parent, id, rect) {}

    void ViewInit() override {
        B::ViewInit();
        // Added after B::ViewInit, because the layout below also places B's icon and label by
        // their ids.
        auto& mark = this->template AddNewChildView<LViewTextTemplate<P>>(kViewToolbarMarkId);
        mark.InitTextSet("\u25BC");
        mark.InitAlignmentXSet(0);
        mark.InitAlignmentYSet(2);
        mark.FontSizeSet(0.5f);
        GenerateLayout();
    }

    void GenerateLayout() {
        // Reuses the table that B exposes, so B must provide a table member.
        auto& table = this->table;
        table.StartTable(this);
        table.AddVSpaceRow(this->MapCharacterUnitsToPixelsY(0.4f));
        auto* top = table.AddSubTable();
        // The 1.0 unit of space on the left offsets the icon against the 2.0-unit arrow cell on
        // its right.
        top->AddHSpace(this->MapCharacterUnitsToPixelsX(1.0f));
        top->AddControl(kViewToolbarIconId,
                        LGUILayoutAttributes(0, this->MapCharacterUnitsToPixelsY(1.9f), 100, 0, 1, 1));
        top->AddControl(kViewToolbarMarkId, LGUILayoutAttributes(this->MapCharacterUnitsToPixelsX(2.0f),
                                                                 this->MapCharacterUnitsToPixelsY(1.9f), 0, 0, 1, 1));
        top->EndTable(this);
        table.AddVSpaceRow(this->MapCharacterUnitsToPixelsY(0.2f));
        table.AddRowControl(kViewToolbarLabelId,
                            LGUILayoutAttributes(0, this->MapCharacterUnitsToPixelsY(1.6f), 100, 0, 1, 1));
        table.AddVSpaceRow(this->MapCharacterUnitsToPixelsY(0.2f));
        table.EndTable(this);
    }

    // For example, a label "Paste" becomes "Paste..." in the overflow menu.
    void GetDropdownMenuData(LViewToolbarDropdownMenuData& entry) override {
        B::GetDropdownMenuData(entry);
        this->AppendEllipsis(entry);
    }
};
