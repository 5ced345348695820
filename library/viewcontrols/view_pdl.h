/*
 * A drop-down control that keeps its own item list, selected index and row height, and builds the
 * open box anew on each opening from a floating surface, a scroller child (101) and a list
 * grandchild (100). MouseDownHandle measures the rows, trims the box to the screen, places it
 * below or above the control and opens the surface. PopulateContentList then gives the list the
 * colours, font, full size, selection and items, and keeps the list's handle. On
 * kViewEvCommandFromFloating, ItemSelectedHandle reads the list's index through that handle before
 * closing the surface. The box counts as open while the surface has its scroller child.
 */
#pragma once
// The drop-down list: a framed box with the selected item's text and a
// small arrow. A press opens the list box below the control, or above it
// near the screen's bottom, in a floating window that takes the mouse; a
// choice there closes it and reports the control's command to the parent
// (also when the same item is chosen again). A press on a disabled control
// opens nothing but still reports the command. The items and the selection
// are set and read through view messages.

#include <cmath>
#include <cstring>

#include "library/foundation/list_iterators.h"
#include "library/foundation/rectangle.h"
#include "library/foundation/string_helpers.h"
#include "library/view/view_control.h"
#include "library/viewcontrols/view_pdl_list.h"
#include "library/viewcontrols/view_pdl_list_box_surface.h"
#include "library/viewcontrols/view_pdl_list_item.h"
#include "library/viewcontrols/view_pdl_scroller.h"

// Ids this control answers in MessageHandler; kViewMsgPDLSelectedIndex and
// kViewMsgPDLSetSelectedIndex, also handled here, are defined in view_pdl_list.h and shared with
// the list.
inline constexpr int kViewMsgPDLClear = 0x0600084D;
inline constexpr int kViewMsgPDLAddSeparator = 0x0600084E;
inline constexpr int kViewMsgPDLClose = 0x0600084F;
inline constexpr int kViewMsgPDLOpen = 0x06000859;
inline constexpr int kViewMsgPDLAddText = 0x0A000403;
inline constexpr int kViewMsgPDLCount = 0x0C000403;
inline constexpr int kViewMsgPDLInsertSeparatorAfter = 0x0E00084D;
inline constexpr int kViewMsgPDLSelectedUserData = 0x10000857;
inline constexpr int kViewMsgPDLUserDataAt = 0x10000858;
inline constexpr int kViewMsgPDLTextAt = 0x10000859;
inline constexpr int kViewMsgPDLAddTexts = 0x12000403;
inline constexpr int kViewMsgPDLSetOrAddItem = 0x12000856;
inline constexpr int kViewMsgPDLIsOpen = 0x1800085A;

template <class P>
class LViewPDLTemplate : public LViewControlTemplate<P, LViewTemplate<P>> {
public:
    using Base = LViewControlTemplate<P, LViewTemplate<P>>;
    using typename Base::Box;
    using typename Base::Container;
    using typename Base::Handle;
    using typename Base::HandleTable;
    using typename Base::LGuiColor;
    using typename Base::LPaintContext;
    using typename Base::Platform;
    using Items = LList<LViewPDLListItem>;
    using ListBox = LViewPDLListBoxSurfaceTemplate<P>;
    using Scroller = LViewPDLScrollerTemplate<P>;
    using List = LViewPDLList<P>;

    // The same values the scroller and the surface use as their own kListId and kScrollerId, which
    // their Layout looks up.
    static constexpr int kListId = 100;
    static constexpr int kScrollerId = 101;

    LViewPDLTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {}
    ~LViewPDLTemplate() override { items.Clear(); }

    void ViewDestroy() override {
        // Closing the box's window destroys its views.
        listBox.ViewFloatingDestroy();
        Base::ViewDestroy();
    }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            // Clear also puts the selection back on the first row, so the next item added becomes
            // the one shown.
            case kViewMsgPDLClear:
                items.Clear();
                selectedIndex = 0;
                this->InvalidateView();
                return 1;
            // A separator is an item with empty text, which is what IsSeparator tests.
            case kViewMsgPDLAddSeparator:
                items.AddBottom(new LViewPDLListItem(""));
                return 1;
            case kViewMsgPDLClose:
                // Destroying the floating surface also removes the scroller and list built in it.
                if (IsListBoxOpen()) listBox.ViewFloatingDestroy();
                return 1;
            case kViewMsgPDLOpen:
                // Goes through the press path with a position it ignores; unlike a press, it does
                // not check IsEnabled, and it does nothing when there are no items.
                if (!IsListBoxOpen()) MouseDownHandle(0, 0);
                return 1;
            case kViewMsgGetText:
                // With no item at the selection, the message is left as it came.
                if (const LViewPDLListItem* item = ItemAt(selectedIndex)) message.StringSet(item->GetText());
                return 1;
            case kViewMsgSetText:
                // Answers 0 and keeps the selection when no item's text matches.
                return SelectText(message.StringGet()) ? 1 : 0;
            case kViewMsgPDLAddText:
                items.AddBottom(new LViewPDLListItem(message.StringGet()));
                return 1;
            case kViewMsgPDLSelectedIndex:
                message.IntSet(selectedIndex);
                return 1;
            case kViewMsgPDLCount:
                message.IntSet(static_cast<int>(items.GetSize()));
                return 1;
            // Any int is taken without a range check; a negative index makes ItemAt return null,
            // so the box paints with no text. A repaint is asked for only when the index changes.
            case kViewMsgPDLSetSelectedIndex: {
                const int index = message.IntGet();
                if (index == selectedIndex) return 1;
                selectedIndex = index;
                this->InvalidateView();
                return 1;
            }
            case kViewMsgPDLInsertSeparatorAfter:
                // Answers 6 for a negative index or one past the last item. With three items,
                // index 2 adds a separator after the third; index 3 fails.
                return InsertSeparatorAfter(message.IntGet()) ? 1 : 6;
            case kViewMsgPDLSelectedUserData: {
                const LViewPDLListItem* item = ItemAt(selectedIndex);
                // Answers 5 when the selection has no item, for example after Clear.
                if (item == nullptr) return 5;
                message.DataSetDirect(item->GetUserData());
                return 1;
            }
            case kViewMsgPDLUserDataAt: {
                // Answers 5 when the second word is missing or names no item.
                const LViewPDLListItem* item = ItemAtWord(message);
                if (item == nullptr) return 5;
                message.DataSetDirect(item->GetUserData());
                return 1;
            }
            case kViewMsgPDLTextAt: {
                const LViewPDLListItem* item = ItemAtWord(message);
                if (item == nullptr) return 5;
                message.DataSetDirect(item->GetText());
                return 1;
            }
            case kViewMsgPDLAddTexts: {
                // The texts form an array ended by a null pointer: {"a", "", "b", nullptr} appends
                // "a", a separator and "b".
                const char* const* texts = message.DataGetDirect<const char* const>();
                if (texts == nullptr) return 0;
                for (; *texts != nullptr; ++texts) items.AddBottom(new LViewPDLListItem(*texts));
                return 1;
            }
            // Answers 4 when no item comes with the message.
            case kViewMsgPDLSetOrAddItem: {
                const LViewPDLListItem* item = message.DataGet<const LViewPDLListItem>();
                if (item == nullptr) return 4;
                ItemDataSetOrAdd(*item);
                return 1;
            }
            case kViewMsgPDLIsOpen:
                message.BoolSet(IsListBoxOpen());
                return 1;
            default:
                return Base::MessageHandler(message);
        }
    }

    int EventHandler(LViewEvent event) override {
        switch (event.IdGet()) {
            // A press on a disabled control opens nothing but still reports the command to the
            // parent.
            case kViewEvLButtonDown:
            case kViewEvDoubleClick:
                if (this->IsEnabled()) {
                    MouseDownHandle(event.PosXGet(), event.PosYGet());
                } else {
                    this->CommandSendToParent();
                }
                return 1;
            // The release is taken here so it goes no further to the base handler.
            case kViewEvLButtonUp:
                return 1;
            // The list's choice, passed up through the scroller, arrives as this event.
            case kViewEvCommandFromFloating:
                ItemSelectedHandle();
                return 1;
            default:
                return Base::EventHandler(event);
        }
    }

    // Matches text exactly, with strcmp, and updates only the first match. Items "A"(1) and "B"(2)
    // with {"B", 7} leave "B" with 7; {"C", 3} appends a copy. A separator is always appended,
    // because its empty text would match every existing separator.
    void ItemDataSetOrAdd(const LViewPDLListItem& item) {
        if (!item.IsSeparator()) {
            for (LListIterator<LViewPDLListItem> it(items); it.IsValid(); it.Next()) {
                if (std::strcmp(it->GetText(), item.GetText()) != 0) continue;
                it->SetUserData(item.GetUserData());
                return;
            }
        }
        items.AddBottom(new LViewPDLListItem(item));
    }

    // Position is unused: the box is always placed against the whole control.
    void MouseDownHandle(int, int) {
        if (items.IsEmpty()) return;
        // Taken from the font here, not only from the last paint: a box opened
        // before any paint, or with no item selected, still has its rows.
        UpdateItemHeight();
        const LRectangle monitor = Platform::GetMonitorRect(this->GetWindowPtr());
        const Box listSize = GetListBoxSize();
        const Box scrollerSize = GetScrollerRectSize(listSize, monitor);
        const Box rect = GetFloatingScrollerRect(scrollerSize, monitor);
        // If the surface can't be opened, nothing is built and listHandle keeps its old value.
        if (!listBox.ViewFloatingInit(this->GetViewHandle(), rect)) return;
        PopulateContentList(listSize, scrollerSize);
    }

    // If the list's handle no longer names a view, nothing changes and the box stays open.
    void ItemSelectedHandle() {
        auto* view = HandleTable::GetInstance().GetItemFromHandle(listHandle);
        if (LViewErrorTemplate<P>::IsViewError(view)) return;
        // The index must be read before the surface is destroyed, since that destroys the list
        // too.
        view->MessageSendGetInt(kViewMsgPDLSelectedIndex, selectedIndex);
        listBox.ViewFloatingDestroy();
        this->InvalidateView();
        // Reported even when the chosen index equals the old one.
        this->CommandSendToParent();
    }

    // Each row adds itemHeight; each separator adds 0.4 units plus twice 0.2 units. If those map
    // to 4 and 2 pixels and 1.4 units to 14, a row is 18 and a separator 8, so three items and one
    // separator give 62.
    Box GetListBoxSize() const {
        const float separator = static_cast<float>(this->MapCharacterUnitsToPixelsY(0.4f) +
                                                   2 * this->MapCharacterUnitsToPixelsY(0.2f));
        float height = 0;
        for (LListConstIterator<LViewPDLListItem> it(items); it.IsValid(); it.Next())
            height += it->IsSeparator() ? separator : itemHeight;
        // The box is as wide as the control.
        return Box(0, 0, this->GetRect().GetWidth(), height);
    }

    // Only the height is trimmed; a taller list then scrolls inside the shorter scroller.
    Box GetScrollerRectSize(const Box& listSize, const LRectangle& monitor) const {
        const bool large = monitor.GetWidth() > this->MapCharacterUnitsToPixelsX(60.0f) &&
                           monitor.GetHeight() > this->MapCharacterUnitsToPixelsY(30.0f);
        // A screen wider than 60 and taller than 30 character units allows 40% of its height, a
        // smaller one 90%. On a large 1000-pixel-tall screen, a 500-pixel list is cut to 400.
        const float limit = static_cast<float>(monitor.GetHeight()) * (large ? 0.4f : 0.9f);
        Box size = listSize;
        if (size.GetHeight() > limit) size.SetBottom(size.GetTop() + limit);
        return size;
    }

    // Relative to the control's screen rectangle: 1 pixel below the
    // control, or ending at its top when the box would pass the screen's
    // bottom.
    Box GetFloatingScrollerRect(const Box& scrollerSize, const LRectangle& monitor) {
        // Subtracting the parent's scroll offset turns the control's scrolled position into the
        // one shown on screen.
        const float dx = static_cast<float>(-this->GetParent().ScrollOffsetGetX());
        const float dy = static_cast<float>(-this->GetParent().ScrollOffsetGetY());
        Box rect = scrollerSize.GetOffset(dx, dy);
        const Box control = this->ScreenRectGet().GetOffset(dx, dy);
        // Strictly less: with the control's bottom at 700, a 200-pixel box and the screen bottom
        // at 900, 900 is not below 900, so the box opens above.
        if (control.GetBottom() + scrollerSize.GetHeight() < static_cast<float>(monitor.GetBottom())) {
            // The control's height plus one pixel puts the box's top 1 pixel below the control.
            rect.Offset(0, this->GetRect().GetHeight() + 1.0f);
        } else {
            rect.Offset(0, -scrollerSize.GetHeight());
        }
        return rect;
    }

    // Virtual, so a derived control can build other contents into the surface.
    virtual void PopulateContentList(const Box& listSize, const Box& scrollerSize) {
        auto& scroller = listBox.template AddNewChildView<Scroller>(kScrollerId);
        auto& list = scroller.template AddNewChildView<List>(kListId);
        // Kept for ItemSelectedHandle, which finds the list by this handle.
        listHandle = list.GetViewHandle();
        LGuiColor face = this->GetBackgroundColor();
        LGuiColor text = this->GetTextColor();
        list.MessageSendSetColor(kViewMsgSetBackgroundColor, face);
        list.MessageSendSetColor(kViewMsgSetTextColor, text);
        list.MessageSendSetData(kViewMsgSetFont, this->GetFont());
        // The list gets its full height first; the scroller's Layout reads it through
        // kViewMsgGetRect to size the list and decide whether it needs a bar.
        list.MessageSendSetData(kViewMsgSetRect, listSize);
        list.MessageSendSetInt(kViewMsgPDLSetSelectedIndex, selectedIndex);
        list.MessageSendSetData(kViewMsgPDLSetItems, items);
        scroller.MessageSendSetData(kViewMsgSetRect, scrollerSize);
    }

    void Paint(LPaintContext& context) override {
        const bool enabled = this->IsEnabled();
        const LGuiColor border = enabled ? this->GetBorderColor() : this->GetDisabledBorderColor();
        const Box& r = this->GetRect();
        Platform::FillBoxAliased(context, enabled ? this->GetBackgroundColor() : this->GetDisabledBackgroundColor(), r);
        context.DrawFrameInternal(typename Platform::SolidBrush(border), r);

        // The arrow takes a strip 3 character units wide at the right edge; its centre lies half
        // that strip from the right.
        const int arrow = this->MapCharacterUnitsToPixelsX(3.0f);
        const LPointTemplate<float> centre(r.GetRight() - static_cast<float>(arrow / 2),
                                           r.GetTop() + r.GetHeight() / 2);
        const typename Platform::SolidBrush main(enabled ? this->GetMainColor() : this->GetMainDisabledColor());
        // The arrow is as many pixel rows tall as 0.4 character units.
        PaintArrowSharp(context, main, centre, static_cast<unsigned long>(this->MapCharacterUnitsToPixelsY(0.4f)));

        // One-pixel divider between the text and the arrow strip.
        const int lineX = static_cast<int>(r.GetRight()) - arrow;
        Platform::FillRectAliased(context, border, lineX, static_cast<int>(r.GetTop()), 1,
                                  static_cast<int>(r.GetBottom()) - 1 - static_cast<int>(r.GetTop()));
        Platform::SetTextRenderingHint(context, true);

        const LViewPDLListItem* item = ItemAt(selectedIndex);
        if (item == nullptr) return;
        // The text starts 2 units in and ends half that inset (rounded down to whole pixels) short
        // of the arrow strip: an inset of 16 leaves 8 pixels.
        const float inset = static_cast<float>(this->MapCharacterUnitsToPixelsX(2.0f));
        const Box textBox(r.GetLeft() + inset, r.GetTop(),
                          r.GetRight() - static_cast<float>(arrow) - static_cast<float>(static_cast<int>(inset) / 2),
                          r.GetBottom());
        // Frame, arrow and divider are painted before this, so a control with no selected item
        // still shows them.
        PaintText(context, textBox);
        // Keeps itemHeight in step with the current font for the next opening.
        UpdateItemHeight();
    }

    virtual void PaintText(LPaintContext& context, const Box& box) {
        const LViewPDLListItem* item = ItemAt(selectedIndex);
        // A selected separator shows as an empty box.
        if (item == nullptr || item->IsSeparator()) return;
        context.SetFont(this->GetFont());
        context.SetTextColor(this->IsEnabled() ? this->GetTextColor() : this->GetTextDisabledColor());
        context.DrawTextGenericTypographic(item->GetText(), box, Platform::MakeTextFormat(0, 1, 0, 3, true));
    }

    // A triangle pointing down, its tip at the centre plus half its rows.
    void PaintArrowSharp(LPaintContext& context, const typename Platform::SolidBrush& brush,
                         const LPointTemplate<float>& centre, unsigned long rows) {
        // rows / 2 is integer division. With rows 4, y0 is ceil(centre.y + 2), and the loop fills
        // widths 1, 3, 5 and 7 on rows y0, y0-1, y0-2 and y0-3, so the tip is at the bottom.
        const int y0 = static_cast<int>(std::ceil(centre.y + static_cast<float>(rows / 2)));
        const int x0 = static_cast<int>(std::lround(centre.x));
        for (int i = 0; i < static_cast<int>(rows); ++i)
            Platform::FillRectAliased(context, brush.GetColor(), x0 - i, y0 - i, 2 * i + 1, 1);
    }

    // Open means the surface still has its scroller child, not merely that the surface exists.
    bool IsListBoxOpen() const { return listBox.DoesChildViewExist(kScrollerId); }
    ListBox& GetListBox() { return listBox; }
    const Items& GetItems() const { return items; }
    int GetSelectedIndex() const { return selectedIndex; }
    float GetItemHeight() const { return itemHeight; }

private:
    // The same sum the list uses for its own row height, so the box's computed size fits the rows
    // it paints.
    void UpdateItemHeight() {
        itemHeight = static_cast<float>(this->MapCharacterUnitsToPixelsY(0.4f) + this->MapCharacterUnitsToPixelsY(1.4f));
    }
    const LViewPDLListItem* ItemAt(int index) const {
        if (index < 0) return nullptr;
        return items.GetItemAtIndex(static_cast<unsigned long>(index));
    }
    // The index comes through the message's second word, a pointer to an int.
    const LViewPDLListItem* ItemAtWord(const LViewMessage& message) const {
        const int* index = message.Data2Get<const int>();
        return index != nullptr ? ItemAt(*index) : nullptr;
    }
    bool SelectText(const char* text) {
        // The index advances with the iterator, so it is the matched item's position; only the
        // first match is taken, and a repaint is asked for only when the selection changes.
        int index = 0;
        for (LListConstIterator<LViewPDLListItem> it(items); it.IsValid(); it.Next(), ++index) {
            if (tstricmp(it->GetText(), text) != 0) continue;
            if (index != selectedIndex) {
                selectedIndex = index;
                this->InvalidateView();
            }
            return true;
        }
        return false;
    }
    bool InsertSeparatorAfter(int index) {
        // Walks index steps from the first item and inserts after the item it lands on.
        if (index < 0) return false;
        LListIterator<LViewPDLListItem> at(items);
        for (int k = 0; k < index && at.IsValid(); ++k) at.Next();
        if (!at.IsValid()) return false;
        items.AddAfter(new LViewPDLListItem(""), at);
        return true;
    }

    Items items;
    // Not kept in range: it can be negative or past the last item, and ItemAt answers both without
    // an item.
    int selectedIndex = 0;
    float itemHeight = 0;
    ListBox listBox;
    // Set on each opening; it names a view only while the box is open.
    Handle listHandle;
};
