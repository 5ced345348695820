#pragma once
// A control container with a row of tab headers (child 100, of the class H)
// above a body (child 101) that shows one page at a time. A header click
// selects the page with the same id and, like every command from the pages,
// goes on to the parent, so the window learns of each tab change.

#include "library/foundation/list.h"
#include "library/view/layout/view_layout_table.h"
#include "library/view/view_control_container.h"
#include "library/viewcontrols/view_tab_body_container.h"
#include "library/viewcontrols/view_tab_messages.h"

template <class P, class H>
class LViewTabbedContainerTemplate : public LViewControlContainerTemplate<P> {
public:
    using Base = LViewControlContainerTemplate<P>;
    using typename Base::Box;
    using typename Base::Container;
    using View = LViewTemplate<P>;
    using Body = LViewTabBodyContainerTemplate<P>;

    LViewTabbedContainerTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {}
    ~LViewTabbedContainerTemplate() override = default;

    void ViewInit() override {
        Base::ViewInit();
        header = &this->template AddNewChildView<H>(kViewTabHeaderId);
        body = &this->template AddNewChildView<Body>(kViewTabBodyId);
        GenerateLayout();
    }

    // Null before ViewInit, and then nothing is added.
    template <class T>
    T* AddTab(int id, const char* title) {
        if (header == nullptr || body == nullptr) return nullptr;
        header->AddHeaderItem(id, title);
        return &body->template AddBodyItem<T>(id);
    }

    void GenerateLayout() {
        table.StartTable(this);
        table.AddControl(kViewTabHeaderId,
                         LGUILayoutAttributes(0, this->MapCharacterUnitsToPixelsY(2.3f), 100, 0, 1, 1));
        table.AddVSpaceRow(0);
        table.AddControl(kViewTabBodyId, LGUILayoutAttributes(0, 0, 100, 100, 1, 0));
        table.EndTable(this);
    }

    void Layout() override { table.Layout(*this, this->GetRect()); }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgTabSelect:
                this->MessageChild(kViewTabHeaderId, message);
                this->MessageChild(kViewTabBodyId, message);
                return 1;
            case kViewMsgTabGetPages:
            case kViewMsgTabGetCurrentPage:
                return this->MessageChild(kViewTabBodyId, message);
            case kViewMsgTabGetBodyRect: {
                Box rect;
                this->MessageChildGetData(kViewTabBodyId, kViewMsgGetRect, rect);
                return message.DataSet(rect) == LViewMessage::kResultNew ? 1 : 6;
            }
            default:
                return Base::MessageHandler(message);
        }
    }

    // A command naming a page selects it; every command goes on.
    void Command(int id, long data) override {
        LRefList<View> pages;
        this->MessageSendGetData(kViewMsgTabGetPages, pages);
        for (LListConstIterator<LListableRef<View>> it(pages); it.IsValid(); it.Next()) {
            if (it.Get()->GetId() != id) continue;
            this->MessageChildSetInt(kViewTabHeaderId, kViewMsgTabSelect, id);
            this->MessageChildSetInt(kViewTabBodyId, kViewMsgTabSelect, id);
            break;
        }
        this->GetParent().Command(id, data);
    }

    H* GetHeader() const { return header; }
    Body* GetBody() const { return body; }

private:
    H* header = nullptr;
    Body* body = nullptr;
    LViewLayoutTable<LViewControlContainerTemplate<P>> table;
};
