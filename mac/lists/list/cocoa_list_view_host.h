#pragma once
// LCocoaListViewHost: what a list view's manager asks of its view beyond
// what it asks of any outline view (outlineHost): its columns (in display order, hidden ones included),
// their widths, titles, visibility and places, its header and the room it
// has. The list view (LCocoaListViewImpl) is one; tests give the manager one
// of their own. Widths are in points; a column's width stays within its
// minimum and maximum.

#include <string>
#include <vector>

#include "mac/lists/outline/cocoa_outline_view_host.h"

// How a column may change its width: by the user, with the view.
enum LListColumnResizing : int {
    kListColumnNoResizing = 0,
    kListColumnAutoresizing = 1,
    kListColumnUserResizing = 2,
};

// A column as it is added to the view.
struct LListViewColumn {
    std::string identifier;
    std::string title;
    int alignment = 0;  // 0 left, 1 right, 2 centred
    double width = 0;
    double minWidth = 0;
    double maxWidth = 10000;
    int resizingMask = kListColumnUserResizing;
    // A header click sorts by the column.
    bool sortable = true;
    bool editable = false;
};

struct LListViewRect {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const LListViewRect&) const = default;
};

class LCocoaListViewHost {
public:
    virtual ~LCocoaListViewHost() = default;
    // The same view as an outline view.
    virtual LCocoaOutlineViewHost& outlineHost() = 0;

    // Appended after the columns shown.
    virtual void addListColumn(const LListViewColumn& column) = 0;
    // The identifiers in display order.
    virtual std::vector<std::string> columnOrder() const = 0;
    virtual double columnWidth(const std::string& columnID) const = 0;
    virtual void setColumnWidth(const std::string& columnID, double width) = 0;
    virtual bool isColumnHidden(const std::string& columnID) const = 0;
    virtual void setColumnHidden(const std::string& columnID, bool hidden) = 0;
    virtual void setColumnTitle(const std::string& columnID, const std::string& title) = 0;
    virtual void moveColumn(int from, int to) = 0;

    virtual void setHeaderVisible(bool visible) = 0;
    virtual bool isHeaderVisible() const = 0;
    virtual LListViewRect headerRect() const = 0;

    // Whether the view is in a window yet.
    virtual bool isInWindow() const = 0;
    // The width of a character of the window's font, in points (0 in no
    // window).
    virtual double charWidthPoints() const = 0;
    // The visible width of the rows (the scroll view's clip view) and the
    // width of all of them (its document view).
    virtual double clipViewWidth() const = 0;
    virtual double documentViewWidth() const = 0;

    // The row under a point of the screen (root space, points); -1 for
    // none, with `above` set when the point lies above the first row.
    virtual int rowAtScreenPoint(double x, double y, bool& above) const = 0;
    // Whether a header click sorts (the sorter makes it so).
    virtual void setHeaderSorts(bool sorts) = 0;
    // The cells of one row in one column drawn again.
    virtual void reloadNodeColumn(LTreeNode& node, const std::string&) { outlineHost().reloadNode(node); }
    // The background image follows the visible corner.
    virtual void layoutBackgroundImage() {}

    int columnPosition(const std::string& columnID) const {
        std::vector<std::string> order = columnOrder();
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i] == columnID) return int(i);
        return -1;
    }
};
