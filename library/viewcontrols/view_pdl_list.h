/*
 * Shows the rows of an open drop-down box and turns pointer input into a choice. It keeps a
 * pointer to the items given by kViewMsgPDLSetItems, a selected index and a hover index; the
 * drop-down sets the selection and items on opening and reads the selection back with
 * kViewMsgPDLSelectedIndex after the command. A press marks the list pressed and moves the hover,
 * moves keep the hover on the row under the pointer, and the release copies the hover into the
 * selection. Hit testing and painting both walk the items in order, adding rowHeight or
 * separatorHeight, so a row is hit where it is painted.
 */
#pragma once
// The rows of an open drop-down list box (child 100 of its scroller). It
// reads the drop-down's items through a pointer, highlights the row under
// the pointer and reports a release on an item as Command(100, 0). The
// release of the press that opened the box finds no press of its own here
// and chooses nothing.

#include "library/foundation/list_iterators.h"
#include "library/view/view_control.h"
#include "library/viewcontrols/view_pdl_list_item.h"

// The same ids are handled by the drop-down itself, so it can answer and forward them.
inline constexpr int kViewMsgPDLSelectedIndex = 0x0C000401;
inline constexpr int kViewMsgPDLSetSelectedIndex = 0x0E000409;
inline constexpr int kViewMsgPDLSetItems = 0x12000860;

template <class P>
class LViewPDLList : public LViewControlTemplate<P, LViewTemplate<P>> {
public:
    using Base = LViewControlTemplate<P, LViewTemplate<P>>;
    using typename Base::Box;
    using typename Base::Container;
    using typename Base::LGuiColor;
    using typename Base::LPaintContext;
    using typename Base::Platform;
    using Items = LList<LViewPDLListItem>;

    LViewPDLList(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {}

    void ViewInit() override {
        Base::ViewInit();
        highlightColour = LViewColorThemePDLHighlight();
        separatorColour = LViewColorThemePDLSeparator();
        // The paint sets these again; set here too, so a press before the
        // first paint hits the rows it will show.
        UpdateHeights();
    }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgGetText: {
                // Answers 5 before any items are set.
                if (items == nullptr) return 5;
                const LViewPDLListItem* item = ItemAt(selectedIndex);
                if (item != nullptr) message.StringSet(item->GetText());
                return 1;
            }
            case kViewMsgPDLSelectedIndex:
                message.IntSet(selectedIndex);
                return 1;
            case kViewMsgPDLSetSelectedIndex:
                // Moving the hover too highlights the current choice when the box opens.
                selectedIndex = message.IntGet();
                hoverIndex = selectedIndex;
                return 1;
            case kViewMsgPDLSetItems: {
                Items* record = message.DataGet<Items>();
                // Answers 4 when no list comes with the message.
                if (record == nullptr) return 4;
                items = record;
                return 1;
            }
            default:
                return Base::MessageHandler(message);
        }
    }

    int EventHandler(LViewEvent event) override {
        switch (event.IdGet()) {
            case kViewEvLButtonDown:
            case kViewEvDoubleClick:
                MouseDownHandle(event.PosXGet(), event.PosYGet());
                return 1;
            case kViewEvMouseMove:
                MouseMoveHandle(event.PosXGet(), event.PosYGet());
                return 1;
            case kViewEvLButtonUp:
                MouseUpHandle(event.PosXGet(), event.PosYGet());
                return 1;
            default:
                return Base::EventHandler(event);
        }
    }

    void MouseDownHandle(int, int y) {
        // Nothing is pressed while there are no rows to hit, so the release that follows chooses
        // nothing.
        if (!CanHitTest()) return;
        this->SetPressed(true);
        // y is turned from the parent's coordinates into a distance from the list's top.
        SetHover(GetItemIndexUnderPoint(static_cast<float>(y) - this->GetRect().GetTop()));
    }
    void MouseMoveHandle(int, int y) {
        if (!CanHitTest()) return;
        SetHover(GetItemIndexUnderPoint(static_cast<float>(y) - this->GetRect().GetTop()));
    }
    void MouseUpHandle(int, int) {
        // The press that opened the box was taken by the drop-down, so its release ends here.
        if (!this->IsPressed()) return;
        this->SetPressed(false);
        // The argument is ignored; SetSelectedIndex copies hoverIndex.
        SetSelectedIndex(hoverIndex);
        const LViewPDLListItem* item = ItemAt(selectedIndex);
        // A separator keeps the box open.
        if (item != nullptr && !item->IsSeparator()) this->CommandSendToParent();
    }

    // y from the list's top; below the last row, the last item.
    int GetItemIndexUnderPoint(float y) const {
        if (items == nullptr) return 0;
        // With rows of 18 and separators of 4, items A, separator, B end at 18, 22 and 40: y 18
        // gives 0 (the test is >=), y 20 gives the separator (1), y 30 gives 2, and y 50 the last
        // item, 2. A y above the top gives 0.
        float bottom = 0;
        int index = 0;
        for (LListConstIterator<LViewPDLListItem> it(*items); it.IsValid(); it.Next(), ++index) {
            bottom += it->IsSeparator() ? separatorHeight : rowHeight;
            if (bottom >= y) return index;
        }
        return index - 1;
    }

    bool SetSelectedIndex(int) {
        selectedIndex = hoverIndex;
        return true;
    }

    void Paint(LPaintContext& context) override {
        const Box& r = this->GetRect();
        Platform::FillBoxAliased(context, this->GetBackgroundColor(), r);
        UpdateHeights();
        // Heights are refreshed before the first row box is built from rowHeight.
        const float inset = static_cast<float>(this->MapCharacterUnitsToPixelsX(2.0f));
        // Text rows are inset 2 units on each side; the highlight below still spans the full
        // width.
        Box row(r.GetLeft() + inset, r.GetTop(), r.GetLeft() + inset + (r.GetWidth() - 2 * inset), r.GetTop() + rowHeight);
        PaintListItems(context, row);
    }

    virtual void PaintListItems(LPaintContext& context, Box& row) {
        if (items == nullptr) return;
        const Box& r = this->GetRect();
        context.SetFont(this->GetFont());
        context.SetTextColor(this->GetTextColor());
        // A separator's line is 1 unit in from each side and keeps the 0.2-unit gap above and
        // below within separatorHeight.
        const float edge = static_cast<float>(this->MapCharacterUnitsToPixelsX(1.0f));
        const float gap = static_cast<float>(this->MapCharacterUnitsToPixelsY(0.2f));
        int index = 0;
        for (LListConstIterator<LViewPDLListItem> it(*items); it.IsValid(); it.Next(), ++index) {
            if (it->IsSeparator()) {
                const Box line(r.GetLeft() + edge, row.GetTop() + gap, r.GetRight() - edge,
                               row.GetTop() + gap + (separatorHeight - 2 * gap));
                context.DrawRectangle(line, typename Platform::SolidBrush(separatorColour), 1.0f, nullptr);
                row.Offset(0, separatorHeight);
                continue;
            }
            // Separators are skipped before this test, so a hovered separator shows no highlight.
            if (index == hoverIndex)
                Platform::FillBoxAliased(context, highlightColour,
                                         Box(r.GetLeft(), row.GetTop(), r.GetRight(), row.GetTop() + rowHeight));
            context.DrawTextGenericTypographic(it->GetText(), row, this->GetTextFormat());
            row.Offset(0, rowHeight);
        }
    }

    int GetHoverIndex() const { return hoverIndex; }
    int GetSelectedIndex() const { return selectedIndex; }
    float GetRowHeight() const { return rowHeight; }
    float GetSeparatorHeight() const { return separatorHeight; }

private:
    // Also requires a positive row height, since GetItemIndexUnderPoint divides the list by the
    // row heights.
    bool CanHitTest() const { return items != nullptr && !items->IsEmpty() && rowHeight > 0; }
    void UpdateHeights() {
        separatorHeight = static_cast<float>(this->MapCharacterUnitsToPixelsY(0.4f));
        rowHeight = separatorHeight + static_cast<float>(this->MapCharacterUnitsToPixelsY(1.4f));
    }
    void SetHover(int index) {
        if (index == hoverIndex) return;
        // Repaints only when the hovered row changes.
        hoverIndex = index;
        this->InvalidateView();
    }
    const LViewPDLListItem* ItemAt(int index) const {
        if (items == nullptr || index < 0) return nullptr;
        return items->GetItemAtIndex(static_cast<unsigned long>(index));
    }

    Items* items = nullptr;
    float rowHeight = 1.0f;
    float separatorHeight = 0;
    int selectedIndex = 0;
    int hoverIndex = 0;
    LGuiColor highlightColour;
    LGuiColor separatorColour;
};
