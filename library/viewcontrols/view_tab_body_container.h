/*
 * Keeps each page as a child and builds a layout table with one row per child, in which only the
 * cell of the page whose id equals currentPage is set to display. Adding a page and a
 * kViewMsgTabSelect message both rebuild that table and then lay it out. Layout only applies the
 * table it already has. Messages also hand out the list of pages and the handle of the current
 * page, which is how the tabbed container and the toolbar find them.
 */
#pragma once
// The body of a tabbed container: one child per page, only the current page
// displayed; the others are hidden and take no room.

#include "library/foundation/list.h"
#include "library/view/layout/view_layout_table.h"
#include "library/view/view_control_container.h"
#include "library/viewcontrols/view_tab_messages.h"

template <class P>
class LViewTabBodyContainerTemplate : public LViewControlContainerTemplate<P> {
public:
    using Base = LViewControlContainerTemplate<P>;
    using typename Base::Box;
    using typename Base::Container;
    using typename Base::Handle;
    using View = LViewTemplate<P>;

    LViewTabBodyContainerTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {}

    void ViewInit() override {
        Base::ViewInit();
        GenerateLayout();
    }

    // The first page with an id other than 0 becomes current.
    template <class T>
    T& AddBodyItem(int id) {
        // Set before GenerateLayout runs, so the page just added is displayed in the same pass.
        if (currentPage == 0) currentPage = id;
        T& page = this->template AddNewChildView<T>(id);
        GenerateLayout();
        Layout();
        return page;
    }

    void GenerateLayout() {
        table.StartTable(this);
        for (LListConstIterator<View> it(this->GetChildList()); it.IsValid(); it.Next()) {
            auto* row = table.AddRow();
            auto* cell = row->AddControl(it->GetId(), LGUILayoutAttributes(0, 0, 100, 100, 1, 1));
            // Which page is displayed is decided only here, from currentPage, so any change to
            // currentPage must be followed by GenerateLayout and Layout, or the old page stays
            // shown.
            cell->SetDisplay(*this, it->GetId() == currentPage);
        }
        table.EndTable(this);
    }

    // Lays out the table as it is; whoever changes the page regenerates it.
    void Layout() override { table.Layout(*this, this->GetRect()); }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgTabSelect: {
                const int id = message.IntGet();
                // Reselecting the current page, or naming an id with no child, returns 1 without
                // rebuilding, so the page on show stays as it is.
                if (id == currentPage || !this->DoesChildViewExist(id)) return 1;
                currentPage = id;
                GenerateLayout();
                Layout();
                return 1;
            }
            case kViewMsgTabGetPages: {
                // Returns 6 when the message carries no list. Entries are appended after whatever
                // the caller's list already holds, in child-list order, with const cast away so
                // callers get views they can message.
                auto* pages = message.DataSet<LRefList<View>>();
                if (pages == nullptr) return 6;
                for (LListConstIterator<View> it(this->GetChildList()); it.IsValid(); it.Next())
                    pages->AddBottom(new LListableRef<View>(const_cast<View*>(it.GetPtr())));
                return 1;
            }
            case kViewMsgTabGetCurrentPage: {
                auto* handle = message.DataSet<Handle>();
                // Returns 4 here rather than 6. The handle is left untouched when no child has the
                // current id, for example while currentPage is still 0.
                if (handle == nullptr) return 4;
                for (LListConstIterator<View> it(this->GetChildList()); it.IsValid(); it.Next()) {
                    if (it->GetId() == currentPage) *handle = it->GetViewHandle();
                }
                return 1;
            }
            default:
                return Base::MessageHandler(message);
        }
    }

    int GetCurrentPage() const { return currentPage; }

private:
    LViewLayoutTable<LViewControlContainerTemplate<P>> table;
    // 0 means no page is current yet.
    int currentPage = 0;
};
