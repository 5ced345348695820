/*
 * Paints the rows of a list it does not own and turns mouse clicks into selection changes on those
 * same row objects. The list view hands over the row list pointer, the column count and the font
 * by message. The row height is derived from the font plus padding, in ViewInit and again on the
 * padding message, and both painting and hit testing divide by it. Hover and press are row indexes
 * kept between mouse events, so a release counts as a click only on the row that was pressed.
 */
#pragma once
// The rows of a list view (child 10 of its scroller): paints them and takes
// the clicks that select them. It reads the list view's rows through a
// pointer the list view hands it; every click and double click is reported
// to the parent as a command.

#include <cstdint>

#include "library/foundation/list.h"
#include "library/foundation/rectangle.h"
#include "library/system/key.h"
#include "library/view/color_theme.h"
#include "library/view/view.h"
#include "library/view/view_control.h"
#include "library/viewcontrols/view_list_row.h"

inline constexpr int kViewMsgListSetColumnCount = 0x0E0007E9;
inline constexpr int kViewMsgListSetCellAlignment = 0x0E0007EB;
inline constexpr int kViewMsgListSetRows = 0x120007E9;
inline constexpr int kViewMsgGetContentHeight = 0x1C000101;
inline constexpr int kViewMsgListSetRowPadding = 0x220007E9;

template <class P>
class LViewListTableTemplate : public LViewTemplate<P> {
public:
    using View = LViewTemplate<P>;
    using typename View::Box;
    using typename View::Container;
    using typename View::LGuiColor;
    using typename View::LPaintContext;
    using typename View::Platform;
    using Font = typename Platform::Font;
    using TextFormat = typename Platform::TextFormat;
    using Rows = LList<LViewListRow>;

    LViewListTableTemplate(Container& parent, int id, const Box& rect)
        : View(parent, id, rect), font(Platform::ControlFont()) {}

    void ViewInit() override {
        // Colours follow the theme at init time: light defaults, replaced for the dark theme and
        // again for its midnight variant.
        hoverColour = LGuiColor(235, 235, 235);
        selectionColour = LGuiColor(52, 99, 194);
        if (Platform::DarkThemeIsEnabledGlobal()) {
            hoverColour = LGuiColor(64, 64, 64);
            selectionColour = LGuiColor(125, 125, 125);
            if (Platform::DarkThemeIsMidnightEnabled()) {
                hoverColour = LGuiColor(48, 49, 55);
                selectionColour = LGuiColor(65, 67, 76);
            }
        }
        // The font is resized to one character unit of height before the row height is derived
        // from it.
        Platform::FontSetPixels(font, this->MapCharacterUnitsToPixelsY(1.0f));
        RowAdjustHeightWithPadding(0.3f);
    }

    void RowAdjustHeightWithPadding(float padding) {
        // Padding goes above and below the text: a 16 px font with padding mapping to 4 px gives
        // 24 px rows.
        rowHeight = font.SizeGetPixels() + 2.0f * static_cast<float>(this->MapCharacterUnitsToPixelsY(padding));
    }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgListSetColumnCount: {
                const int count = message.IntGet();
                // Zero or negative counts become 0, so Paint draws no cells.
                columnCount = count > 0 ? static_cast<uint64_t>(count) : 0;
                return 1;
            }
            case kViewMsgListSetCellAlignment:
                cellAlignment = message.IntGet();
                return 1;
            case kViewMsgSetFont: {
                const Font* record = message.DataGet<const Font>();
                if (record == nullptr) return 6;
                // The font is copied, so the sender's record need not outlive the message.
                font = *record;
                return 1;
            }
            case kViewMsgListSetRows:
                // Only the pointer is kept; a null data pointer leaves the previous list in place.
                if (Rows* list = message.DataGet<Rows>()) rows = list;
                return 1;
            case kViewMsgGetContentHeight:
                // The scroller sizes this view from this reply; it is 0 while there is no list.
                message.ViewPosSet(rowHeight * static_cast<float>(RowCount()));
                return 1;
            case kViewMsgListSetRowPadding:
                // Changes the row height only; the scroller picks up the new content height on its
                // next layout.
                RowAdjustHeightWithPadding(message.FloatGet());
                return 1;
            default:
                return View::MessageHandler(message);
        }
    }

    int EventHandler(LViewEvent event) override {
        const float x = static_cast<float>(event.PosXGet());
        const float y = static_cast<float>(event.PosYGet());
        switch (event.IdGet()) {
            case kViewEvMouseMove:
                EventMouseMove(x, y);
                return 1;
            case kViewEvLButtonDown:
                EventMouseLeftButtonDown(x, y);
                return 1;
            case kViewEvLButtonUp:
                EventMouseLeftButtonUp(x, y);
                return 1;
            case kViewEvDoubleClick:
                EventMouseLeftButtonDblClick(x, y);
                return 1;
            default:
                return View::EventHandler(event);
        }
    }

    // Only the rows that meet the area being painted are drawn, so a long
    // list costs what its visible part costs.
    void Paint(LPaintContext& context) override {
        if (rows == nullptr) return;
        const Box& r = this->GetRect();
        TextFormat format = Platform::ControlTextFormat();
        Platform::TextFormatSetAlignmentX(format, cellAlignment);
        Platform::TextFormatSetAlignmentY(format, 1);
        Platform::TextFormatSetWrapping(format, 0);
        Platform::TextFormatSetTrimming(format, 3);
        context.SetFont(font);
        // A count of 1 stands in for zero columns to avoid dividing by zero; the cell loop then
        // draws nothing.
        const float columnWidth = r.GetWidth() / static_cast<float>(columnCount > 0 ? columnCount : 1);
        const float inset = static_cast<float>(this->MapCharacterUnitsToPixelsX(0.8f));
        const LGuiColor text = LViewColorThemeListText();
        const LGuiColor highlight = LViewColorThemeListTextHighlight();
        LRectangle region;
        Platform::GetPaintRegion(context, region);
        unsigned long index = 0;
        // Rows above the paint region are skipped by index: with region top 500, view top 100 and
        // 20 px rows, painting starts at row 20.
        if (rowHeight > 0 && static_cast<float>(region.top) > r.GetTop())
            index = static_cast<unsigned long>((static_cast<float>(region.top) - r.GetTop()) / rowHeight);
        LListIterator<LViewListRow> it(*rows);
        for (unsigned long k = 0; k < index && it.IsValid(); ++k) it.Next();
        for (; it.IsValid(); it.Next(), ++index) {
            const float y = r.GetTop() + static_cast<float>(index) * rowHeight;
            // Stops at the first row that starts at or below the region's bottom.
            if (y >= static_cast<float>(region.bottom)) break;
            const LViewListRow& row = it.Get();
            PaintRowState(context, row, index, y);
            context.SetTextColor(row.IsSelected() ? highlight : text);
            float x = r.GetLeft();
            for (uint64_t column = 0; column < columnCount; ++column, x += columnWidth) {
                const Box cell(x + inset, y, x + columnWidth - inset, y + rowHeight);
                context.DrawTextGenericTypographic(row.StringGet(column).text.c_str(), cell, format);
            }
        }
    }

    // Virtual, so derived tables can draw their own row backgrounds. Selection takes precedence
    // over hover, and the band starts one pixel below the row top.
    virtual void PaintRowState(LPaintContext& context, const LViewListRow& row, unsigned long rowIndex, float y) {
        const Box& r = this->GetRect();
        const Box band(r.GetLeft(), y + 1.0f, r.GetRight(), y + rowHeight);
        if (row.IsSelected())
            Platform::FillBoxAliased(context, selectionColour, band);
        else if (static_cast<long>(rowIndex) == hoverRow)
            Platform::FillBoxAliased(context, hoverColour, band);
    }

    virtual void EventMouseMove(float, float y) {
        const int row = RowAt(y);
        // Only the rows that lose and gain hover are repainted; moving within one row does
        // nothing.
        if (row == hoverRow) return;
        InvalidateRow(hoverRow);
        hoverRow = row;
        InvalidateRow(hoverRow);
    }

    virtual void EventMouseLeftButtonDown(float, float y) {
        // Kept so the release can tell whether it is on the same row.
        hoverRow = RowAt(y);
        pressedRow = hoverRow;
    }

    // Ctrl holds the Command bit here and Super the Control bit: either
    // toggles the row.
    virtual void EventMouseLeftButtonUp(float, float y) {
        hoverRow = RowAt(y);
        // The selection changes only when press and release land on the same row; the parent gets
        // the command either way.
        if (hoverRow == pressedRow) {
            if (IsKeyPressed(LKey(LKey::kControl)) || IsKeyPressed(LKey(LKey::kCommand)))
                RowToggleSelected(hoverRow);
            else if (IsKeyPressed(LKey(LKey::kShift)))
                RowSetSelectedRangeToIndex(hoverRow);
            else {
                // A plain click replaces the whole selection with this row.
                RowSetAllUnselected();
                RowSetSelected(hoverRow);
            }
            this->InvalidateView();
        }
        // Cleared so a release without a new press cannot match.
        pressedRow = -1;
        this->CommandSendToParent();
    }

    virtual void EventMouseLeftButtonDblClick(float, float y) {
        // Replaces the selection with the row under the pointer, without the press and release
        // check.
        RowSetAllUnselected();
        RowSetSelected(RowAt(y));
        this->CommandSendToParent();
    }

    // The anchor is the last selected row at or before the target, else the
    // first selected row after it, else row 0. Nothing is deselected.
    void RowSetSelectedRangeToIndex(int target) {
        if (rows == nullptr || target < 0) return;
        int before = -1;
        int after = -1;
        int index = 0;
        for (LListIterator<LViewListRow> it(*rows); it.IsValid(); it.Next(), ++index) {
            if (!it->IsSelected()) continue;
            if (index <= target)
                before = index;
            else if (after < 0)
                after = index;
        }
        // With rows 2 and 8 selected and target 5, rows 2 to 5 are selected. With only row 8
        // selected, rows 5 to 8. With none selected and target 3, rows 0 to 3.
        int from = 0;
        int to = target;
        if (before >= 0)
            from = before;
        else if (after >= 0) {
            from = target;
            to = after;
        }
        index = 0;
        // Walks from row 0, stops once past `to`, and selects rows from `from` on.
        for (LListIterator<LViewListRow> it(*rows); it.IsValid() && index <= to; it.Next(), ++index) {
            if (index >= from) it->SelectedSet(true, -1);
        }
    }

    void RowToggleSelected(int index) {
        if (LViewListRow* row = RowAtIndex(index)) row->SelectedSet(!row->IsSelected(), -1);
    }
    void RowSetSelected(int index) {
        if (LViewListRow* row = RowAtIndex(index)) row->SelectedSet(true, -1);
    }
    void RowSetAllUnselected() {
        if (rows == nullptr) return;
        for (LListIterator<LViewListRow> it(*rows); it.IsValid(); it.Next()) it->SelectedSet(false, -1);
    }

    float GetRowHeight() const { return rowHeight; }
    int GetHoverRow() const { return hoverRow; }
    int GetPressedRow() const { return pressedRow; }
    uint64_t GetColumnCount() const { return columnCount; }
    int GetCellAlignment() const { return cellAlignment; }
    const Font& GetFont() const { return font; }

private:
    // Truncates y divided by the row height: y 45 with 20 px rows is row 2. A zero row height maps
    // every y to 0.
    int RowAt(float y) const { return rowHeight != 0.0f ? static_cast<int>(y / rowHeight) : 0; }

    // Null when there is no list or the index is negative; larger indexes are left to
    // GetItemAtIndex.
    LViewListRow* RowAtIndex(int index) const {
        if (rows == nullptr || index < 0) return nullptr;
        return rows->GetItemAtIndex(static_cast<unsigned long>(index));
    }

    uint64_t RowCount() const { return rows != nullptr ? rows->GetSize() : 0; }

    // Invalidates only that row's band, using the same top Paint computes.
    void InvalidateRow(int index) {
        if (index < 0) return;
        const Box& r = this->GetRect();
        const float top = r.GetTop() + static_cast<float>(index) * rowHeight;
        this->InvalidateView(Box(r.GetLeft(), top, r.GetRight(), top + rowHeight));
    }

    // Borrowed from the list view and null until the rows message arrives; Paint and the selection
    // helpers check it.
    Rows* rows = nullptr;
    Font font;
    // 1 until ViewInit computes the real height, which keeps the divisions above away from zero.
    float rowHeight = 1.0f;
    uint64_t columnCount = 0;
    // -1 means no row.
    int hoverRow = -1;
    int pressedRow = -1;
    LGuiColor hoverColour = LGuiColor(235, 235, 235);
    LGuiColor selectionColour = LGuiColor(52, 99, 194);
    int cellAlignment = 0;
};
