#pragma once
// LCocoaListViewImpl: the list view: an outline view of flat rows and
// several columns (GtkTreeViewColumns) whose manager (LCocoaListViewManager)
// it keeps. A header click on a sortable column sorts by it (again: the
// other way) and shows the direction; the first column can be edited in
// place; the focus sends keyCmdTextFocusSet, a right click
// keyCmdCtrlRightClick when one is registered. Main thread only.

#include <map>
#include <memory>
#include <string>

#include "library/foundation/rectangle.h"
#include "mac/lists/list/cocoa_list_view_host.h"
#include "mac/lists/list/cocoa_list_view_manager.h"
#include "mac/lists/list/list_flags.h"
#include "mac/lists/outline/cocoa_outline_view_impl.h"
#include "platform/runloop/timer.h"
#include "platform/ui/geometry.h"

class LCocoaListViewImpl : public LCocoaOutlineViewImpl, public LCocoaListViewHost {
public:
    LCocoaListViewImpl(const LNativeRect& rect, LMacWindow* window);
    ~LCocoaListViewImpl() override;

    void setDefaultSettingsAndFlags(LListFlags flags);
    void setManager(std::shared_ptr<LCocoaListViewManager> manager);
    LCocoaListViewManager* manager() const { return manager_.get(); }
    // The text shown while the list has no rows (grey 205 in the dark
    // look, dark grey otherwise); empty shows none.
    const std::string& defaultText() const { return defaultText_; }
    void setDefaultText(const std::string& text);
    // An image over the rows at 60 % opacity, kept in the bottom-right
    // corner of the rows shown; null removes it.
    void setBackgroundImage(std::shared_ptr<NSImage> image);
    const std::shared_ptr<NSImage>& backgroundImage() const { return backgroundImage_; }
    void layoutBackgroundImage() override { LNativeView::setNeedsDisplay(true); }

    // In-place editing of one cell (column position); a column's cells
    // made editable or not.
    void editItem(int row, int column);
    void setColumnEditable(int column, bool editable);
    // The row in the display's pixels; the cell in points. Empty for a row
    // that is not one.
    LRectangle getRowBounds(int row);
    LRectangle getCellBounds(int row, int column);

    bool mouseDown(const LNativeEvent& event) override;
    bool rightMouseDown(const LNativeEvent& event) override;
    void textFieldReceivedFocus(LCocoaOutlineViewTextField& field) override;
    bool isListView() const override { return true; }

    // LCocoaListViewHost
    LCocoaOutlineViewHost& outlineHost() override { return *this; }
    void addListColumn(const LListViewColumn& column) override;
    std::vector<std::string> columnOrder() const override;
    double columnWidth(const std::string& columnID) const override;
    void setColumnWidth(const std::string& columnID, double width) override;
    bool isColumnHidden(const std::string& columnID) const override;
    void setColumnHidden(const std::string& columnID, bool hidden) override;
    void setColumnTitle(const std::string& columnID, const std::string& title) override;
    void moveColumn(int from, int to) override;
    void setHeaderVisible(bool visible) override;
    bool isHeaderVisible() const override;
    LListViewRect headerRect() const override;
    bool isInWindow() const override { return window() != nullptr; }
    double charWidthPoints() const override;
    double clipViewWidth() const override;
    double documentViewWidth() const override { return frame().size.width; }
    int rowAtScreenPoint(double x, double y, bool& above) const override;
    void setHeaderSorts(bool sorts) override;

    // zephon::ui::TreeViewOwner
    void OnHeaderClicked(int column) override;
    void OnFocusIn() override;
    // A press on a drop-down cell opens its menu at the cell.
    void OnTextPressed(void* node, int column) override;
    // A drag source hears of no motion from the toolkit: the pointer is
    // polled while rows are dragged.
    void OnDragBegin(void* context, const std::vector<void*>& nodes) override;
    void OnDragEnd(void* context) override;

protected:
    void enableDarkThemeForView(bool on) override;
    bool columnShowsCheckBoxes(const std::string& columnID) const override;
    void checkToggled(LTreeNode& node, const std::string& columnID) override;

private:
    LTreeNode* rowNode(int row);

    std::shared_ptr<LCocoaListViewManager> manager_;
    void showDefaultText();

    std::string defaultText_;
    std::shared_ptr<NSImage> backgroundImage_;
    std::map<std::string, bool> sortable_;
    zephon::runloop::Timer dragPoll_;
    zephon::ui::Point dragPointer_;
};
