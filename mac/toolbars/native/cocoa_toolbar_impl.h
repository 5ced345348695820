#pragma once
// LCocoaToolbarImpl: a window's native toolbar built from a table of toolbar
// records: one item per record (a plain image button, a split or whole
// drop-down button, or a check item, each over its caption), no item for a
// line separator and the flexible space for a flexible separator. Every
// click on an item, or on its entry in the overflow menu, becomes a command
// for the window; the window enables, shows, hides, selects, relabels and
// re-icons items by their command ids. The records must outlive it.

#include <memory>
#include <string>
#include <vector>

#include "mac/shell/native_geometry.h"
#include "mac/toolbars/records/tool_bar_item.h"

class LMacWindow;
class LNativeView;
class LCocoaToolbarItemImpl;

namespace zephon::ui {
class ToolBar;
}

class LCocoaToolbarImpl {
public:
    // The record table: pointers to records, as the window keeps them.
    using Items = std::vector<const LToolBar::ToolBarItem*>;

    // initWithWindow:toolbarID:.
    LCocoaToolbarImpl(LMacWindow* window, const char* toolbarID);
    ~LCocoaToolbarImpl();
    LCocoaToolbarImpl(const LCocoaToolbarImpl&) = delete;
    LCocoaToolbarImpl& operator=(const LCocoaToolbarImpl&) = delete;

    const std::string& identifier() const { return identifier_; }
    void setItems(const Items* items) { items_ = items; }
    const Items* items() const { return items_; }
    // Attaches the toolbar to the window and makes the items.
    void createItems();
    // The item of a record, not yet in the toolbar; null for a line
    // separator or an index without a record.
    std::shared_ptr<LCocoaToolbarItemImpl> createItem(int index);
    // Empty for an index without a record; the separators' own names.
    std::string getItemIdentifier(int index) const;

    void showToolbar(bool show);
    bool isToolbarVisible() const;
    void resetItems();
    void destroyToolbar();

    void enableItem(int id, bool enabled);
    bool isItemEnabled(int id) const;
    void showItem(int id, bool visible);
    bool isItemVisible(int id) const { return find(id) != nullptr; }
    void setItemLabel(int id, const char* label);
    void setItemIcon(int id, int icon);
    void setItemTooltip(int id, const char* tip);
    void selectItem(int id, bool selected);
    bool isItemSelected(int id) const;
    void setDropDownCommand(int id, int command);
    // The item's place along the toolbar in the window view's points, y 0,
    // as tall as the toolbar; zero when the item is not shown.
    LNativeRect getDropDownItemBounds(int id) const;

    // The identifiers of the items made, in order; empty when none.
    std::vector<std::string> toolbarAllowedItemIdentifiers() const;
    // Those of the group items.
    std::vector<std::string> toolbarSelectableItemIdentifiers() const;
    const std::string& selectedItemIdentifier() const { return selected_; }
    // The items in the toolbar now, in order.
    std::vector<LCocoaToolbarItemImpl*> shownItems() const;
    int shownItemCount() const;
    const std::vector<std::shared_ptr<LCocoaToolbarItemImpl>>& madeItems() const { return arrItems_; }

    // A click on the item's button or menu entry.
    enum class ClickFrom { kButton, kMenu };
    void handleItemClick(LCocoaToolbarItemImpl& item, ClickFrom from);

    LNativeView* toolbarView() const;

private:
    LCocoaToolbarItemImpl* find(int id) const;
    // The table holds a record with the command id.
    bool hasRecord(int id) const;
    void insert(const std::shared_ptr<LCocoaToolbarItemImpl>& item, int position);
    void remove(LCocoaToolbarItemImpl& item);
    bool windowUsable() const;

    std::string identifier_;
    LMacWindow* window_ = nullptr;
    const Items* items_ = nullptr;
    std::unique_ptr<zephon::ui::ToolBar> toolbar_;
    std::shared_ptr<LNativeView> view_;
    std::vector<std::shared_ptr<LCocoaToolbarItemImpl>> arrItems_;
    std::vector<std::shared_ptr<LCocoaToolbarItemImpl>> flexible_;
    std::string selected_;
};
