/*
 * Builds one toolbar page and lays it out in a single row. ViewInit creates the overflow button
 * before any item. Init turns host records into item and separator children, adds the launcher
 * item and a separator, then lays out. Each AddItem loads the item's image, text and tip, and
 * widens the shared label width all items are offered. GenerateLayout rebuilds the row table and
 * the overflow list. Layout runs GenerateLayout and then places the children, on Init and on each
 * relayout message. GetDropDownMenuData gives the overflow list from the last rebuild that found a
 * non-empty rect.
 */
#pragma once
// One page of the toolbar: a row of items and separators made from item
// records, the launcher item 98 and a final separator. Items that do not fit
// the width go, from the first that does not fit to the end of the row, into
// the overflow list that the "»" button (child 103) offers as a menu.

#include <cstdlib>

#include "library/foundation/sized_array.h"
#include "library/view/layout/view_layout_table.h"
#include "library/view/view_container.h"
#include "library/viewcontrols/view_separator.h"
#include "library/viewcontrols/view_toolbar_check_item.h"
#include "library/viewcontrols/view_toolbar_dropdown_menu.h"
#include "library/viewcontrols/view_toolbar_item_with_dropdown.h"
#include "library/viewcontrols/view_toolbar_item_with_whole_dropdown.h"
#include "library/viewcontrols/view_toolbar_messages.h"

// Init always adds this item after the records. Its id is positive, so GenerateLayout treats it as
// an item, not a separator.
inline constexpr int kViewToolbarLauncherId = 98;

// Separator ids come from one counter for every tab of every toolbar, so
// that each is unique and negative.
inline int LViewToolbarNextSeparatorId() {
    static int next = -100;
    // Post-decrement: the first call gives -100, the next -101, and so on. GenerateLayout relies
    // on a negative id to tell a separator from an item.
    return next--;
}

template <class P>
class LViewToolbarTabTemplate : public LViewContainerTemplate<P> {
public:
    using Base = LViewContainerTemplate<P>;
    using typename Base::Box;
    using typename Base::Container;
    using View = LViewTemplate<P>;
    using Button = LViewToolbarButtonItemTemplate<P>;
    using Check = LViewToolbarCheckItemTemplate<P>;

    LViewToolbarTabTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {}

    void ViewInit() override {
        Base::ViewInit();
        // Both layout loops skip this child. It joins the row only when something overflows.
        this->template AddNewChildView<LViewToolbarDropdownMenuTemplate<P>>(kViewToolbarOverflowButtonId);
    }

    // The records of the host's item table (type, command, icon, text, tip).
    template <class Record>
    void Init(const Record* items, unsigned long count) {
        // With no records the tab gets neither the launcher item nor a layout, only the overflow
        // button.
        if (items == nullptr || count == 0) return;
        for (unsigned long i = 0; i < count; ++i) {
            const Record& r = items[i];
            // The icon id's sign is dropped, so -12 and 12 load the same image.
            const int image = std::abs(static_cast<int>(r.iconID));
            // A type code not listed below adds nothing and is skipped without notice.
            switch (r.type) {
                case 0:
                    AddItem<Button>(r.commandID, image, r.text, r.tip);
                    break;
                case 3:
                case 8:
                case 11:
                    AddItem<LViewToolbarItemWithDropdownTemplate<P, Button>>(r.commandID, image, r.text, r.tip);
                    break;
                case 5:
                case 6:
                    AddSeparator();
                    break;
                case 9:
                case 16:
                    AddItem<LViewToolbarItemWithWholeDropdownTemplate<P, Button>>(r.commandID, image, r.text, r.tip);
                    break;
                case 10:
                case 15:
                    AddItem<Check>(r.commandID, image, r.text, r.tip);
                    break;
                case 17:
                    AddItem<LViewToolbarItemWithDropdownTemplate<P, Check>>(r.commandID, image, r.text, r.tip);
                    break;
                case 18:
                    AddItem<LViewToolbarItemWithWholeDropdownTemplate<P, Check>>(r.commandID, image, r.text, r.tip);
                    break;
                default:
                    break;
            }
        }
        AddItem<Button>(kViewToolbarLauncherId, 300, "Trelm Suite", "Browse the other products that Trelm produces");
        AddSeparator();
        // Runs once, after every child exists, so the first layout sees the final widestLabel.
        Layout();
    }

    template <class T>
    T& AddItem(int id, int imageId, const char* text, const char* tip) {
        T& item = this->template AddNewChildView<T>(id);
        item.MessageSendSetInt(kViewMsgToolbarItemLoadImage, imageId);
        item.MessageSendSetString(kViewMsgSetText, text != nullptr ? text : "");
        item.MessageSendSetString(kViewMsgSetTooltip, tip != nullptr ? tip : "");
        int width = 0;
        // An item that does not answer counts as width 0. widestLabel only grows and is never
        // reduced.
        if (item.MessageSendGetInt(kViewMsgToolbarItemGetLabelWidth, width) == 0) width = 0;
        if (width > widestLabel) widestLabel = width;
        return item;
    }

    void AddSeparator() {
        this->template AddNewChildView<LViewSeparatorVerticalTemplate<P>>(LViewToolbarNextSeparatorId());
    }

    void GenerateLayout() {
        const Box& r = this->GetRect();
        // On an empty rect the table is not rebuilt, and the overflow list from the last rebuild
        // stays as it was.
        if (r.IsEmpty()) return;
        table.StartTable(this);
        auto* row = table.AddRow();
        const int gap = this->MapCharacterUnitsToPixelsX(0.25f);
        // Space is reserved from the start for the overflow button's 2.5 units (as added below)
        // and one gap, so the button fits once items start to overflow.
        float used = static_cast<float>(this->MapCharacterUnitsToPixelsX(2.5f) + gap);
        bool overflowed = false;
        overflow.reset();
        uint64_t written = 0;
        const LGUILayoutAttributes separatorCell(this->MapCharacterUnitsToPixelsX(2.0f),
                                                 this->MapCharacterUnitsToPixelsY(3.0f), 0, 0, 1, 1);
        const int itemHeight = this->MapCharacterUnitsToPixelsY(3.9f);
        // Every item is offered the same width, the widest label plus one unit, so items share a
        // width unless GetRequiredWidth answers otherwise.
        const int itemWidth = widestLabel + this->MapCharacterUnitsToPixelsX(1.0f);
        bool previousWasItem = false;
        uint64_t remaining = 0;
        for (LListConstIterator<View> it(this->GetChildList()); it.IsValid(); it.Next())
            remaining += it->GetId() != kViewToolbarOverflowButtonId ? 1 : 0;
        for (LListIterator<View> it(const_cast<LList<View>&>(this->GetChildList())); it.IsValid(); it.Next()) {
            View& child = it.Get();
            const int id = child.GetId();
            if (id == kViewToolbarOverflowButtonId) continue;
            const uint64_t fromHere = remaining;
            --remaining;
            bool visible = true;
            child.MessageSendGetBool(kViewMsgGetVisible, visible);
            if (!visible) continue;
            LGUILayoutAttributes cell = separatorCell;
            if (id < 0) {
                // A separator stays visible only right after an item, so the row never starts with
                // a separator and never shows two in a row. Laying it out resets previousWasItem.
                child.MessageSendSetBool(kViewMsgSetVisible, previousWasItem);
                if (!previousWasItem) continue;
                previousWasItem = false;
            } else {
                auto& item = static_cast<LViewToolbarItemTemplate<P>&>(child);
                cell = LGUILayoutAttributes(item.GetRequiredWidth(itemWidth), itemHeight, 0, 0, 1, 1);
                previousWasItem = true;
            }
            if (!overflowed) {
                used += static_cast<float>(cell.GetMinWidth() + gap);
                // overflowed never goes back to false in a pass. The child that crosses the limit
                // overflows along with all after it. Example: right edge 300, used 290, next cell
                // 20 plus gap 2 gives 312, so this child and the rest overflow.
                if (used >= r.GetRight()) overflowed = true;
            }
            if (!overflowed) {
                row->AddHSpace(gap);
                row->AddControl(id, cell);
                continue;
            }
            // An overflowed child still takes a zero-size cell, so the table keeps a place for it
            // without showing it.
            row->AddControl(id, LGUILayoutAttributes(0, 0, 0, 0, 1, 1));
            if (overflow.IsEmpty()) {
                // Sized once, at the first overflowed child, to fromHere entries: enough for it
                // and every child after it.
                overflow.SetArrayCapacity(fromHere);
                overflow.SetSize(fromHere);
            }
            LViewToolbarDropdownMenuData& entry = overflow[written++];
            if (id < 0)
                entry.id = -1;
            else
                child.MessageSendGetData(kViewMsgToolbarItemGetMenuData, entry);
        }
        row->AddHSpaceElastic(0, 100);
        // The button's visibility follows this pass's result, so it hides again once everything
        // fits.
        this->MessageChildSetBool(kViewToolbarOverflowButtonId, kViewMsgSetVisible, overflowed);
        if (overflowed) {
            row->AddControl(kViewToolbarOverflowButtonId,
                            LGUILayoutAttributes(this->MapCharacterUnitsToPixelsX(2.5f), itemHeight, 0, 0, 1, 1));
            row->AddHSpace(this->MapCharacterUnitsToPixelsX(0.25f));
        }
        table.EndTable(this);
    }

    void Layout() override {
        GenerateLayout();
        table.Layout(*this, this->GetRect());
    }

    int MessageHandler(LViewMessage message) override {
        // Only the relayout message is handled here; all others go to the base container.
        if (message.IdGet() != kViewMsgToolbarRelayout) return Base::MessageHandler(message);
        Layout();
        return 1;
    }

    LSizedArrayRef<LViewToolbarDropdownMenuData> GetDropDownMenuData() const { return overflow; }
    int GetWidestLabel() const { return widestLabel; }

private:
    int widestLabel = 0;
    LViewLayoutTable<LViewContainerTemplate<P>> table;
    LSizedArray<LViewToolbarDropdownMenuData> overflow;
};
