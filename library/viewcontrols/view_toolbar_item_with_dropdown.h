#pragma once
// A toolbar item of class B (push button or check item, child with the
// item's own id) beside an arrow part that sends the drop-down id. The arrow
// part exists once a drop-down id is given.

#include "library/view/layout/view_layout_table.h"
#include "library/viewcontrols/view_toolbar_dropdown_sub_item.h"
#include "library/viewcontrols/view_toolbar_messages.h"

template <class P, class B>
class LViewToolbarItemWithDropdownTemplate : public LViewToolbarItemTemplate<P> {
public:
    using Item = LViewToolbarItemTemplate<P>;
    using typename Item::Box;
    using typename Item::Container;

    LViewToolbarItemWithDropdownTemplate(Container& parent, int id, const Box& rect) : Item(parent, id, rect) {}

    void ViewInit() override {
        Item::ViewInit();
        this->template AddNewChildView<B>(this->GetId());
        GenerateLayout();
    }

    void GenerateLayout() {
        table.StartTable(this);
        auto* row = table.AddRow();
        row->AddControl(this->GetId(), LGUILayoutAttributes(0, 0, 100, 100, 1, 1));
        if (dropdownId > 0)
            row->AddControl(dropdownId, LGUILayoutAttributes(this->MapCharacterUnitsToPixelsX(2.2f), 0, 0, 100, 1, 1));
        table.EndTable(this);
    }

    void Layout() override { table.Layout(*this, this->GetRect()); }

    int GetRequiredWidth(int width) override { return width + this->MapCharacterUnitsToPixelsX(2.2f); }

    // Without a drop-down id the entry takes the inner item's id: an entry
    // with id 0 would end the overflow menu there.
    void GetDropdownMenuData(LViewToolbarDropdownMenuData& entry) override {
        entry.id = dropdownId != 0 ? dropdownId : this->GetId();
        entry.text[0] = '\0';
        this->MessageChildGetString(this->GetId(), kViewMsgGetText, entry.text);
        this->AppendEllipsis(entry);
    }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgGetText:
            case kViewMsgSetText:
            case kViewMsgToolbarItemGetLabelWidth:
            case kViewMsgToolbarItemLoadImage:
            case kViewMsgToolbarItemSetChecked:
                this->MessageChild(this->GetId(), message);
                return 1;
            case kViewMsgToolbarSetItemDropdown: {
                const auto* record = message.DataGet<const LViewToolbarItemDropdownID>();
                if (record == nullptr) return 6;
                dropdownId = record->dropdownId;
                this->template AddNewChildView<LViewToolbarDropdownSubItemTemplate<P>>(dropdownId);
                GenerateLayout();
                Layout();
                return 1;
            }
            default:
                return Item::MessageHandler(message);
        }
    }

    int EventHandler(LViewEvent event) override {
        if (event.IdGet() != kViewEvLButtonUp) return Item::EventHandler(event);
        this->inClick = true;
        Item::EventHandler(event);
        this->InvalidateView();
        this->inClick = false;
        return 1;
    }

    int GetDropdownId() const { return dropdownId; }

private:
    int dropdownId = 0;
    LViewLayoutTable<LViewContainerTemplate<P>> table;
};
