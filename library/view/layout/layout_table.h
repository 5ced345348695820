/*
 * Builder calls collect cells into an open row that joins the rows list when it is ended; boxes
 * list their single row at once and keep it open. MeasureMinWidthResponsive closes any open row,
 * counts the grid, and records column and row edges as running pixel offsets together with running
 * weights. MeasureMinHeightForWidth then rebuilds the row edges for the column widths a given
 * width produces. Layout places each cell from those edges, stretched by the weights, so a table
 * must be measured before it is placed: a top-level table does that itself, a nested one relies on
 * its parent. The measured flag, the folded state and the edge vectors are shared by these steps
 * and replaced by each width measurement.
 */
#pragma once
// The layout table: rows of cells on a grid with column and row spans. It
// measures its minimum width at a responsive scale and its minimum height for
// a width, then places its cells, sharing surplus space among the elastic
// columns and rows by their weights. With folding on, at or below its
// threshold it stacks the same cells in one column instead. A table is a
// cell, so tables nest; boxes and swap cells (layout_hbox.h and its
// neighbours) are small variations. The builder operations at the end fill a
// table with controls, spacers, margins and the standard button row.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "library/view/layout/layout_cell.h"
#include "library/view/layout/layout_control.h"
#include "library/view/layout/layout_horizontal.h"
#include "library/view/layout/layout_spacer.h"
#include "library/view/view_ids.h"

// Declared ahead because those templates derive from or contain this table; their headers are
// included at the end, once the table is complete.
template <class H>
class LGUILayoutHBoxTemplate;
template <class H>
class LGUILayoutVBoxTemplate;
template <class H>
class LGUILayoutAutoHVBoxTemplate;
template <class H>
class LGUILayoutResponsiveSwapCellTemplate;

template <class H>
class LGUILayoutTableTemplate : public LGUILayoutCellTemplate<H> {
public:
    using Cell = LGUILayoutCellTemplate<H>;
    using Row = LGUILayoutHorizontalTemplate<H>;
    using Spacer = LGUILayoutSpacerTemplate<H>;
    using Control = LGUILayoutControlTemplate<H>;

    explicit LGUILayoutTableTemplate(H* host) : Cell(0, 0, 100, 100, kLayoutAlignCenterH, kLayoutAlignCenterV), host(host) {}

    // A deep copy that is not yet measured. An open row that is one of the
    // listed rows (boxes) stays open in the copy.
    LGUILayoutTableTemplate(const LGUILayoutTableTemplate& other)
        : Cell(other), host(other.host), folding(other.folding), foldThreshold(other.foldThreshold) {
        // Column records are copied one by one through their own assignment, which copies the four
        // flags and the threshold.
        columnAttributes.SetSize(other.columnAttributes.GetSize());
        for (uint64_t j = 0; j < other.columnAttributes.GetSize(); ++j) columnAttributes[j] = other.columnAttributes[j];
        LListAddIterator<Row> tail(rows);
        for (LListConstIterator<Row> it(other.rows); it.IsValid(); it.Next()) {
            Row* copy = it->Duplicate();
            tail.Add(copy);
            // An open row that is not listed has no copy, so the copy then starts with no open row
            // and without those cells; its grid vectors stay empty and measured false.
            if (it.GetPtr() == other.openRow) openRow = copy;
        }
    }

    // Only an unlisted open row is deleted here; listed rows are left to the rows list.
    ~LGUILayoutTableTemplate() override { DiscardOpenRow(); }

    // Building. StartTable also drops a row left open, so its cells never
    // come back into the new table.
    virtual void StartTable(H* newHost) {
        // Column records and the folding settings survive a restart; only rows, counts and the
        // measured flag are reset.
        host = newHost;
        DiscardOpenRow();
        rows.Clear();
        rowCount = 0;
        columnCount = 0;
        measured = false;
    }
    virtual void EndTable(H*) {
        if (openRow != nullptr) EndRow();
    }
    virtual void Clear() {
        // A listed open row is forgotten before the list is cleared; an unlisted one keeps its
        // cells and joins the list at the next EndRow.
        if (openRow != nullptr && IsListed(openRow)) openRow = nullptr;
        rows.Clear();
    }
    virtual void StartRow() {
        // Closes the previous row first, so a builder can start rows back to back without EndRow.
        if (openRow != nullptr) EndRow();
        openRow = new Row(host);
    }
    virtual void EndRow() {
        if (openRow == nullptr) return;
        rows.AddBottom(openRow);
        openRow = nullptr;
    }
    // GetCurrentRow opens a row when none is open; the row marks the cell not top level and turns
    // null into a zero spacer.
    virtual Cell* AddCell(Cell* cell) { return GetCurrentRow()->AddCell(cell); }

    Row* GetCurrentRow() {
        if (openRow == nullptr) StartRow();
        return openRow;
    }
    bool IsEmpty() const { return rows.IsEmpty(); }
    void SetFolding(double threshold) {
        folding = true;
        foldThreshold = threshold;
    }
    void ExpandColumnAttributes(int count) {
        // Grows the records only, never shrinks them; a count of zero or below is ignored. New
        // records start visible and not responsive.
        if (count > 0 && static_cast<uint64_t>(count) > columnAttributes.GetSize())
            columnAttributes.SetSize(static_cast<uint64_t>(count));
    }
    // Cells counted, not spans.
    int GetColumnCount() const {
        int most = 0;
        for (LListConstIterator<Row> it(rows); it.IsValid(); it.Next()) {
            const int count = static_cast<int>(it->GetCells().GetSize());
            if (count > most) most = count;
        }
        return most;
    }

    // Measuring and placing.
    void Measure() override { MeasureMinWidthResponsive(2.0); }

    void MeasureMinWidthResponsive(double scale) override {
        // EndRow is virtual: boxes make it a no-op, so their listed row stays open and is not
        // added twice.
        if (openRow != nullptr) EndRow();
        // Folded when the scale is at or below the threshold: with 0.6 it folds at 0.6 and 0.3,
        // not at 1.0. Without folding the flag stays false.
        if (folding) folded = !(scale > foldThreshold);
        for (LListIterator<Row> it(rows); it.IsValid(); it.Next()) it->MeasureMinWidthResponsive(scale);
        double b = ChildrenBreakpoint(scale);
        // b equal to the scale means no child breakpoint lies below it; an unfolded table then
        // offers its fold threshold, else the larger of the two. Scale 2.0 with no child below and
        // threshold 0.6 gives 0.6, so the fit next tries the folded form.
        if (folding && !folded) b = b == scale ? foldThreshold : Larger(b, foldThreshold);
        // The grid is counted before the column records are extended, so every column has a record
        // for the steps that follow.
        CountRowsAndColumns();
        ExpandColumnAttributes(columnCount);
        b = ApplyResponsiveColumns(scale, b);
        if (folded)
            MeasureFolded();
        else
            MeasureGrid();
        this->breakpoint = b;
        measured = true;
    }

    void MeasureMinHeightForWidth(int width) override {
        // A folded table keeps the heights summed by MeasureFolded; an unmeasured one has no edges
        // to work on.
        if (!measured || folded) return;
        const std::vector<int>& edges = StretchedColumns(width);
        // The row edges from MeasureGrid are rebuilt from zero, each cell measured at the width
        // its columns actually get.
        std::fill(rowEdges.begin(), rowEdges.end(), 0);
        ForEachCell([&](int i, int j, Cell& cell) {
            if (!cell.IsDisplay() || !IsColumnVisible(j) || !FitsGrid(i, j, cell)) return;
            const int cs = ColSpan(cell);
            const int rs = RowSpan(cell);
            // With stretched edges {0, 100, 250}, a cell starting in column 1 and spanning one is
            // measured at 150 pixels.
            cell.MeasureMinHeightForWidth(edges[j + cs] - edges[j]);
            // Grow pushes only the bottom edge of the cell's last row and all below it, so the row
            // reaches the cell's height without changing the rows above.
            Grow(rowEdges, i + rs, cell.GetAttributes().minHeight - (rowEdges[i + rs] - rowEdges[i]));
        });
        this->attributes.minHeight = rowEdges[rowCount];
    }

    void Layout(H& layoutHost, int x, int y, int width, int height) override {
        // A top-level table picks its scale from the width and fits itself first; a nested one
        // uses what its parent measured.
        if (this->topLevel) this->ResponsiveFitToWidth(this->GetDefaultResponsiveWidthScale(layoutHost, width), width);
        // A table laid out before it was measured has no grid to place on.
        if (!measured) return;
        if (folded)
            LayoutStacked(layoutHost, x, y, width);
        else
            LayoutGrid(layoutHost, x, y, width, height);
        // Applied after placing, so cells of hidden columns are placed and then hidden.
        ApplyColumnVisibility(layoutHost);
    }

    void SetVisible(H& showHost, bool show) override {
        ForEachCell([&](int, int j, Cell& cell) {
            if (!cell.IsDisplay()) return;
            // Cells of hidden columns are hidden even when the table is shown; cells not displayed
            // are left as they are.
            cell.SetVisible(showHost, IsColumnVisible(j) ? show : false);
        });
    }
    bool IsVisible(H& askHost) const override {
        for (LListConstIterator<Row> it(rows); it.IsValid(); it.Next()) {
            // Row::IsVisible is not const, hence the cast; the answer is true at the first row
            // with a visible cell.
            if (const_cast<Row*>(it.GetPtr())->IsVisible(askHost)) return true;
        }
        return false;
    }
    // Set by the grid layout for every cell it places, so after Layout they hold the size given to
    // the last cell placed; the stacked layout does not change them.
    int GetCurrentWidthPixels() const override { return currentWidth; }
    int GetCurrentHeightPixels() const override { return currentHeight; }

    Cell* ChildCellGetById(int id) override {
        Cell* found = nullptr;
        // Rows and cells in order, depth first: each cell is checked by its own id before its
        // children, and the first match ends the walk.
        ForEachCellUntil([&](Cell& cell) {
            found = cell.IdGet() == id ? &cell : cell.ChildCellGetById(id);
            return found != nullptr;
        });
        return found;
    }
    void ChildCellsGetById(int id, LVector<Cell*>& found) override {
        // Every cell is visited, displayed or not, so ids of hidden controls are collected too.
        ForEachCell([&](int, int, Cell& cell) { cell.ChildCellsGetById(id, found); });
    }
    void GetAllControlIDs(LVector<int>& ids) override {
        ForEachCell([&](int, int, Cell& cell) { cell.GetAllControlIDs(ids); });
    }
    Cell* Duplicate() const override { return new LGUILayoutTableTemplate(*this); }

    // Builders: controls go straight into the open row; spacers, tables and
    // boxes through AddCell; the row forms give the cell a row of its own.
    Cell* AddControl(int id, const LGUILayoutAttributes& attributes) {
        // StartRow is virtual, so in a box the control goes into the box's single listed row.
        if (openRow == nullptr) StartRow();
        return openRow->AddControl(id, attributes);
    }
    Cell* AddControl(int id, int width, int height) { return AddControl(id, Attributes(width, height, 0, 0, 1, 1)); }
    Cell* AddControl(int id, int width, int height, int elasticWidth, int elasticHeight, int hAlign, int vAlign) {
        return AddControl(id, Attributes(width, height, elasticWidth, elasticHeight, hAlign, vAlign));
    }
    Cell* AddControlElastic(int id, int width, int height, int elasticWidth, int elasticHeight) {
        return AddControl(id, Attributes(width, height, elasticWidth, elasticHeight, 1, 1));
    }
    Cell* AddControlAlign(int id, int width, int height, int hAlign, int vAlign) {
        return AddControl(id, Attributes(width, height, 0, 0, hAlign, vAlign));
    }
    Cell* AddRowControl(int id, const LGUILayoutAttributes& attributes) {
        // The control gets a row to itself, closing any row that was open.
        return AddInOwnRow(new Control(id, attributes));
    }
    Cell* AddRowControlElastic(int id, int width, int height, int elasticWidth, int elasticHeight) {
        return AddRowControl(id, Attributes(width, height, elasticWidth, elasticHeight, 1, 1));
    }

    // Unlike AddHSpace of a row, a table's horizontal spacers do not stretch in height;
    // AddHSpaceVElastic gives that weight explicitly.
    Cell* AddHSpace(int width) { return AddCell(new Spacer(width, 0, 0, 0)); }
    Cell* AddHSpaceElastic(int width, int elasticWidth) { return AddCell(new Spacer(width, 0, elasticWidth, 0)); }
    Cell* AddHSpaceVElastic(int width, int elasticHeight) { return AddCell(new Spacer(width, 0, 0, elasticHeight)); }
    Cell* AddHSpaceStandard() { return AddHSpace(HostSpacerWidth()); }
    Cell* AddHSpaceStandardElastic(int elasticWidth) { return AddHSpaceElastic(HostSpacerWidth(), elasticWidth); }
    // Spacer rows stretch in width, so they never keep a table from it.
    Cell* AddVSpaceRow(int height) { return AddInOwnRow(new Spacer(0, height, 100, 0)); }
    Cell* AddVSpaceRowElastic(int height, int elasticHeight) {
        return AddInOwnRow(new Spacer(0, height, 100, elasticHeight));
    }
    Cell* AddVSpaceRowStandard() { return AddVSpaceRow(HostSpacerHeight()); }

    LGUILayoutTableTemplate* AddSubTable() {
        // The new table shares this table's host and sits in the current row; the caller fills it
        // through the returned pointer.
        auto* table = new LGUILayoutTableTemplate(host);
        AddCell(table);
        return table;
    }
    LGUILayoutTableTemplate* AddSubTable(LGUILayoutTableTemplate* table) {
        AddCell(table);
        return table;
    }
    LGUILayoutHBoxTemplate<H>* AddHBox(H* boxHost) { return Added(new LGUILayoutHBoxTemplate<H>(boxHost)); }
    LGUILayoutVBoxTemplate<H>* AddVBox(H* boxHost) { return Added(new LGUILayoutVBoxTemplate<H>(boxHost)); }
    LGUILayoutAutoHVBoxTemplate<H>* AddAutoHVBox(H* boxHost, double threshold) {
        return Added(new LGUILayoutAutoHVBoxTemplate<H>(boxHost, threshold));
    }
    LGUILayoutAutoHVBoxTemplate<H>* AddAutoHVBoxPDL(H* boxHost, double threshold, int labelId,
                                                    const LGUILayoutAttributes& labelAttributes, int listId,
                                                    const LGUILayoutAttributes& listAttributes, bool hGap, bool vGap) {
        LGUILayoutAutoHVBoxTemplate<H>* box = AddAutoHVBox(boxHost, threshold);
        // The box is already in the current row; when boxHost is null, FillPDL deletes its two
        // cells and the box stays empty.
        box->FillPDL(labelId, labelAttributes, listId, listAttributes, hGap, vGap);
        return box;
    }
    LGUILayoutResponsiveSwapCellTemplate<H>* AddSwapCell(double threshold) {
        return Added(new LGUILayoutResponsiveSwapCellTemplate<H>(threshold));
    }
    // The row forms close any open row, add the cell alone in a new row and close that row too.
    LGUILayoutHBoxTemplate<H>* AddRowHBox(H* boxHost) { return AddInOwnRow(new LGUILayoutHBoxTemplate<H>(boxHost)); }
    LGUILayoutVBoxTemplate<H>* AddRowVBox(H* boxHost) { return AddInOwnRow(new LGUILayoutVBoxTemplate<H>(boxHost)); }
    LGUILayoutResponsiveSwapCellTemplate<H>* AddRowSwapCell(double threshold) {
        return AddInOwnRow(new LGUILayoutResponsiveSwapCellTemplate<H>(threshold));
    }
    LGUILayoutAutoHVBoxTemplate<H>* AddRowAutoHVBoxPDL(H* boxHost, double threshold, int labelId,
                                                       const LGUILayoutAttributes& labelAttributes, int listId,
                                                       const LGUILayoutAttributes& listAttributes, bool hGap,
                                                       bool vGap) {
        auto* box = AddInOwnRow(new LGUILayoutAutoHVBoxTemplate<H>(boxHost, threshold));
        box->FillPDL(labelId, labelAttributes, listId, listAttributes, hGap, vGap);
        return box;
    }

    // Rebuilds the table as a frame: a top spacer row, [left, inner table,
    // right], a bottom spacer row. Every surplus reaches the inner table,
    // which the caller fills and ends.
    LGUILayoutTableTemplate* ApplyMargins(H* marginHost, int left, int top, int right, int bottom) {
        // Starts over, discarding whatever the table held. With margins of 10 around an inner
        // minimum of 200 by 100, the columns measure 10, 200, 10 and the rows 10, 100, 10, for 220
        // by 120.
        StartTable(marginHost);
        AddVSpaceRow(top);
        StartRow();
        // The side spacers weigh 0 in width, which keeps columns 0 and 2 fixed whatever the top
        // and bottom spacer rows ask; in height they weigh 100.
        AddHSpaceVElastic(left, 100);
        LGUILayoutTableTemplate* inner = AddSubTable();
        inner->StartTable(marginHost);
        AddHSpaceVElastic(right, 100);
        EndRow();
        AddVSpaceRow(bottom);
        EndTable(marginHost);
        return inner;
    }
    // The host's standard margins; without a host they are 0.
    LGUILayoutTableTemplate* ApplyMargins(H* marginHost) {
        const int width = marginHost != nullptr ? marginHost->GetMarginWidthPixels() : 0;
        const int height = marginHost != nullptr ? marginHost->GetMarginHeightPixels() : 0;
        return ApplyMargins(marginHost, width, height, width, height);
    }

    // The standard button row, spanning the whole table: wide, [Help] gap
    // [extra] [Cancel] [OK] at least 60 characters wide inside the margins;
    // narrow (at scale 0.3 and below), the gap shrinks to one spacer.
    void AddOkCancelHelpSpecial(bool ok, bool cancel, bool help, int extraId, int okWidth, int cancelWidth,
                                int extraWidth) {
        // Without a host no button row is added.
        if (host == nullptr) return;
        const int standard = host->MapCharacterUnitsToPixelsX(12.0f);
        // A negative width asks for the standard 12 characters; an extra button exists only for an
        // id above 0.
        ButtonRow buttons{ok, cancel, help, extraId > 0, extraId,
                          okWidth < 0 ? standard : okWidth, cancelWidth < 0 ? standard : cancelWidth,
                          extraWidth < 0 ? standard : extraWidth, host->GetButtonHeightPixels(),
                          host->GetHelpButtonWidthPixels(), host->GetSpacerWidthPixels()};
        const int marginWidth = host->GetMarginWidthPixels();
        const int marginHeight = host->GetMarginHeightPixels();
        StartRow();
        LGUILayoutTableTemplate* block = AddSubTable();
        // Counted while the new row is still open and unlisted, so only rows already ended decide
        // the span.
        const int columns = GetColumnCount();
        block->GetAttributes().SetColSpan(columns > 1 ? columns : 1);
        LGUILayoutTableTemplate* inner = block->ApplyMargins(host, marginWidth, marginHeight, marginWidth, marginHeight);
        // The swap cell sits alone in the inner table's first row, inside the block's margins.
        LGUILayoutResponsiveSwapCellTemplate<H>* swap = inner->AddRowSwapCell(0.3);
        LGUILayoutHBoxTemplate<H>* wide = swap->AddWideHBox(host);
        if (wide != nullptr) {
            // The width the wide row aims at: with 8-pixel characters and 10-pixel margins, 480
            // minus 20 gives 460.
            const int rest = host->MapCharacterUnitsToPixelsX(60.0f) - 2 * marginWidth;
            FillWideButtonRow(*wide, buttons, rest);
        }
        LGUILayoutHBoxTemplate<H>* narrow = swap->AddNarrowHBox(host);
        if (narrow != nullptr) FillNarrowButtonRow(*narrow, buttons);
        block->EndTable(host);
        // Lists the row holding the block.
        EndRow();
    }
    void AddOkCancelHelp(int okWidth, int cancelWidth) {
        // Help, Cancel and OK with the given widths, a negative one meaning standard; no extra
        // button.
        AddOkCancelHelpSpecial(true, true, true, -1, okWidth, cancelWidth, -1);
    }

    H* GetHost() const { return host; }
    Row* GetOpenRow() const { return openRow; }
    LList<Row>& GetRows() { return rows; }
    const LList<Row>& GetRows() const { return rows; }
    int GetRowCount() const { return rowCount; }
    int GetColumnCountMeasured() const { return columnCount; }
    bool IsMeasured() const { return measured; }
    bool IsFolded() const { return folded; }
    bool IsFolding() const { return folding; }
    double GetFoldThreshold() const { return foldThreshold; }
    LVector<LGUILayoutTableColumnAttributes>& GetColumnAttributes() { return columnAttributes; }
    const std::vector<int>& GetColumnEdges() const { return columnEdges; }
    const std::vector<int>& GetRowEdges() const { return rowEdges; }

protected:
    // The single row of a box: listed at once and never closed.
    void OpenListedRow() {
        if (openRow != nullptr) return;
        openRow = new Row(host);
        rows.AddBottom(openRow);
    }
    bool IsListed(const Row* row) const {
        for (LListConstIterator<Row> it(rows); it.IsValid(); it.Next()) {
            if (it.GetPtr() == row) return true;
        }
        return false;
    }

    int HostSpacerWidth() const { return host != nullptr ? host->GetSpacerWidthPixels() : 0; }
    int HostSpacerHeight() const { return host != nullptr ? host->GetSpacerHeightPixels() : 0; }

    static LGUILayoutAttributes Attributes(int width, int height, int elasticWidth, int elasticHeight, int hAlign,
                                           int vAlign) {
        return LGUILayoutAttributes(width, height, elasticWidth, elasticHeight, hAlign, vAlign);
    }

    H* host;

private:
    // Marks a weight not yet set and an unbounded maximum; it equals kLayoutNoMaximum, so a cell
    // with no maximum makes its column or row unbounded.
    static constexpr int kNone = INT_MAX;

    struct ButtonRow {
        bool ok, cancel, help, extra;
        int extraId, okWidth, cancelWidth, extraWidth, height, helpWidth, spacerWidth;
    };

    // A row left open that is not in the list belongs to nobody else.
    void DiscardOpenRow() {
        if (openRow != nullptr && !IsListed(openRow)) delete openRow;
        // A listed row stays with the list; either way the table no longer has an open row.
        openRow = nullptr;
    }

    template <class C>
    C* Added(C* cell) {
        // Through the virtual AddCell, so in a box the cell lands in the single row; returns the
        // typed pointer.
        AddCell(cell);
        return cell;
    }
    template <class C>
    C* AddInOwnRow(C* cell) {
        // In a box StartRow reuses the listed row and EndRow does nothing, so the cell joins that
        // row instead of a new one.
        StartRow();
        openRow->AddCell(cell);
        EndRow();
        return cell;
    }

    // [extra] [Cancel] [OK], a standard spacer after each one but the last.
    // Answers the width they take.
    static int AddTrailingButtons(LGUILayoutTableTemplate& row, const ButtonRow& b) {
        int used = 0;
        if (b.extra) {
            row.AddControl(b.extraId, b.extraWidth, b.height);
            used += b.extraWidth;
            // A spacer goes between buttons only: extra and OK without Cancel give extra, spacer,
            // OK.
            if (b.cancel || b.ok) used += Spaced(row, b);
        }
        if (b.cancel) {
            row.AddControl(kViewCommandCancel, b.cancelWidth, b.height);
            used += b.cancelWidth;
            if (b.ok) used += Spaced(row, b);
        }
        if (b.ok) {
            row.AddControl(kViewCommandOk, b.okWidth, b.height);
            used += b.okWidth;
        }
        // With Cancel and OK 96 wide and a spacer of 8, this answers 200.
        return used;
    }
    static int Spaced(LGUILayoutTableTemplate& row, const ButtonRow& b) {
        row.AddHSpace(b.spacerWidth);
        return b.spacerWidth;
    }

    static void FillWideButtonRow(LGUILayoutTableTemplate& row, const ButtonRow& b, int rest) {
        if (b.help) {
            row.AddControl(kViewCommandHelp, b.helpWidth, b.height);
            rest -= b.helpWidth;
        }
        // The elastic gap takes the row's surplus, pushing the trailing buttons right; its minimum
        // is set once their width is known.
        Cell* gap = row.AddHSpaceElastic(0, 100);
        rest -= AddTrailingButtons(row, b);
        // Rest 460, Help 60 and trailing buttons of 200 leave a gap of 200, so the wide row is at
        // least 460 wide; a negative rest gives 0.
        gap->GetAttributes().SetMinWidth(rest > 0 ? rest : 0);
    }

    static void FillNarrowButtonRow(LGUILayoutTableTemplate& row, const ButtonRow& b) {
        // Help stays at the left of its cell; the gap is one standard spacer that still takes all
        // the surplus.
        if (b.help) row.AddControlAlign(kViewCommandHelp, b.helpWidth, b.height, kLayoutAlignLeft, kLayoutAlignCenterV);
        row.AddHSpaceElastic(b.spacerWidth, 100);
        AddTrailingButtons(row, b);
    }

    // A span of 0 or below counts as 1.
    static int ColSpan(const Cell& cell) { return cell.GetAttributes().colSpan > 1 ? cell.GetAttributes().colSpan : 1; }
    static int RowSpan(const Cell& cell) { return cell.GetAttributes().rowSpan > 1 ? cell.GetAttributes().rowSpan : 1; }
    static double Larger(double a, double b) { return a > b ? a : b; }
    static int Larger(int a, int b) { return a > b ? a : b; }
    static int Smaller(int a, int b) { return a < b ? a : b; }

    // A column without a record counts as visible.
    bool IsColumnVisible(int j) const {
        if (j < 0 || static_cast<uint64_t>(j) >= columnAttributes.GetSize()) return true;
        return columnAttributes[static_cast<uint64_t>(j)].visible;
    }
    // Cells added since the last measurement have no place on its grid yet.
    bool FitsGrid(int i, int j, const Cell& cell) const {
        return j + ColSpan(cell) <= columnCount && i + RowSpan(cell) <= rowCount;
    }

    // f(row index, start column, cell) for every cell, displayed or not.
    template <class F>
    void ForEachCell(F f) {
        // j advances by the span, so it is the cell's first column, not its index in the row.
        int i = 0;
        for (LListIterator<Row> row(rows); row.IsValid(); row.Next(), ++i) {
            int j = 0;
            for (LListIterator<Cell> it(row->GetCells()); it.IsValid(); it.Next()) {
                f(i, j, it.Get());
                j += ColSpan(it.Get());
            }
        }
    }
    template <class F>
    void ForEachCellUntil(F f) {
        for (LListIterator<Row> row(rows); row.IsValid(); row.Next()) {
            for (LListIterator<Cell> it(row->GetCells()); it.IsValid(); it.Next()) {
                // Stops at the first cell for which f answers true.
                if (f(it.Get())) return;
            }
        }
    }

    // The largest breakpoint of the cells below the scale, or the scale.
    double ChildrenBreakpoint(double scale) {
        double b = scale;
        ForEachCell([&](int, int, Cell& cell) {
            const double c = cell.GetBreakpoint();
            if (!(c < scale)) return;
            // b equal to the scale means none found yet: at scale 1.0, cells at 0.6, 0.3 and 2.0
            // give 0.6.
            b = b == scale ? c : Larger(b, c);
        });
        return b;
    }

    // An empty row adds a row of its own; a row span reaches further down.
    void CountRowsAndColumns() {
        rowCount = 0;
        columnCount = 0;
        int i = 0;
        for (LListIterator<Row> row(rows); row.IsValid(); row.Next(), ++i) {
            int spanSum = 0;
            int tallest = 0;
            for (LListIterator<Cell> it(row->GetCells()); it.IsValid(); it.Next()) {
                spanSum += ColSpan(it.Get());
                tallest = Larger(tallest, RowSpan(it.Get()));
            }
            columnCount = Larger(columnCount, spanSum);
            // A first row with a cell spanning 3 rows gives 3; a plain second row gives the larger
            // of 3 and 2, still 3.
            rowCount = tallest == 0 ? rowCount + 1 : Larger(rowCount, i + tallest);
        }
    }

    // A responsive column is hidden below its threshold. The largest threshold among those still
    // shown, less 0.0001, becomes the breakpoint when it is above the children's, so the next step
    // hides that column: threshold 1.0 at scale 2.0 gives 0.9999.
    double ApplyResponsiveColumns(double scale, double b) {
        double threshold = 0;
        for (int j = 0; j < columnCount; ++j) {
            LGUILayoutTableColumnAttributes& column = columnAttributes[static_cast<uint64_t>(j)];
            if (!column.responsive) continue;
            column.visible = !(scale < column.threshold);
            if (!(scale < column.threshold)) threshold = Larger(threshold, column.threshold);
        }
        if (threshold > 0 && (b == scale || threshold > b)) return threshold - 0.0001;
        return b;
    }

    void MeasureFolded() {
        // Drops the grid edges; the folded size is held in the attributes alone.
        ClearGrid();
        LGUILayoutAttributes& a = this->attributes;
        a.minWidth = 0;
        a.minHeight = 0;
        // Stacked, the table stretches in width but not in height; its maximum width is the widest
        // maximum among its cells.
        a.elasticWidth = 100;
        a.elasticHeight = 0;
        int widest = 0;
        ForEachCell([&](int, int j, Cell& cell) {
            if (!IsColumnVisible(j) || !cell.IsDisplay()) return;
            a.minWidth = Larger(a.minWidth, cell.GetAttributes().minWidth);
            a.minHeight += cell.GetAttributes().minHeight;
            widest = Larger(widest, cell.GetMaxWidth());
        });
        a.maxWidth = widest;
    }

    void ClearGrid() {
        columnEdges.clear();
        columnWeights.clear();
        stretchedColumnEdges.clear();
        rowEdges.clear();
        rowWeights.clear();
        stretchedRowEdges.clear();
    }

    void MeasureGrid() {
        // kNone until a displayed cell sets them; a row or column takes the smallest weight of its
        // cells, so one fixed cell keeps it fixed, and the largest maximum.
        std::vector<int> rowWeight(static_cast<size_t>(rowCount), kNone);
        std::vector<int> rowMaximum(static_cast<size_t>(rowCount), 0);
        std::vector<int> columnWeight(static_cast<size_t>(columnCount), kNone);
        std::vector<int> columnMaximum(static_cast<size_t>(columnCount), 0);
        ForEachCell([&](int i, int j, Cell& cell) {
            if (j >= columnCount) return;
            if (!IsColumnVisible(j)) {
                // A hidden column gets weight 0 and so no surplus.
                columnWeight[j] = 0;
                return;
            }
            if (!cell.IsDisplay()) return;
            rowWeight[i] = Smaller(rowWeight[i], cell.GetAttributes().elasticHeight);
            columnWeight[j] = Smaller(columnWeight[j], cell.GetAttributes().elasticWidth);
            rowMaximum[i] = Larger(rowMaximum[i], cell.GetMaxHeight());
            columnMaximum[j] = Larger(columnMaximum[j], cell.GetMaxWidth());
        });
        LGUILayoutAttributes& a = this->attributes;
        // The table's own weights and maxima are the sums over its rows and columns.
        SumWeights(rowWeight, rowMaximum, a.elasticHeight, a.maxHeight);
        SumWeights(columnWeight, columnMaximum, a.elasticWidth, a.maxWidth);
        // Edge k is the offset of column (row) k from the start; the last edge is the total
        // minimum size.
        columnEdges.assign(static_cast<size_t>(columnCount) + 1, 0);
        columnWeights.assign(static_cast<size_t>(columnCount) + 1, 0);
        stretchedColumnEdges.assign(static_cast<size_t>(columnCount) + 1, 0);
        rowEdges.assign(static_cast<size_t>(rowCount) + 1, 0);
        rowWeights.assign(static_cast<size_t>(rowCount) + 1, 0);
        stretchedRowEdges.assign(static_cast<size_t>(rowCount) + 1, 0);
        // Pass 0 sizes the columns and rows from cells spanning one; pass 1
        // lets a spanning cell widen only the last column (row) it covers.
        for (int pass = 0; pass < 2; ++pass) {
            // In pass 1, a cell over columns 0 and 1 with minimum 300 and edges {0, 100, 150}
            // grows the edge at 2 by 150, to {0, 100, 300}.
            ForEachCell([&](int i, int j, Cell& cell) {
                if (!IsColumnVisible(j) || !cell.IsDisplay() || !FitsGrid(i, j, cell)) return;
                const int cs = ColSpan(cell);
                const int rs = RowSpan(cell);
                if (cs == 1 || pass == 1)
                    Grow(columnEdges, j + cs, cell.GetAttributes().minWidth - (columnEdges[j + cs] - columnEdges[j]));
                if (rs == 1 || pass == 1)
                    Grow(rowEdges, i + rs, cell.GetAttributes().minHeight - (rowEdges[i + rs] - rowEdges[i]));
            });
        }
        // Running weights; a column or row without a weight adds 0.
        Accumulate(columnWeight, columnWeights);
        Accumulate(rowWeight, rowWeights);
        a.minWidth = columnEdges[columnCount];
        a.minHeight = rowEdges[rowCount];
    }

    // The weights that are set add up; so do their maxima, unbounded as soon
    // as one is (and where the sum would leave the int range).
    static void SumWeights(const std::vector<int>& weights, const std::vector<int>& maxima, int& weight, int& maximum) {
        int64_t weightSum = 0;
        int64_t maximumSum = 0;
        for (size_t k = 0; k < weights.size(); ++k) {
            if (weights[k] == kNone) continue;
            weightSum += weights[k];
            // Maxima 100 and kNone give kNone; sums past the int range are clamped to kNone below.
            maximumSum = maxima[k] == kNone || maximumSum == kNone ? kNone : maximumSum + maxima[k];
        }
        weight = static_cast<int>(weightSum > kNone ? kNone : weightSum);
        maximum = static_cast<int>(maximumSum > kNone ? kNone : maximumSum);
    }

    static void Accumulate(const std::vector<int>& weights, std::vector<int>& cumulative) {
        cumulative[0] = 0;
        for (size_t k = 0; k < weights.size(); ++k)
            cumulative[k + 1] = cumulative[k] + (weights[k] == kNone ? 0 : weights[k]);
    }

    static void Grow(std::vector<int>& edges, int from, int excess) {
        if (excess <= 0) return;
        // Every later edge moves by the same excess, so the columns (rows) after keep their sizes.
        for (size_t k = static_cast<size_t>(from); k < edges.size(); ++k) edges[k] += excess;
    }

    // Each edge moves by its share of the surplus from the cumulative weight,
    // so the shares add up to the surplus exactly.
    static const std::vector<int>& Stretched(const std::vector<int>& edges, const std::vector<int>& weights,
                                             std::vector<int>& stretched, int size, int minimum, int weight) {
        // At or below the minimum, or with no weight, the unstretched edges are used, so cells
        // keep their minimum sizes even where they overflow the area.
        if (!(size > minimum && weight > 0)) return edges;
        const int64_t surplus = static_cast<int64_t>(size) - minimum;
        for (size_t k = 0; k < edges.size(); ++k)
            stretched[k] = edges[k] + static_cast<int>(surplus * weights[k] / weight);
        return stretched;
    }
    const std::vector<int>& StretchedColumns(int width) {
        // The table's own minimum and weight equal the last edge and the last running weight
        // unless clamped, so the last edge gets the whole surplus.
        return Stretched(columnEdges, columnWeights, stretchedColumnEdges, width, this->attributes.minWidth,
                         this->attributes.elasticWidth);
    }
    // Uses the minimum height from the last height measurement.
    const std::vector<int>& StretchedRows(int height) {
        return Stretched(rowEdges, rowWeights, stretchedRowEdges, height, this->attributes.minHeight,
                         this->attributes.elasticHeight);
    }

    // Each cell at its own height from the top, as wide as the table up to
    // its maximum; the given height is not used.
    void LayoutStacked(H& layoutHost, int x, int y, int width) {
        int top = y;
        ForEachCell([&](int, int j, Cell& cell) {
            if (!IsColumnVisible(j) || !cell.IsDisplay()) return;
            int left = x;
            int cellWidth = width;
            // Narrowed to the cell's maximum and placed by its alignment; the height is always its
            // minimum.
            cell.PlaceHorizontally(left, cellWidth);
            cell.Layout(layoutHost, left, top, cellWidth, cell.GetAttributes().minHeight);
            top += cell.GetAttributes().minHeight;
        });
    }

    void LayoutGrid(H& layoutHost, int x, int y, int width, int height) {
        // Cells of hidden columns are still placed here and hidden afterwards by
        // ApplyColumnVisibility.
        const std::vector<int>& columns = StretchedColumns(width);
        const std::vector<int>& rowsAt = StretchedRows(height);
        ForEachCell([&](int i, int j, Cell& cell) {
            if (!cell.IsDisplay() || !FitsGrid(i, j, cell)) return;
            const int cs = ColSpan(cell);
            const int rs = RowSpan(cell);
            int left = x + columns[j];
            int top = y + rowsAt[i];
            int cellWidth = columns[j + cs] - columns[j];
            int cellHeight = rowsAt[i + rs] - rowsAt[i];
            // Within its span, the cell is cut to its maximum and aligned.
            cell.PlaceHorizontally(left, cellWidth);
            cell.PlaceVertically(top, cellHeight);
            currentWidth = cellWidth;
            currentHeight = cellHeight;
            cell.Layout(layoutHost, left, top, cellWidth, cellHeight);
        });
    }

    void ApplyColumnVisibility(H& layoutHost) {
        ForEachCell([&](int, int j, Cell& cell) {
            if (!cell.IsDisplay() || static_cast<uint64_t>(j) >= columnAttributes.GetSize()) return;
            LGUILayoutTableColumnAttributes& column = columnAttributes[static_cast<uint64_t>(j)];
            // Only responsive or changed columns touch their cells; the changed mark is cleared
            // once applied.
            if (!column.responsive && !column.changed) return;
            cell.SetVisible(layoutHost, column.visible);
            column.changed = false;
        });
    }

    // Either unlisted and owned by the table, or a box's row already listed.
    Row* openRow = nullptr;
    bool measured = false;
    int rowCount = 0;
    int columnCount = 0;
    // Minimum edges and running weights of the last grid measurement, count plus one entries each.
    std::vector<int> columnEdges;
    std::vector<int> columnWeights;
    // Buffers that Stretched fills and returns when there is surplus.
    std::vector<int> stretchedColumnEdges;
    std::vector<int> rowEdges;
    std::vector<int> rowWeights;
    std::vector<int> stretchedRowEdges;
    LList<Row> rows;
    int currentWidth = 0;
    int currentHeight = 0;
    LVector<LGUILayoutTableColumnAttributes> columnAttributes;
    bool folding = false;
    double foldThreshold = 2.0;
    bool folded = false;
};

#include "library/view/layout/layout_auto_hv_box.h"
#include "library/view/layout/layout_hbox.h"
#include "library/view/layout/layout_swap_cell.h"
#include "library/view/layout/layout_vertical.h"
