#pragma once
// LCocoaListViewManager: the rows and columns of a list view (a flat
// outline: every row is a top-level row). Columns are named two ways: the
// data column (the index of its definition, which the cell operations take)
// and the column position (its place as shown, hidden ones and the
// check-box column counted). Column widths persist in the user settings
// under "ColumnWidth<data column + 1>" of the creator's section; the
// check-box column is never saved. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mac/lists/list/cocoa_list_view_check_button.h"
#include "mac/lists/list/cocoa_list_view_host.h"
#include "mac/lists/list/cocoa_list_view_row_model.h"
#include "mac/lists/outline/cocoa_outline_view_manager.h"
#include "mac/shell/mac_window.h"

template <class T>
class LStringLongTemplate;
class LCocoaPullDownListImpl;

// A column definition; a list of them ends with a null name.
struct LVColDynamicGlobal {
    const char* szName;
    int32_t nMinChars;
    uint64_t nAlign;  // 0 left, 1 right, 2 centred
    bool bStretch;
};

// The owner's in-place edit callbacks (first column only).
class LListViewLabelEditHandler : public LOutlineViewLabelEditHandler {
public:
    // The answer is not used.
    virtual bool EvLabelEditBegin(int controlId) = 0;
    virtual void EvLabelEdited(int controlId, const char* text) = 0;
};

// The owner's order of two rows, given their texts in the sorted column
// (the cells' values are set on the sorter just before): negative, 0,
// positive for before, same, after, in ascending order.
class LListViewSorter {
public:
    virtual ~LListViewSorter() = default;
    virtual int Compare(LListViewSorter* self, const char* first, const char* second) = 0;
    void SetItemData1(uint64_t data) { itemData1 = data; }
    void SetItemData2(uint64_t data) { itemData2 = data; }

    uint64_t itemData1 = 0;
    uint64_t itemData2 = 0;
};

// The owner's callbacks of a drag of rows (points in window pixels).
class LListViewDragHandler {
public:
    virtual ~LListViewDragHandler() = default;
    virtual void EvDragDrop(int controlId, int row) = 0;
    virtual void EvDragStart(int controlId) = 0;
    virtual void EvDragEnd(int controlId, int x, int y) = 0;
    virtual void EvDragMove(int controlId, int x, int y) = 0;

    // Told when the drag ends; may be null.
    LDragSource* pSource = nullptr;

    // The one drag of list rows running in the application.
    static void* dragSession;
    static LListViewDragHandler* pCurrentHandler;
    static LCocoaListViewHost* draggedListview;
    static void DragSessionStarted(void* session, LListViewDragHandler* handler, LCocoaListViewHost* view);
    static void DragSessionFinished();
};

// The owner's callbacks of drop-down cells: the choices of a cell filled in
// as its menu opens, and the user's choice (the cell's text is left to the
// owner).
class LListViewDropDownHandler {
public:
    virtual ~LListViewDropDownHandler() = default;
    virtual void EvDropDownOpening(int controlId, int column, int row) = 0;
    virtual void EvDropDownSelected(int controlId, int row, int column, int index, const char* title) = 0;

    // The owner's; the list does not read it.
    void* pObject = nullptr;
};

// A column whose cells are drop-down cells; a list of them ends at the
// first negative column.
struct LVDropDownCol {
    int32_t nColumn;  // column position
    uint8_t flag;     // the owner's; the list does not read it
};

class LCocoaListViewManager : public LCocoaOutlineViewManager {
public:
    static constexpr const char* kCheckboxColumnID = "LV_CHECKBOX_COLUMN";
    static constexpr double kCheckboxColumnWidth = 20;
    // Stored widths beyond this are not believed.
    static constexpr double kMaxStoredWidth = 10000;

    // initWithListView:withColumns:usingSettings:llibWindow: (the view makes
    // its manager and takes it with setManager).
    LCocoaListViewManager(LCocoaListViewHost* listView, const LVColDynamicGlobal* columns, const char* section,
                          LMacWindow* window);
    ~LCocoaListViewManager() override;

    LCocoaListViewHost* listView() const { return _listView; }
    int columnCount() const { return int(arrColumnIDs.size()); }

    // Columns, widths and their persistence.
    void saveColumnWidths(const char* section) const;
    void loadColumnWidths(const char* section);
    void adjustColumns(const LVColDynamicGlobal* columns);
    void resizeColumns(int count, int columnToStretch, int minWidthPixels);
    void rearrangeColumns(int count, const int* columnOrder);
    void setHasCheckboxColumn(bool has);
    bool hasCheckboxColumn() const { return _hasCheckboxColumn; }
    // The data column of a cell; -1 for none or the check-box column.
    int dataColumnForView(const LCocoaOutlineViewCellView* view) const;
    int getColumnWidth(int column) const;
    void setColumnWidth(int width, int column);
    void showHideColumn(int column, bool hide);
    bool isColumnHidden(int column) const;
    void setColumnHeaderTitle(const char* title, int column);
    void showHeader(bool show);
    LListViewRect getHeaderItemRect() const;

    // Rows. Parent texts, child-row and expanded flags and alternate images
    // are accepted and ignored: a list is flat. Each returns the new row.
    std::shared_ptr<LCocoaListViewRowModel> createRow() const;
    LCocoaListViewRowModel* rowAtIndex(int row) const;
    int addRow(const char* text, const char* parent, bool canHaveChildRows, bool expanded);
    int addRow(const char* const* texts, unsigned count, const char* parent, bool canHaveChildRows, bool expanded);
    int addRow(const char* text, const char* parent, bool canHaveChildRows, bool expanded, int image,
               int alternateImage);
    int addRow(const char* const* texts, unsigned count, const char* parent, bool canHaveChildRows, bool expanded,
               int image, int alternateImage);
    int addRow(const char* text, const char* parentText, bool canHaveChildRows, bool expanded, int image,
               int alternateImage, uint64_t data);
    int addRow(const char* const* texts, unsigned count, const char* parentText, bool canHaveChildRows,
               bool expanded, int image, int alternateImage, uint64_t data);
    int addRowToParentWithIndex(const char* text, int parentRow, bool canHaveChildRows, bool expanded, int image,
                                int alternateImage, uint64_t data);
    int addRowToParentWithIndex(const char* const* texts, unsigned count, int parentRow, bool canHaveChildRows,
                                bool expanded, int image, int alternateImage, uint64_t data);
    // At the index, keeping the selected rows selected; appended (and its
    // row returned) when the index is not a row.
    int insertRow(const char* text, int index, bool canHaveChildRows, bool expanded, int image, int alternateImage,
                  uint64_t data);
    void setImageForRow(LCocoaOutlineViewRowModel* row, const std::string& columnID, int image, bool alternate);

    // Cells.
    void setItemText(const char* text, int row, int column);
    // At most 259 bytes of whole characters and a terminator into the
    // caller's 260 bytes; "" for no cell.
    char* getItemText(char* buffer, int row, int column) const;
    void getItemLongText(LStringLongTemplate<char>* text, int row, int column) const;
    void setItemImage(int image, int row, int column, bool alternate);
    int getItemImage(int row, int column, bool alternate) const;
    void setItemData(uint64_t data, int row, int column);
    uint64_t getItemData(int row, int column) const;

    // Editing and selection.
    LListViewLabelEditHandler* editHandler() const { return pEditHandler; }
    void setEditHandler(LListViewLabelEditHandler* handler) {
        pEditHandler = handler;
        LCocoaOutlineViewManager::setEditHandler(handler);
    }
    void handleBeginEditing(LCocoaOutlineViewTextField& field) override;
    void handleEndEditing(LCocoaOutlineViewTextField& field) override;
    void outlineViewSelectionDidChange() override;

    // The walk over the selected rows: the nodes in row order (null when no
    // row is selected); a row deleted during the walk leaves a null entry.
    using SelectedRows = std::vector<LTreeNode*>;
    std::shared_ptr<SelectedRows> createSelectedRowsArray();
    void endSelectedRowsIteration(const SelectedRows* rows);
    void deleteRowUsingIterator(const LMacWindow::LVIterator* iterator, SelectedRows* rows);

    void treeNodeRemoved(LTreeNode& parent, int index, LTreeNode& node) override;

    // The check-box column: a row's check state (its box and its row model
    // together), whether the row shows its box, and a click reported.
    void changeCheckState(int row, bool check);
    bool isRowChecked(int row) const;
    void showCheck(int row, bool show);
    void handleCheckboxClick();
    // The check box of the row's cell in the check-box column, bound to the
    // row; the other columns' cells are the outline's.
    LCocoaOutlineViewCellView& viewForTableColumn(const std::string& columnID, LTreeNode& item) override;
    LCocoaListViewCheckButton* checkButtonOfRow(int row) const;

    // Drop-down cells: the columns at the positions (the check-box column
    // counted) show their cells as pull-downs from the next reload on.
    void setDropDownColumns(const LVDropDownCol* columns);
    bool isDropDownColumn(const std::string& columnID) const { return dropDownColumns_.count(columnID) != 0; }
    LListViewDropDownHandler* dropDownColumnsHandler() const { return pDropDownHandler; }
    void setDropDownColumnsHandler(LListViewDropDownHandler* handler) { pDropDownHandler = handler; }
    // The pull-down whose menu is open; null for none.
    LCocoaPullDownListImpl* openedPDL() const { return _openedPDL; }
    // The pull-down of a drop-down cell, bound to the row (null when the
    // column is no drop-down column).
    LCocoaPullDownListImpl* dropDownOfCell(LTreeNode& item, const std::string& columnID);
    // The row and data column a pull-down is bound to; -1 for none.
    int rowForPullDown(const LCocoaPullDownListImpl* list) const;
    int dataColumnForPullDown(const LCocoaPullDownListImpl* list) const;
    // A choice in a drop-down cell, and its menu opening and closing.
    void handlePDLItemSelection(LCocoaPullDownListImpl* sender);
    void menuWillOpen(LCocoaPullDownListImpl* menuView);
    void menuDidClose(LCocoaPullDownListImpl* menuView);

    // Sorting: the descriptor of a column; the one a header click on it
    // starts with.
    LSortDescriptor sortDescriptorForColumn(const std::string& columnID, bool ascending) const;
    const LSortDescriptor* sortPrototype(const std::string& columnID) const;
    LListViewSorter* lvSorter() const { return pSorter; }
    void setLvSorter(LListViewSorter* sorter);
    void sortRowsUsingColumn(int column);
    void sortRowsUsingColumn(int column, bool ascending);
    int getSortColumn() const;
    bool isSortAscending() const;

    // Search: the first row at or after the start row that matches; -1 for
    // none.
    int findRowWithText(const char* text, int column, int startRow) const;
    // The columns end with a negative entry.
    int findRowWithText(const char* text, const int* columns, int startRow, bool partialMatch,
                        bool ignoreCase) const;
    int findRowWithTextPartialMatch(const char* text, int column, int startRow, bool ignoreCase) const;
    int findRowWithData(uint64_t data, int column, int startRow) const;
    void deleteRowWithText(const char* text);

    // Dragging rows: with a drag handler the handler hears of the drag.
    LListViewDragHandler* lvDragHandler() const { return pDragHandler; }
    void setLvDragHandler(LListViewDragHandler* handler) {
        pDragHandler = handler;
        updateRowDrags();
    }
    bool canDragRows() const override { return pDragHandler != nullptr || LCocoaOutlineViewManager::canDragRows(); }
    std::string rowPasteboardType() const override { return kListViewRowPasteboardType; }
    LCocoaOutlineViewRowModel* pasteboardWriterForItem(LTreeNode& item) override;
    void draggingSessionWillBegin(void* session, const std::vector<LTreeNode*>& items) override;
    // The pointer moved during the drag (root space, points).
    void draggingSessionMoved(void* session, double x, double y);
    void draggingSessionEnded(void* session, const LDraggingInfo& info) override;

protected:
    void sortTreeWith(const LSortDescriptor& descriptor) override;

private:
    bool isDataColumn(int column) const { return column >= 0 && column < columnCount(); }
    bool isImageIndex(int image) const { return image >= 0 && size_t(image) < arrImages.size(); }
    bool hasColumn(const std::string& columnID) const;
    // The stored width of a data column, when it is one to believe.
    double storedWidth(const char* section, int column, double fallback) const;
    int appendRow(std::shared_ptr<LCocoaListViewRowModel> row);
    std::shared_ptr<LCocoaListViewRowModel> rowWithTexts(const char* const* texts, unsigned count,
                                                         const uint64_t* data) const;
    LCocoaOutlineViewItemModel* cellAt(int row, int column) const;

    int compareWithSorter(const LCocoaOutlineViewItemModel* first, const LCocoaOutlineViewItemModel* second) const;
    int findRow(int startRow, const std::function<bool(const LCocoaListViewRowModel&)>& matches) const;

    LCocoaListViewHost* _listView;
    LListViewLabelEditHandler* pEditHandler = nullptr;
    LListViewSorter* pSorter = nullptr;
    LListViewDragHandler* pDragHandler = nullptr;
    std::map<std::string, LSortDescriptor> prototypes_;
    bool _hasCheckboxColumn = false;
    std::vector<std::weak_ptr<SelectedRows>> walks_;

    // One pull-down per drop-down column, bound to the row last asked for;
    // while its menu is open it keeps its row, whatever rows are drawn.
    struct DropDownCell {
        std::shared_ptr<LCocoaPullDownListImpl> list;
        LTreeNode* node = nullptr;
        bool menuOpen = false;
    };
    DropDownCell* dropDownCellOf(const LCocoaPullDownListImpl* list) const;
    LListViewDropDownHandler* pDropDownHandler = nullptr;
    LCocoaPullDownListImpl* _openedPDL = nullptr;
    std::set<std::string> dropDownColumns_;
    std::map<std::string, DropDownCell> dropDownCells_;
};
