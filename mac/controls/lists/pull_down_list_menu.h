#pragma once
// LPullDownListMenu: the menu of a pull-down list as plain data, with the
// list's index arithmetic. Position 0 is the title item (title "", tag -1,
// data -1), made by the first added item: the list's face shows its title,
// which is kept equal to the selected item's. Every real item's tag is its
// index, the number of real items before it; separators carry no index and
// are skipped by all index arithmetic. Positions count every menu item.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct NSImage;

struct LPullDownListMenuItem {
    std::string title;
    int tag = -1;
    uint64_t data = UINT64_MAX;
    bool separator = false;
    bool enabled = true;
    bool checked = false;
    // The key equivalent (lower case, UTF-8) and its modifier mask.
    std::string keyEquivalent;
    unsigned keyModifiers = 0;
    // The item's picture, taken when the item was given it.
    std::shared_ptr<const NSImage> image;
    // Shown in a font of its own (font lists): the family and the offset of
    // the baseline in points (negative lowers the text).
    std::string fontName;
    double baselineOffset = 0;
};

class LPullDownListMenu {
public:
    static constexpr int kNone = -1;

    // Appends an item (duplicate titles allowed), keeps the selection, and
    // answers the new item's index.
    int addItem(const std::string& title);
    // At the place of the item with the index, which moves one on; past the
    // last index it appends. Items of the same title stay.
    int insertItem(const std::string& title, int index);
    void addItemSeparator();
    // Right after the item with the index; nothing without it.
    void insertItemSeparatorAtIndex(int index);
    void clearSeparators();
    void deleteItemAtIndex(int index);
    // Every item, the title item too.
    void deleteAllItems();

    int findItem(const std::string& title) const;
    int findItemWithData(uint64_t data) const;
    void setItemData(uint64_t data, int index);
    // 0 for an index no item has.
    uint64_t getItemDataAtIndex(int index) const;
    // The key's character (made lower case) and modifier mask.
    void setItemKey(const std::string& character, unsigned modifiers, int index);
    std::string getItemTitleAtIndex(int index) const;

    // -1 when none is selected (or the title item is).
    int getSelectedItem() const;
    const LPullDownListMenuItem* selectedMenuItem() const;
    // The title item takes the selected item's title, "" for none.
    void updateTitle();
    // The check mark moves to the item with the index; -1 or an index no
    // item has selects none.
    void selectAtIndex(int index);
    // The first item of the title, else index 0.
    void selectWithTitle(const std::string& title);
    int getItemCount() const;

    void enableItemAtIndex(int index, bool enable);
    // Every menu item, the title item and separators included.
    void enableAllItems(bool enable);
    bool isItemAtIndexEnabled(int index) const;

    // The menu position of the item with the index (-1 finds the title
    // item), -1 for none.
    int positionOfIndex(int index) const;
    const std::vector<LPullDownListMenuItem>& items() const { return items_; }
    LPullDownListMenuItem* itemAtIndex(int index);
    // The menu's selected item by position (the user's choice), no check
    // mark changed; -1 for none.
    int selectedPosition() const { return selected_; }
    void setSelectedPosition(int position);
    void setChecked(int position, bool checked);
    std::string title() const { return items_.empty() ? std::string() : items_.front().title; }

    // The selected title as it fits room points (measure answers a text's
    // width): unchanged when it fits, else whole characters dropped from
    // its end until it fits with "...", which is appended; uncut for a room
    // of 0 or less. Empty when nothing is selected.
    std::string getTruncatedItemTitle(double room, const std::function<double(const std::string&)>& measure) const;

private:
    void renumber();

    std::vector<LPullDownListMenuItem> items_;
    int selected_ = kNone;
};
