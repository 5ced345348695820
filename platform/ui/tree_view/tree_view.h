#pragma once
// A GtkTreeView over a TreeModel: columns of a check box, an image and a
// text, each cell asked of the owner as it is drawn (so a cell always shows
// its own row); multiple selection by node; expansion, in-place editing of
// the text, and the owner told of what the user does. A reload detaches
// the model and attaches it again, then expands the rows the owner says
// are expanded. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/paint/graphics_context.h"
#include "platform/ui/tree_view/tree_model.h"

namespace zephon::ui {

class Widget;

// What a cell shows.
struct TreeCell {
    bool checkVisible = false;
    bool checked = false;
    bool imageVisible = false;
    void* image = nullptr;  // cairo_surface_t*, the owner's, or none
    std::string text;
    bool editable = false;
    bool sensitive = true;
    double xalign = 0;
    // The theme's text colour unless a colour of the cell's own is given.
    bool hasTextColor = false;
    paint::Rgba textColor{0, 0, 0, 1};
    bool hasBackground = false;
    paint::Rgba background;
};

class TreeViewOwner : public TreeSource {
public:
    virtual bool IsExpanded(const void* node) const = 0;
    virtual void FillCell(void* node, int column, TreeCell& cell) = 0;
    virtual void OnRowExpanded(void*) {}
    virtual void OnRowCollapsed(void*) {}
    virtual void OnSelectionChanged() {}
    virtual void OnCheckToggled(void*, int) {}
    // An edit of the cell's text begins; false refuses it.
    virtual bool OnEditingStarted(void*, int) { return true; }
    // The edit ended keeping the text (Return, Tab, the focus elsewhere).
    virtual void OnEdited(void*, int, const std::string&) {}
    virtual void OnEditingCanceled() {}
    virtual void OnFocusIn() {}
    // A left press on a cell's text, before the view's own handling.
    virtual void OnTextPressed(void*, int) {}
    virtual void OnHeaderClicked(int) {}
    // A drag of the selected rows begins, and ends; the data offered under
    // the row type.
    virtual void OnDragBegin(void*, const std::vector<void*>&) {}
    virtual void OnDragEnd(void*) {}
    virtual std::string DragData(const std::vector<void*>& nodes) { return nodes.empty() ? std::string() : "row"; }
};

class TreeView {
public:
    enum class CellPart { kCheck, kImage, kText, kExpander };

    // Shows no rows until it has an owner.
    TreeView();
    ~TreeView();
    TreeView(const TreeView&) = delete;
    TreeView& operator=(const TreeView&) = delete;

    // The square a cell's image fits in, points.
    static constexpr double kImagePoints = 16;

    std::unique_ptr<Widget> MakeWidget();
    void* native() const { return view_; }  // GtkTreeView*
    TreeModel& model() { return model_; }

    // A column of check box, image and text; the outline column carries
    // the expanders. Answers its index.
    int AddColumn(const std::string& title, double minWidth, bool outlineColumn);
    int ColumnCount() const { return int(columns_.size()); }
    void SetColumnMinWidth(int column, double width);
    // Which parts a column draws besides its text (all at first).
    void SetColumnParts(int column, bool check, bool image);
    double ColumnMinWidth(int column) const;
    void SetHeadersVisible(bool visible);
    bool HeadersVisible() const;
    // A flat list keeps no room for expanders in its first column.
    void SetShowExpanders(bool show);
    void SetHeadersClickable(bool clickable);
    // The header row's height in points (0 while hidden or not shown yet).
    double HeaderHeight() const;
    void SetColumnsResizable(bool resizable);

    // Columns by their index from AddColumn, wherever they are shown.
    // Their indexes in the order shown, hidden ones included.
    std::vector<int> ColumnOrder() const;
    void MoveColumn(int column, int position);
    // Points; a width stays within the column's minimum and maximum.
    double ColumnWidth(int column) const;
    void SetColumnWidth(int column, double width);
    void SetColumnMaxWidth(int column, double width);
    // Whether the column takes a share of room left over.
    void SetColumnExpand(int column, bool expand);
    void SetColumnResizable(int column, bool resizable);
    void SetColumnVisible(int column, bool visible);
    bool IsColumnVisible(int column) const;
    void SetColumnTitle(int column, const std::string& title);
    void SetColumnAlignment(int column, double xalign);
    void SetSortIndicator(int column, bool shown, bool ascending);
    // Several rows, or one; an empty selection allowed or not.
    void SetSelectionMode(bool multiple, bool allowEmpty);

    // Every row again, expanded as the owner says.
    void Reload();
    void NodeInserted(void* node);
    void NodeRemoved(const void* parent, int index);
    void NodeChanged(void* node);

    std::vector<void*> SelectedNodes() const;
    bool IsSelected(void* node) const;
    void Select(void* node);
    void Unselect(void* node);
    void UnselectAll();

    bool Expand(void* node);
    void Collapse(void* node);
    void ExpandAll();
    bool IsExpandedInView(void* node) const;
    void ScrollToNode(void* node);
    // The rows' vertical scroll position, points.
    double ScrollY() const;
    void ScrollToY(double y);
    double RowHeight() const;

    // The row's rectangle in the whole tree's points; false without a row
    // on screen or off.
    bool NodeRect(void* node, double& x, double& y, double& width, double& height) const;
    bool IsNodeOnScreen(void* node) const;
    // The centre of a part of a cell in the widget's points; false when the
    // row is not shown.
    bool PartCenter(void* node, int column, CellPart part, double& x, double& y) const;
    // A cell's rectangle in the widget's points; false when the row is not
    // shown.
    bool CellRect(void* node, int column, double& x, double& y, double& width, double& height) const;
    // The node under a point of the widget (points); null for none.
    void* NodeAt(double x, double y) const;

    bool IsEditing() const { return editingNode_ != nullptr; }
    void* EditingNode() const { return editingNode_; }
    // Ends the edit keeping its text.
    void StopEditing();
    void StartEditing(void* node, int column);

    // Rows may be dragged (within this application) under the type, or no
    // more (an empty type).
    void SetRowDragType(const std::string& type);

    // Drawn over the rows: a text while there are no rows (centred, 20
    // points below the rows' top, the font one point larger), and an image
    // at the bottom-right corner of the rows shown (a cairo_surface_t*, the
    // owner's; none: null).
    void SetEmptyText(const std::string& text, const paint::Rgba& color);
    void SetOverlayImage(void* surface, double alpha);
    void* OverlayImage() const { return overlay_; }
    // Where the image is drawn, in the widget's points; false without one.
    bool OverlayRect(double& x, double& y, double& width, double& height) const;
    void DrawOver(void* cairo);

    void SetSearchEnabled(bool enabled);
    // The dark look: background, text and selection colours, and the
    // expanders drawn as white chevrons in 16-point boxes, grey 125 under
    // the pointer; off restores the theme's.
    void SetDarkColors(bool dark, const paint::Rgba& background, const paint::Rgba& selection);

    // The owner lives as long as the view, or is taken away first.
    void SetOwner(TreeViewOwner* owner);
    bool HasOwner() const { return owner_ != nullptr; }
    // Used by the GTK callbacks (only while there is an owner).
    TreeViewOwner& owner() { return *owner_; }
    struct Column;
    // What was last set on one renderer of a column.
    struct Applied {
        bool valid = false;
        bool visible = false, active = false, sensitive = false, editable = false, hasBackground = false;
        bool hasForeground = false;
        double xalign = 0;
        void* image = nullptr;
        paint::Rgba foreground, background;
    };
    void FillFor(Column& column, void* node);
    void EditingStarted(void* editable, void* node, int column);
    void EditingEnded();
    // A left press at a point of the rows' window.
    void Pressed(double x, double y);
    // The dark expanders over the drawn rows (widget points), and the one
    // under the pointer (rows' window points; none when it left).
    void DrawDarkExpanders(void* cairo);
    void PointerAt(bool inside, double x, double y);
    // The 16-point box of a row's expander in the widget's points; false
    // for a row without children or off screen.
    bool ExpanderBox(void* node, double& x, double& y) const;
    bool InReload() const { return reloading_; }

private:
    void ExpandFromOwner(void* parent);

    TreeViewOwner* owner_ = nullptr;
    TreeModel model_;
    void* view_ = nullptr;  // GtkTreeView*, one reference held
    void* css_ = nullptr;   // GtkCssProvider* of the dark look
    std::vector<std::unique_ptr<Column>> columns_;
    void* editingNode_ = nullptr;
    void* editable_ = nullptr;  // GtkCellEditable* of the running edit
    std::string dragType_;
    std::string emptyText_;
    paint::Rgba emptyColor_;
    void* overlay_ = nullptr;  // cairo_surface_t*, one reference held
    double overlayAlpha_ = 1;
    bool reloading_ = false;
    bool darkExpanders_ = false;
    void* hotExpander_ = nullptr;  // the node whose expander is under the pointer
};

}  // namespace zephon::ui
