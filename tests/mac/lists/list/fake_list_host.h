/*
 * Drives the list manager with no window by keeping the columns it adds in a vector whose order is
 * the display order. It looks columns up by identifier and answers every geometry query from
 * public fields that a test sets beforehand. Calls that name an unknown identifier are ignored, or
 * answer 0 or false. The inherited manager pointer must be set before any row hit-test, because
 * rowAtScreenPoint asks that manager for its row count.
 */
#pragma once
// A list view without a display for the list manager's tests: the outline
// test view with columns kept in display order (widths held within their
// minimum and maximum), a header and the room a window would give.

#include <algorithm>
#include <string>
#include <vector>

#include "../outline/fake_outline_host.h"
#include "mac/lists/list/cocoa_list_view_host.h"

// Pairs a column description with the hidden flag, which is kept apart from it. Hiding leaves the
// column's width and position untouched.
struct FakeListColumn {
    LListViewColumn column;
    bool hidden = false;
};

class FakeListHost : public FakeOutlineHost, public LCocoaListViewHost {
public:
    // Both host interfaces are this one object, so outline calls and list calls share the same
    // state.
    LCocoaOutlineViewHost& outlineHost() override { return *this; }
    // Display order: moveColumn rearranges this vector and columnOrder reads it from front to
    // back.
    std::vector<FakeListColumn> columns;
    std::vector<std::string> cellReloads;  // column ids of reloadNodeColumn
    bool headerVisible = true;
    bool inWindow = true;
    // Reported only while inWindow is true, because charWidthPoints answers 0 outside a window.
    double charWidth = 7;
    double clipWidth = 300;
    double documentWidth = 500;
    double scale = 1;
    int backgroundLayouts = 0;

    // Linear search that returns the first match, or null so each override below can skip unknown
    // columns. Any push, erase or insert on columns invalidates the returned pointer.
    FakeListColumn* find(const std::string& id) {
        auto at = std::find_if(columns.begin(), columns.end(), [&](auto& c) { return c.column.identifier == id; });
        return at != columns.end() ? &*at : nullptr;
    }
    // Reuses the non-const search. The result goes back as a pointer to const, so callers of this
    // overload only read through it.
    const FakeListColumn* find(const std::string& id) const { return const_cast<FakeListHost*>(this)->find(id); }

    // Appends the column shown (hidden false), so it takes the last display position.
    void addListColumn(const LListViewColumn& column) override { columns.push_back({column}); }
    std::vector<std::string> columnOrder() const override {
        std::vector<std::string> ids;
        for (const FakeListColumn& c : columns) ids.push_back(c.column.identifier);
        return ids;
    }
    double columnWidth(const std::string& id) const override { return find(id) ? find(id)->column.width : 0; }
    void setColumnWidth(const std::string& id, double width) override {
        // Clamps to the column's own range, so a requested 99 on a column ranging from 70 to 80 is
        // stored as 80.
        if (FakeListColumn* c = find(id)) c->column.width = std::clamp(width, c->column.minWidth, c->column.maxWidth);
    }
    double columnMinWidth(const std::string& id) const override { return find(id) ? find(id)->column.minWidth : 0; }
    // Raising the minimum drags the current width up with it, but lowering it leaves the width
    // where it was.
    void setColumnMinWidth(const std::string& id, double width) override {
        if (FakeListColumn* c = find(id)) {
            c->column.minWidth = width;
            c->column.width = std::max(c->column.width, width);
        }
    }
    bool isColumnHidden(const std::string& id) const override { return find(id) && find(id)->hidden; }
    void setColumnHidden(const std::string& id, bool hidden) override {
        if (FakeListColumn* c = find(id)) c->hidden = hidden;
    }
    void setColumnTitle(const std::string& id, const std::string& title) override {
        if (FakeListColumn* c = find(id)) c->column.title = title;
    }
    // Takes display positions, not identifiers. The element is erased before being reinserted, so
    // both from and to must lie in 0 to size-1.
    void moveColumn(int from, int to) override {
        FakeListColumn moved = columns[size_t(from)];
        columns.erase(columns.begin() + from);
        columns.insert(columns.begin() + to, moved);
    }
    void setHeaderVisible(bool visible) override { headerVisible = visible; }
    bool isHeaderVisible() const override { return headerVisible; }
    // The same 17-point strip across the document width whether or not the header is visible.
    LListViewRect headerRect() const override { return {0, 0, documentWidth, 17}; }
    bool isInWindow() const override { return inWindow; }
    double charWidthPoints() const override { return inWindow ? charWidth : 0; }
    double clipViewWidth() const override { return clipWidth; }
    double documentViewWidth() const override { return documentWidth; }
    double backingScale() const override { return scale; }
    // Rows 17 points high from y 0 of the screen; pixels are points.
    int rowAtScreenPoint(double, double y, bool& above) const override {
        // With 17-point rows, y 40 gives row 2. A negative y sets above and gives -1, and so does
        // a row at or past the manager's rowCount, such as y 400 with three rows.
        above = y < 0;
        const int row = y < 0 ? -1 : int(y / 17);
        return row < int(manager->rowCount()) ? row : -1;
    }
    // Identity mapping that always succeeds, truncating toward zero, so 10.7, 20.2 becomes 10, 20.
    bool screenPointToWindowPixels(double x, double y, int& px, int& py) const override {
        px = int(x);
        py = int(y);
        return true;
    }
    // Writes the inherited sortableHeader, the same field that tests set directly to allow
    // sorting.
    void setHeaderSorts(bool sorts) override { sortableHeader = sorts; }
    // Records only the column id, in call order, so tests can check which cell an image change
    // redraws.
    void reloadNodeColumn(LTreeNode&, const std::string& id) override { cellReloads.push_back(id); }
    void layoutBackgroundImage() override { ++backgroundLayouts; }
};
