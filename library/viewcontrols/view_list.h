/*
 * Builds the list from three views: this container owns the rows, a scroller child sits under the
 * title row, and a table inside the scroller paints and selects the rows. ViewInit must run first.
 * It gives the table the address of this object's row list and keeps the table's handle, which
 * MessageTable then uses to call the table's handler directly. Row edits arrive here as messages
 * and change the shared list in place; Refresh then asks the scroller to resize the table and
 * repaints. Title clicks are handled here once the children pass on an event, and sorting reorders
 * the same list the table reads.
 */
#pragma once
// The framework's custom-drawn list: a title row with one title per column
// and, under it, a scrolling table of rows with one text per column. A click
// on a title sorts the rows by that column, a second click on it reverses
// the order. The owner fills and reads the list only by messages; clicks in
// the table reach the parent as the list's command (data 0), scrolling as
// data 1 or 2.

#include <cstdint>

#include "library/foundation/array.h"
#include "library/foundation/list.h"
#include "library/foundation/string_short.h"
#include "library/view/view_control_container.h"
#include "library/viewcontrols/view_list_row.h"
#include "library/viewcontrols/view_list_scroller.h"
#include "library/viewcontrols/view_list_table.h"

inline constexpr int kViewMsgListClear = 0x060007E9;
inline constexpr int kViewMsgListDeleteSelected = 0x060007EB;
inline constexpr int kViewMsgListGetCellText = 0x080007E9;
inline constexpr int kViewMsgListGetRowCount = 0x0C0007E9;
inline constexpr int kViewMsgListGetFirstSelected = 0x0C0007EA;
inline constexpr int kViewMsgListGetColumnCount = 0x0C0007EB;
inline constexpr int kViewMsgListSetTitleAlignment = 0x0E0007EA;
inline constexpr int kViewMsgListDeleteRow = 0x0E0007EC;
inline constexpr int kViewMsgListGetRows = 0x100007E9;
inline constexpr int kViewMsgListGetUserData = 0x100007EA;
inline constexpr int kViewMsgListSetUserData = 0x120007EC;
inline constexpr int kViewMsgListSetCellText = 0x120007ED;
inline constexpr int kViewMsgListSetTitleBackground = 0x160007E9;
inline constexpr int kViewMsgListIsEmpty = 0x180007E9;
inline constexpr int kViewMsgListIsRowSelected = 0x180007EA;
inline constexpr int kViewMsgListSetRowSelected = 0x1A0007E9;
inline constexpr int kViewMsgListAddRow = 0x360007E9;
inline constexpr int kViewMsgListSetTitles = 0x360007EA;
inline constexpr int kViewMsgListAddRowWithData = 0x360007EB;

// What message 0x120007ED points to (through a pointer-sized value): the
// column and the new text of one cell.
struct LViewListCellTextRecord {
    // Index of the cell to change; an index at or past the row's cell count leaves the row
    // unchanged.
    uint64_t column = 0;
    // Copied into the cell; a null pointer stores an empty text.
    const char* text = nullptr;
};

template <class P>
class LViewListTemplate : public LViewControlContainerTemplate<P> {
public:
    using Base = LViewControlContainerTemplate<P>;
    using typename Base::Box;
    using typename Base::Container;
    using typename Base::Handle;
    using typename Base::HandleTable;
    using typename Base::LGuiColor;
    using typename Base::LPaintContext;
    using typename Base::Platform;
    using Font = typename Platform::Font;
    using TextFormat = typename Platform::TextFormat;
    using Text = LStringShortTemplate<char>;
    using Rows = LList<LViewListRow>;

    // Id under which ViewInit adds the scroller; Layout, Refresh and the forwarded alignment and
    // padding messages reach it by this id.
    static constexpr int kScrollerId = 1;

    // The title background starts as the list's own background colour and can be replaced by
    // message. The separator colour is chosen here from the global dark-theme setting, so a later
    // theme change does not alter it.
    LViewListTemplate(Container& parent, int id, const Box& rect)
        : Base(parent, id, rect),
          titleBackground(this->GetBackgroundColor()),
          columnLine(Platform::DarkThemeIsEnabledGlobal() ? LGuiColor(100, 100, 100) : LGuiColor(64, 64, 64)) {}

    void ViewInit() override {
        Base::ViewInit();
        auto& scroller = this->template AddNewChildView<LViewListScrollerTemplate<P>>(kScrollerId);
        scrollerHandle = scroller.GetViewHandle();
        const int table = LViewListScrollerTemplate<P>::kTableId;
        // The table gets the address of rows, not a copy, so it paints and selects this list's own
        // row objects.
        scroller.MessageChildSetData(table, kViewMsgListSetRows, rows);
        scroller.MessageChildSetData(table, kViewMsgSetFont, this->GetFont());
        // The table's handle is kept so MessageTable can call the table's handler without going
        // through the scroller; messages that go to the table therefore need ViewInit to have run.
        scroller.MessageChildGetData(table, kViewMsgGetHandle, tableHandle);
        // A list made with its rectangle shows its rows without a resize.
        Layout();
    }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgListClear:
                // An empty list returns early, so clearing it again does not repaint.
                if (rows.IsEmpty()) return 1;
                rows.Clear();
                this->InvalidateView();
                return 1;
            case kViewMsgListDeleteSelected:
                DeleteSelectedRows();
                return 1;
            case kViewMsgListGetCellText: {
                // Data2 points to two ints: the row index, then the column index.
                const int* pair = message.Data2Get<const int>();
                if (pair == nullptr || pair[1] < 0) return 0;
                const LViewListRow* row = RowAt(pair[0]);
                // The column is range-checked here because StringGet would answer an out-of-range
                // column with cell 0; a missing row or column returns 0 with no string set.
                if (row == nullptr || static_cast<uint64_t>(pair[1]) >= row->CellCountGet()) return 0;
                message.StringSet(row->StringGet(static_cast<uint64_t>(pair[1])).text.c_str());
                return 1;
            }
            case kViewMsgListGetRowCount:
                message.IntSet(static_cast<int>(rows.GetSize()));
                return 1;
            case kViewMsgListGetFirstSelected:
                // -1 when no row is selected.
                message.IntSet(FirstSelectedRow());
                return 1;
            case kViewMsgListGetColumnCount:
                message.IntSet(static_cast<int>(columnCount));
                return 1;
            case kViewMsgListSetTitleAlignment:
                // Only stored; Paint passes it to the title text format on the next paint.
                titleAlignment = message.IntGet();
                return 1;
            // These concern the table, which sits under the scroller, so the scroller passes them
            // on to its child.
            case kViewMsgListSetCellAlignment:
            case kViewMsgListSetRowPadding:
                this->MessageChild(kScrollerId, message);
                return 1;
            case kViewMsgListDeleteRow: {
                // The iterator is stepped index times; an index at or past the row count leaves it
                // invalid and nothing is deleted. Detach hands back the row, which AddRow
                // allocated with new, so it is deleted here.
                const int index = message.IntGet();
                if (index < 0) return 1;
                LListIterator<LViewListRow> it(rows);
                for (int k = 0; k < index && it.IsValid(); ++k) it.Next();
                if (it.IsValid()) delete rows.Detach(it);
                return 1;
            }
            case kViewMsgListGetRows:
                // LListCopy fills the list the message's data points to from rows; nothing is
                // written when that pointer is null.
                if (Rows* copy = message.DataSet<Rows>()) LListCopy(*copy, rows);
                return 1;
            case kViewMsgListGetUserData:
                // Row index comes from Int2; for a missing row the message's data is left as it
                // was.
                if (const LViewListRow* row = RowAt(message.Int2Get())) message.DataSetDirect(row->UserDataGet());
                return 1;
            case kViewMsgSetFont: {
                // The font goes only to the table; the title row keeps measuring and drawing with
                // this view's GetFont.
                const Font* record = message.DataGet<const Font>();
                if (record == nullptr) return 6;
                MessageTable(LViewMessage(kViewMsgSetFont, LViewPointerWord(record), sizeof(Font)));
                return 1;
            }
            case kViewMsgListSetUserData: {
                // The value is read from the message data and the row index from Int2; a missing
                // row is ignored, yet the message still returns 1.
                const int64_t* value = message.DataGetDirect<const int64_t>();
                if (value == nullptr) return 6;
                if (LViewListRow* row = RowAt(message.Int2Get())) row->UserDataSet(*value);
                return 1;
            }
            case kViewMsgListSetCellText: {
                // The message data holds a pointer-sized value that is itself the address of a
                // LViewListCellTextRecord, so both levels are checked for null.
                const void* const* address = message.DataGetDirect<const void* const>();
                if (address == nullptr || *address == nullptr) return 6;
                const auto* record = static_cast<const LViewListCellTextRecord*>(*address);
                if (LViewListRow* row = RowAt(message.Int2Get())) row->StringSet(record->column, record->text);
                // Refresh runs even when no row was found.
                Refresh();
                return 1;
            }
            case kViewMsgListSetTitleBackground:
                // ColorGet writes straight into titleBackground; no repaint is requested here.
                message.ColorGet(titleBackground);
                return 1;
            case kViewMsgListIsEmpty:
                message.BoolSet(rows.IsEmpty());
                return 1;
            case kViewMsgListIsRowSelected:
                // For a missing row no answer is set.
                if (const LViewListRow* row = RowAt(message.Int2Get())) message.BoolSet(row->IsSelected());
                return 1;
            case kViewMsgListSetRowSelected:
                // A selection made by message carries tag -1.
                if (LViewListRow* row = RowAt(message.Int2Get())) row->SelectedSet(message.BoolGet(), -1);
                Refresh();
                return 1;
            case kViewMsgListAddRow:
                // Rows added without data start with user data 0.
                return AddRow(message, 0);
            case kViewMsgListAddRowWithData: {
                // Data2 points to the user data; without it no row is added and 0 is returned.
                const int64_t* data = message.Data2Get<const int64_t>();
                if (data == nullptr) return 0;
                return AddRow(message, *data);
            }
            case kViewMsgListSetTitles: {
                // Fills titles from the null-terminated string list and returns how many strings
                // it read. That count becomes the column count AddRow requires of every new row:
                // after three titles, a row with two texts fails with 0. Rows already present keep
                // their cells.
                const int count = message.StringArrNullTermGet(titles);
                columnCount = static_cast<uint64_t>(count);
                // Sent straight to the table, so its paint loop draws the same number of columns
                // as the titles.
                MessageTable(LViewMessage(kViewMsgListSetColumnCount, count, 0));
                this->InvalidateView();
                return 1;
            }
            default:
                return Base::MessageHandler(message);
        }
    }

    // Title clicks, when no child took the event.
    int EventHandler(LViewEvent event) override {
        // Children come first: a nonzero answer from the base means the event was taken, and that
        // answer is returned unchanged.
        const int taken = Base::EventHandler(event);
        if (taken != 0) return taken;
        const float x = static_cast<float>(event.PosXGet());
        const float y = static_cast<float>(event.PosYGet());
        // While disabled, a left press only notifies the parent and no title click is tracked;
        // other events are refused with 0.
        if (!this->IsEnabled()) {
            if (event.IdGet() != kViewEvLButtonDown) return 0;
            this->CommandSendToParent();
            return 1;
        }
        switch (event.IdGet()) {
            case kViewEvLButtonDown:
                // A press in the title row records its column; a press elsewhere sets -1 so the
                // matching release does not sort.
                if (IsInTitleRow(y)) {
                    columnUnderMouse = ColumnAt(x);
                    pressedTitleColumn = columnUnderMouse;
                } else {
                    pressedTitleColumn = -1;
                }
                return 1;
            case kViewEvMouseMove:
                // Kept for GetColumnUnderMouse; nothing in this view reads it.
                columnUnderMouse = ColumnAt(x);
                return 1;
            case kViewEvLButtonUp:
                // Press and release must land in the same title column; releasing over another
                // column cancels the sort. With 4 columns over 400 px, a press at x 150 and a
                // release at x 180 both give column 1, so the rows are sorted by column 1.
                if (IsInTitleRow(y) && ColumnAt(x) == pressedTitleColumn) {
                    Sort(pressedTitleColumn);
                    this->InvalidateView();
                }
                return 1;
            default:
                return 0;
        }
    }

    // Every command of the children is the list's own, with their data.
    void Command(int, long data) override { this->CommandSendToParentWithData(data); }

    void Layout() override {
        const float title = TitleRowHeight();
        const Box& r = this->GetRect();
        // The scroller covers everything below the title row. A 400 by 300 list with a 20 px title
        // row passes 0, 20, 399 and 279.
        this->MoveControlPixels(kScrollerId, 0.0f, title, r.GetWidth() - 1.0f, r.GetHeight() - 1.0f - title);
    }

    // The same column again reverses the order; another column sorts
    // ascending. Equal texts keep their order.
    void Sort(int column) {
        if (column == sortColumn) {
            sortAscending = !sortAscending;
        } else {
            sortColumn = column;
            sortAscending = true;
        }
        // IsRowBefore is the comparison. The table sees the new order on its next paint, because
        // it holds a pointer to this same list.
        rows.Sort(*this, &LViewListTemplate::IsRowBefore);
    }

    void Paint(LPaintContext& context) override {
        const Box& r = this->GetRect();
        const int left = static_cast<int>(r.GetLeft());
        const int top = static_cast<int>(r.GetTop());
        const int width = static_cast<int>(r.GetWidth());
        const int height = static_cast<int>(r.GetHeight());
        const bool enabled = this->IsEnabled();
        Platform::FillRectAliased(context, enabled ? this->GetBackgroundColor() : this->GetDisabledBackgroundColor(),
                                  left, top, width, height);
        // With no columns set, the background fill is all that is drawn, not even the children.
        if (columnCount == 0) return;
        const LGuiColor border = enabled ? this->GetBorderColor() : this->GetDisabledBorderColor();
        const float title = TitleRowHeight();
        const float inset = static_cast<float>(this->MapCharacterUnitsToPixelsX(0.8f));
        const float arrow = static_cast<float>(this->MapCharacterUnitsToPixelsX(2.0f));
        // Columns share the width equally: 400 px over 4 columns gives 100 px each. This is the
        // same split ColumnAt uses to map clicks.
        const float columnWidth = r.GetWidth() / static_cast<float>(columnCount);
        Platform::FillRectAliased(context, titleBackground, left, top, width, static_cast<int>(title));
        // Children paint after the title background and before the titles, separators and frame,
        // so those end up on top.
        Base::Paint(context);

        TextFormat format = Platform::ControlTextFormat();
        Platform::TextFormatSetAlignmentX(format, titleAlignment);
        Platform::TextFormatSetAlignmentY(format, 1);
        Platform::TextFormatSetTrimming(format, 3);
        context.SetFont(this->GetFont());
        context.SetTextColor(Platform::DarkThemeIsEnabledGlobal() ? LGuiColor(255, 255, 255) : LGuiColor(0, 0, 0));
        float x = r.GetLeft();
        for (uint64_t column = 0; column < columnCount; ++column, x += columnWidth) {
            // The text sits between insets on both sides. The sort column also gives up the arrow
            // width at its right end for the triangle: with inset 8 and arrow 16, a 100 px column
            // leaves 100 - 16 - 16 = 68 px of text.
            float textWidth = columnWidth - 2.0f * inset;
            if (static_cast<int>(column) == sortColumn) {
                textWidth -= arrow;
                PaintSortTriangle(context, x + inset + textWidth, r.GetTop() + title / 2.0f, arrow, title);
            }
            const Box box(x + inset, r.GetTop(), x + inset + textWidth, r.GetTop() + title);
            context.DrawTextGenericTypographic(titles[column].c_str(), box, format);
            // A one-pixel separator at each column's left edge except the first, drawn over the
            // full height so it runs through the rows as well.
            if (column > 0) Platform::FillRectAliased(context, columnLine, static_cast<int>(x), top, 1, height);
        }
        // A line along the bottom of the title row, then the outer frame.
        Platform::FillRectAliased(context, border, left, top + static_cast<int>(title) - 1, width, 1);
        context.DrawFrameInternal(typename Platform::SolidBrush(border), r);
    }

    float TitleRowHeight() const {
        // Font pixel size plus 0.7 character units. Layout, Paint and title hit testing all call
        // this, so they agree on the title row's extent.
        return this->GetFont().SizeGetPixels() + static_cast<float>(this->MapCharacterUnitsToPixelsY(0.7f));
    }

    // -1 until a title has been clicked.
    int GetSortColumn() const { return sortColumn; }
    bool IsSortAscending() const { return sortAscending; }
    int GetPressedTitleColumn() const { return pressedTitleColumn; }
    int GetColumnUnderMouse() const { return columnUnderMouse; }
    int GetTitleAlignment() const { return titleAlignment; }
    const LGuiColor& GetTitleBackground() const { return titleBackground; }
    const LGuiColor& GetColumnLineColor() const { return columnLine; }
    Handle GetScrollerHandle() const { return scrollerHandle; }
    Handle GetTableHandle() const { return tableHandle; }
    const Rows& GetRows() const { return rows; }

private:
    // Asked with the later row first: whether it must come before the earlier.
    bool IsRowBefore(const LViewListRow& later, const LViewListRow& earlier) {
        // Called only during Sort, after sortColumn has been set to the clicked column. A row with
        // fewer cells compares its first cell, through StringGet.
        const auto column = static_cast<uint64_t>(sortColumn);
        // The comparison ignores case. Ascending, "apple" comes before "Banana" because the order
        // is negative; descending flips the test.
        const int order = later.StringGet(column).text.CompareToCaseInsensitive(earlier.StringGet(column).text);
        return sortAscending ? order < 0 : order > 0;
    }

    // Points down while ascending, up while descending.
    void PaintSortTriangle(LPaintContext& context, float start, float middle, float arrow, float title) {
        // The tip lies a quarter of the title height below or above the middle line, and the base
        // spans the arrow width along that line.
        const float tip = sortAscending ? middle + title / 4.0f : middle - title / 4.0f;
        Platform::FillTriangleAliased(context, this->GetTextColor(), static_cast<int>(start), static_cast<int>(middle),
                                      static_cast<int>(start + arrow / 2.0f), static_cast<int>(tip),
                                      static_cast<int>(start + arrow), static_cast<int>(middle));
    }

    // True for y above 0, up to and including the title height.
    bool IsInTitleRow(float y) const { return y > 0 && y <= TitleRowHeight(); }

    int ColumnAt(float x) const {
        // With no columns, every x maps to column 0.
        if (columnCount == 0) return 0;
        const float width = this->GetRect().GetWidth() / static_cast<float>(columnCount);
        // Truncates x divided by the column width: x 250 over 100 px columns gives column 2. A
        // zero-width list yields 0.
        return width != 0.0f ? static_cast<int>(x / width) : 0;
    }

    LViewListRow* RowAt(int index) const {
        // A negative index gives null; other indexes go to GetItemAtIndex, and every caller here
        // checks the result for null.
        if (index < 0) return nullptr;
        return rows.GetItemAtIndex(static_cast<unsigned long>(index));
    }

    int FirstSelectedRow() const {
        int index = 0;
        // The position is counted during the walk, so the result is the display index of the first
        // selected row.
        for (LListConstIterator<LViewListRow> it(rows); it.IsValid(); it.Next(), ++index) {
            if (it->IsSelected()) return index;
        }
        return -1;
    }

    void DeleteSelectedRows() {
        LListIterator<LViewListRow> it(rows);
        // Next is called only for kept rows; after a Detach the same iterator is tested again at
        // once.
        while (it.IsValid()) {
            if (it->IsSelected())
                delete rows.Detach(it);
            else
                it.Next();
        }
    }

    int AddRow(LViewMessage& message, int64_t data) {
        LArray<Text> texts;
        // A row needs exactly columnCount texts. Before any titles are set, columnCount is 0, so
        // only an empty text list is accepted.
        const int count = message.StringArrNullTermGet(texts);
        if (static_cast<uint64_t>(count) != columnCount) return 0;
        // The list takes the row; DeleteRow and DeleteSelected delete the rows they remove.
        rows.AddBottom(new LViewListRow(columnCount, texts, data));
        Refresh();
        return 1;
    }

    // The scroller lays the table out for the rows as they are now.
    void Refresh() {
        // Needed after row changes: the table's height comes from its row count, and the scrollbar
        // range comes from that height.
        this->MessageChildSet(kScrollerId, kViewMsgListLayout);
        this->InvalidateView();
    }

    int MessageTable(LViewMessage message) {
        // Calls the table's handler directly through the global handle table, with the handle
        // saved in ViewInit.
        return HandleTable::GetInstance().GetItemFromHandle(tableHandle)->MessageHandler(message);
    }

    // One text per column, by column index; set only by the titles message.
    LArray<Text> titles;
    // Owns the rows; the table holds a pointer to this list.
    Rows rows;
    uint64_t columnCount = 0;
    // -1 until the pointer has moved over the list.
    int columnUnderMouse = -1;
    // -1 when no title press is pending.
    int pressedTitleColumn = -1;
    Handle scrollerHandle;
    Handle tableHandle;
    // -1 means not sorted yet, and no arrow is drawn.
    int sortColumn = -1;
    bool sortAscending = true;
    int titleAlignment = 1;
    LGuiColor titleBackground;
    LGuiColor columnLine;
};
