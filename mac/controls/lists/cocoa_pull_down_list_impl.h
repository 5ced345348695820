#pragma once
// LCocoaPullDownListImpl: a pull-down list, a choice among fixed texts. The
// items are numbered by their index among the items the user sees
// (separators are not counted), and each carries that index as its tag.
// Choosing an item sends the list's selection-change command to its window.

#include <memory>
#include <string>
#include <vector>

#include "mac/shell/native_view.h"

namespace zephon::ui {
class PullDownList;
}
class LCocoaPullDownListMenuDelegate;

class LCocoaPullDownListImpl : public LNativeView {
public:
    // initWithRect:llibWindow: (frame in points): no item chosen, no
    // selection-change command (-1).
    LCocoaPullDownListImpl(const LNativeRect& rect, LMacWindow* window);
    ~LCocoaPullDownListImpl() override;

    // The tag; the list is its own target.
    void setID(int id) { setTag(id); }
    // Kept by the list; told when the menu opens and closes.
    void setMenuDelegate(const std::shared_ptr<LCocoaPullDownListMenuDelegate>& delegate);
    LCocoaPullDownListMenuDelegate* menuDelegate() const { return delegate_.get(); }
    void setSelectionChangeCommand(int command) { selectionCommand_ = command; }
    int selectionChangeCommand() const { return selectionCommand_; }

    // Appends an item (a null text is empty), keeps the selection and
    // answers the item's index.
    int addItem(const char* text);
    // A separator line between items; it takes no index.
    void addSeparator();
    int getItemCount() const;
    // The item with that index becomes the chosen one and the title (-1 or
    // an index no item has: none).
    void selectAtIndex(int index);
    // The index of the chosen item, -1 for none.
    int getSelectedItem() const;
    // Empty for an index no item has.
    std::string getItemTitleAtIndex(int index) const;

    // The menu opened or closed (by the user, or as a click would).
    void setMenuOpen(bool open);
    bool isMenuOpen() const;

    bool respondsToIsEnabled() const override { return true; }
    bool isEnabled() const override { return widget().IsSensitive(); }
    zephon::ui::PullDownList& platformList() const { return *list_; }

private:
    LCocoaPullDownListImpl(const LNativeRect& rect, LMacWindow* window,
                           std::unique_ptr<zephon::ui::PullDownList> list);
    int rowOfIndex(int index) const;
    void chosen(int row);
    void menuShown(bool open);

    std::unique_ptr<zephon::ui::PullDownList> list_;
    std::shared_ptr<LCocoaPullDownListMenuDelegate> delegate_;
    LMacWindow* window_ = nullptr;
    // The tag of each row of the menu; -1 for separators.
    std::vector<int> rowTags_;
    int itemCount_ = 0;
    int selectionCommand_ = -1;
};
