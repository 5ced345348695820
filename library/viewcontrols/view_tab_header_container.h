/*
 * Lays the header items out in one row under a thin top space, with an elastic row below taking
 * the rest of the height. Which header is selected is held by each item's own flag, and Select is
 * the only place here that changes it after the first header: it sets the flag on the named item
 * and clears it on all others. Layout rebuilds the table on every pass before applying it. Paint
 * draws the background and then the band, whose top is taken from the last header's rectangle; the
 * children are painted afterwards.
 */
#pragma once
// The row of tab headers above a tabbed container's body. A band along its
// bottom, as high as the headers' lower edge, joins the selected header to
// the page under it. The first header added to an empty row is selected.

#include "library/view/layout/view_layout_table.h"
#include "library/view/view_control_container.h"
#include "library/viewcontrols/view_tab_header_item.h"
#include "library/viewcontrols/view_tab_messages.h"

template <class P>
class LViewTabHeaderContainerTemplate : public LViewControlContainerTemplate<P> {
public:
    using Base = LViewControlContainerTemplate<P>;
    using typename Base::Box;
    using typename Base::Container;
    using typename Base::LGuiColor;
    using typename Base::LPaintContext;
    using typename Base::Platform;
    using View = LViewTemplate<P>;

    LViewTabHeaderContainerTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {}

    void ViewInit() override {
        Base::ViewInit();
        backgroundColour = LViewColorThemeToolbarTab();
        bandColour = LViewColorThemeToolbarTabSelected();
        GenerateLayout();
    }

    void AddHeaderItem(int id, const char* title) {
        // Checked before the item is added, because afterwards the list is never empty.
        const bool first = this->GetChildList().IsEmpty();
        auto& item = this->template AddNewChildView<LViewTabHeaderItemTemplate<P>>(id);
        item.MessageSendSetString(kViewMsgSetText, title);
        // Only the first header is flagged here; any later header keeps whatever selected state
        // the item starts with until a kViewMsgTabSelect names it.
        if (first) item.MessageSendSetBool(kViewMsgTabSetSelected, true);
        GenerateLayout();
        Layout();
    }

    virtual void GenerateLayout() {
        table.StartTable(this);
        table.AddVSpaceRow(this->MapCharacterUnitsToPixelsY(0.15f));
        auto* row = table.AddRow();
        const int gap = this->MapCharacterUnitsToPixelsX(0.5f);
        // Every header gets the same attributes. The loop puts one gap before each header and none
        // after the last, so for three headers the row is gap, header, gap, header, gap, header.
        const LGUILayoutAttributes header(this->MapCharacterUnitsToPixelsX(12.0f), this->MapCharacterUnitsToPixelsY(2.0f),
                                          0, 0, 1, 1);
        for (LListConstIterator<View> it(this->GetChildList()); it.IsValid(); it.Next()) {
            row->AddHSpace(gap);
            row->AddControl(it->GetId(), header);
        }
        table.AddVSpaceRowElastic(0, 100);
        table.EndTable(this);
    }

    // Headers added since the last pass are placed too.
    void Layout() override {
        // The table is rebuilt on every layout pass. This costs one rebuild per pass but keeps the
        // row in step with the child list.
        GenerateLayout();
        table.Layout(*this, this->GetRect());
    }

    int MessageHandler(LViewMessage message) override {
        // Only kViewMsgTabSelect is handled here, and it always answers 1, even when Select
        // ignores an unknown id.
        if (message.IdGet() != kViewMsgTabSelect) return Base::MessageHandler(message);
        Select(message.IntGet());
        return 1;
    }

    void Paint(LPaintContext& context) override {
        const Box& r = this->GetRect();
        const int left = static_cast<int>(r.GetLeft());
        const int top = static_cast<int>(r.GetTop());
        const int width = static_cast<int>(r.GetWidth());
        const int bottom = static_cast<int>(r.GetBottom());
        Platform::FillRectAliased(context, backgroundColour, left, top, width, bottom - top);
        // The band is drawn only once at least one header exists. The header's rect is offset by
        // the container's top, and the band starts one pixel above it. For example, a top of 40
        // and a header bottom of 30 give y = 69, and the band runs from 69 to the bottom, with its
        // one-pixel border line at 69.
        if (const View* last = this->GetChildList().GetBottom()) {
            Box header;
            const_cast<View*>(last)->MessageSendGetData(kViewMsgGetRect, header);
            const int y = static_cast<int>(header.GetBottom() + r.GetTop()) - 1;
            Platform::FillRectAliased(context, bandColour, left, y, width, bottom - y);
            Platform::FillRectAliased(context, LGuiColor(LViewColorThemeToolbarTabBorder()), left, y, width, 1);
        }
        Base::Paint(context);
    }

    const LGuiColor& GetBackgroundColour() const { return backgroundColour; }
    const LGuiColor& GetBandColour() const { return bandColour; }

protected:
    // Protected so that a subclass overriding the virtual GenerateLayout can fill the same table.
    LViewLayoutTable<LViewControlContainerTemplate<P>> table;

private:
    // An id that names no header leaves every header as it is, as the body
    // keeps its page for such an id.
    void Select(int id) {
        if (!this->DoesChildViewExist(id)) return;
        bool selected = false;
        this->MessageChildGetBool(id, kViewMsgTabIsSelected, selected);
        // A header that is already selected leaves every flag unchanged, so no header is
        // repainted.
        if (selected) return;
        // Every header gets the message with true only for the matching id, so exactly one header
        // ends up selected.
        for (LListIterator<View> it(const_cast<LList<View>&>(this->GetChildList())); it.IsValid(); it.Next())
            it->MessageSendSetBool(kViewMsgTabSetSelected, it->GetId() == id);
    }

    LGuiColor backgroundColour;
    LGuiColor bandColour;
};
