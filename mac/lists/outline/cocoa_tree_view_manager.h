#pragma once
// LCocoaTreeViewManager: the items of a tree view (an item is the node that
// holds its row model; no item stands for the root): adding them in place,
// their texts, images, values and check states, navigation among them,
// selection and expansion, the selected row's image and the end of an
// in-place edit, which goes to the owner's edit handler. One column,
// "TVCOLUMN", sorted by text case-insensitively and by the value of digit
// runs.

#include <cstdint>
#include <vector>

#include "mac/lists/outline/cocoa_outline_view_manager.h"
#include "mac/lists/outline/cocoa_tree_view_row_model.h"
#include "mac/shell/native_geometry.h"

class LCocoaTreeViewImpl;

// The tree's owner hears the new text of an item edited in place; the tree
// does not change the text itself.
class LTreeViewLabelEditHandler : public LOutlineViewLabelEditHandler {
public:
    virtual void EvLabelEdited(int controlId, LTreeNode* item, const char* text) = 0;
};

// Items may be dragged while the tree has one.
class LTreeViewDragHandler {
public:
    virtual ~LTreeViewDragHandler() = default;
};

class LCocoaTreeViewManager : public LCocoaOutlineViewManager {
public:
    static constexpr const char* kColumnID = "TVCOLUMN";
    static constexpr double kColumnMinWidth = 200;
    static constexpr double kIndentPerLevel = 16;

    // initWithTreeView:llibWindow: (the view makes its manager and takes it
    // with setManager).
    LCocoaTreeViewManager(LCocoaOutlineViewHost* treeView, LMacWindow* window);
    ~LCocoaTreeViewManager() override;

    // A row model not yet in the tree, showing an image, with the text and
    // value, and the image of the list when the index is within it.
    std::shared_ptr<LCocoaTreeViewRowModel> createItem(const char* text, int image, uint64_t data);
    LTreeNode* addItem(const char* text, LTreeNode* parent, LTreeNode* after, int image, uint64_t data);
    LTreeNode* addItemFirst(const char* text, LTreeNode* parent, int image, uint64_t data);
    LTreeNode* addItemLast(const char* text, LTreeNode* parent, int image, uint64_t data) {
        return addItem(text, parent, nullptr, image, data);
    }

    void setText(const char* text, LTreeNode* item);
    // At most 259 bytes of whole characters and a terminator into the
    // caller's 260 bytes; "" for no item or no text.
    char* getText(char* buffer, LTreeNode* item) const;
    void setImage(int image, LTreeNode* item);
    void setSelectedImage(int image, LTreeNode* item);
    int imageForItem(LTreeNode* item) const;
    void setData(uint64_t data, LTreeNode* item);
    uint64_t dataForItem(LTreeNode* item) const;
    // Removes the item and its subtree; the view drops its row at once.
    void deleteItem(LTreeNode* item);

    LTreeNode* getSelectedItem() const;
    void selectItem(LTreeNode* item);
    int getItemIndex(LTreeNode* item) const;
    // The row's rectangle in backing pixels, its y the negated bottom edge;
    // zero for no item.
    LNativeRect getItemRect(LTreeNode* item) const;
    LTreeNode* getItem(int row) const;
    LTreeNode* getRoot() const;
    LTreeNode* firstChildOfItem(LTreeNode* item) const;
    LTreeNode* nextSiblingOfItem(LTreeNode* item) const;
    LTreeNode* previousSiblingOfItem(LTreeNode* item) const;

    void expandTreeRoot();
    void expandAncestors(LTreeNode* item);
    void expandItem(LTreeNode* item);
    void collapseItem(LTreeNode* item);
    void ensureVisible(LTreeNode* item);

    // The row's check state: the row model and its box together, no
    // command sent.
    void changeCheckState(int row, bool check);
    bool isRowChecked(int row) const;
    // A row's box was clicked.
    void handleCheckboxClick();

    void outlineViewSelectionDidChange() override;
    void selectionRestored() override;
    bool isItemExpandable(const LTreeNode& item) const override { return !item.isLeaf(); }
    LCocoaOutlineViewRowModel* pasteboardWriterForItem(LTreeNode& item) override;
    void handleEndEditing(LCocoaOutlineViewTextField& field) override;
    LCocoaOutlineViewCellView& viewForTableColumn(const std::string& columnID, LTreeNode& item) override;

    LTreeViewLabelEditHandler* treeEditHandler() const { return pEditHandler; }
    void setEditHandler(LTreeViewLabelEditHandler* handler) {
        pEditHandler = handler;
        LCocoaOutlineViewManager::setEditHandler(handler);
    }
    LTreeViewDragHandler* tvDragHandler() const { return pDragHandler; }
    void setTvDragHandler(LTreeViewDragHandler* handler) {
        pDragHandler = handler;
        updateRowDrags();
    }
    std::string rowPasteboardType() const override { return kTreeViewRowPasteboardType; }
    // A tree's rows drag while it has a drag handler.
    bool canDragRows() const override { return pDragHandler != nullptr; }
    const std::vector<int>& selectedIndexes() const { return _selectedIndexes; }

private:
    LTreeNode* insertItem(std::shared_ptr<LCocoaTreeViewRowModel> row, LTreeNode* parent, size_t index);
    bool isImageIndex(int image) const { return image >= 0 && size_t(image) < arrImages.size(); }
    void reloadRow(int row);
    std::vector<int> selectedRowsNow() const;

    LCocoaOutlineViewHost* treeView;
    LTreeViewLabelEditHandler* pEditHandler = nullptr;
    LTreeViewDragHandler* pDragHandler = nullptr;
    std::vector<int> _selectedIndexes;
};
