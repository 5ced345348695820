#pragma once
// A window's toolbar over a GtkToolbar (icons only: the items draw their own
// captions), and its items: each a GtkToolItem holding a view's widget, or
// the flexible space, an expanding separator that draws nothing. An item
// that does not fit is offered in the toolbar's overflow menu by its menu
// entry (the tool item's proxy menu item).

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/widget.h"

namespace zephon::ui {

class ToolItem {
public:
    // content null: the flexible space. The item keeps a reference to the
    // content's widget.
    explicit ToolItem(Widget* content);
    ~ToolItem();
    ToolItem(const ToolItem&) = delete;
    ToolItem& operator=(const ToolItem&) = delete;

    void* native() const { return item_; }
    bool IsFlexibleSpace() const { return flexible_; }
    void SetTooltip(const std::string& text);
    std::string Tooltip() const;
    // The entry that stands for the item in the overflow menu.
    void SetMenuEntry(const std::string& title, std::function<void()> onChosen);
    std::string MenuEntryTitle() const;
    // Chooses the entry as the overflow menu does.
    void ChooseMenuEntry();

private:
    static int MakeMenuEntry(void* item, void* self);
    static void MenuEntryChosen(void* menuItem, void* self);

    void* item_ = nullptr;  // GtkToolItem*, one reference held
    bool flexible_ = false;
    std::string title_;
    std::function<void()> onChosen_;
};

class ToolBar {
public:
    ToolBar();
    ~ToolBar();
    ToolBar(const ToolBar&) = delete;
    ToolBar& operator=(const ToolBar&) = delete;

    // The widget to hand to a view; the toolbar keeps a pointer to it.
    std::unique_ptr<Widget> TakeWidget();
    void* native() const { return toolbar_; }

    // At the position, held to 0 ... Count().
    void Insert(ToolItem& item, int position);
    void Remove(ToolItem& item);
    int Count() const;
    // -1 when the item is not in the toolbar.
    int IndexOf(const ToolItem& item) const;

private:
    void* toolbar_ = nullptr;  // GtkToolbar*
    std::unique_ptr<Widget> widget_;
};

}  // namespace zephon::ui
