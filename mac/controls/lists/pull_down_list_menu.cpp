/*
 * Keeps a pull-down list's menu as a vector of items whose position 0 is the title item, and maps
 * between an item's index (its tag) and its position in the vector. Adding, inserting and deleting
 * renumber the tags and keep the selected position on the same item. Selecting moves the check
 * mark and copies the selected title into the title item. getTruncatedItemTitle fits the selected
 * title into a width, using a measure function the caller supplies.
 */
#include "mac/controls/lists/pull_down_list_menu.h"

#include <algorithm>
#include <cctype>

namespace {

// The start of every UTF-8 character of the text, and its end.
std::vector<size_t> CharacterEnds(const std::string& text) {
    // Each entry is the byte length of a prefix made of whole characters: for "aé" (bytes 61 C3
    // A9) the ends are 1 and 3, and an empty text gives none.
    std::vector<size_t> ends;
    for (size_t i = 1; i <= text.size(); ++i) {
        if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ends.push_back(i);
    }
    return ends;
}

}  // namespace

void LPullDownListMenu::renumber() {
    int index = 0;
    // Tags count up from 0 over real items in order, skipping position 0 and every separator.
    for (size_t i = 1; i < items_.size(); ++i) {
        if (!items_[i].separator) items_[i].tag = index++;
    }
}

int LPullDownListMenu::addItem(const std::string& title) {
    // The first item ever added first creates the title item at position 0.
    if (items_.empty()) items_.push_back(LPullDownListMenuItem{});
    const int selected = getSelectedItem();
    LPullDownListMenuItem item;
    item.title = title;
    items_.push_back(item);
    // The selected index is resolved back to a position; appending does not shift earlier items,
    // so the same item stays selected.
    if (selected >= 0) setSelectedPosition(positionOfIndex(selected));
    // Being last, the new item's index is the count of real items less one: with three items
    // already present, it gets 3.
    items_.back().tag = getItemCount() - 1;
    return items_.back().tag;
}

int LPullDownListMenu::insertItem(const std::string& title, int index) {
    const int position = index >= 0 ? positionOfIndex(index) : kNone;
    // An index no item has, a negative one included, appends through addItem, which answers the
    // new item's own index rather than the one asked.
    if (position < 1) return addItem(title);
    const int selected = selected_;
    LPullDownListMenuItem item;
    item.title = title;
    items_.insert(items_.begin() + position, item);
    renumber();
    // The selected item moved one on with the others.
    if (selected >= position) selected_ = selected + 1;
    // The asked index is answered because renumber gave the new item the tag of the item it
    // displaced.
    return index;
}

void LPullDownListMenu::addItemSeparator() {
    if (items_.empty()) items_.push_back(LPullDownListMenuItem{});
    LPullDownListMenuItem separator;
    separator.separator = true;
    items_.push_back(separator);
}

void LPullDownListMenu::insertItemSeparatorAtIndex(int index) {
    const int position = index >= 0 ? positionOfIndex(index) : kNone;
    if (position < 1) return;
    LPullDownListMenuItem separator;
    separator.separator = true;
    // The separator goes in one past the item's position, right after it; the selection shifts
    // only when it lay beyond that item.
    items_.insert(items_.begin() + position + 1, separator);
    if (selected_ > position) ++selected_;
}

void LPullDownListMenu::clearSeparators() {
    // Walks backwards so that erasing does not shift positions still to be visited; position 0 is
    // never removed.
    for (int position = int(items_.size()) - 1; position >= 1; --position) {
        if (!items_[size_t(position)].separator) continue;
        items_.erase(items_.begin() + position);
        if (selected_ > position) --selected_;
    }
}

void LPullDownListMenu::deleteItemAtIndex(int index) {
    const int position = index >= 0 ? positionOfIndex(index) : kNone;
    if (position < 1) return;
    const bool wasSelected = selected_ == position;
    items_.erase(items_.begin() + position);
    if (selected_ > position) --selected_;
    // Removing the selected item leaves nothing selected for the moment.
    if (wasSelected) selected_ = kNone;
    // An emptied menu keeps its title item and no selection, and the title item's text is left
    // unchanged.
    if (getItemCount() == 0) return;
    renumber();
    if (selected_ != kNone) return;
    // The item before the removed one, or the new first one.
    const int next = index > 0 ? index - 1 : 0;
    // Deleting selected index 2 selects index 1, and deleting selected index 0 selects the item
    // that is now index 0; the new choice is checked and its title copied.
    setSelectedPosition(positionOfIndex(next));
    if (selected_ >= 0) items_[size_t(selected_)].checked = true;
    updateTitle();
}

void LPullDownListMenu::deleteAllItems() {
    items_.clear();
    selected_ = kNone;
}

int LPullDownListMenu::findItem(const std::string& title) const {
    for (size_t i = 1; i < items_.size(); ++i) {
        if (!items_[i].separator && items_[i].title == title) return items_[i].tag;
    }
    return kNone;
}

int LPullDownListMenu::findItemWithData(uint64_t data) const {
    for (size_t i = 1; i < items_.size(); ++i) {
        if (!items_[i].separator && items_[i].data == data) return items_[i].tag;
    }
    return kNone;
}

int LPullDownListMenu::positionOfIndex(int index) const {
    // Index -1 resolves to the title item's position 0 when the menu has items; every other index
    // is found by a linear scan that skips position 0.
    if (index == -1) return items_.empty() ? kNone : 0;
    for (size_t i = 1; i < items_.size(); ++i) {
        if (!items_[i].separator && items_[i].tag == index) return int(i);
    }
    return kNone;
}

LPullDownListMenuItem* LPullDownListMenu::itemAtIndex(int index) {
    const int position = positionOfIndex(index);
    return position >= 0 ? &items_[size_t(position)] : nullptr;
}

void LPullDownListMenu::setItemData(uint64_t data, int index) {
    if (LPullDownListMenuItem* item = itemAtIndex(index)) item->data = data;
}

uint64_t LPullDownListMenu::getItemDataAtIndex(int index) const {
    const int position = positionOfIndex(index);
    return position >= 0 ? items_[size_t(position)].data : 0;
}

void LPullDownListMenu::setItemKey(const std::string& character, unsigned modifiers, int index) {
    LPullDownListMenuItem* item = itemAtIndex(index);
    if (item == nullptr) return;
    std::string key = character;
    // Lowered byte by byte with std::tolower in the current C locale.
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    item->keyEquivalent = key;
    item->keyModifiers = modifiers;
}

std::string LPullDownListMenu::getItemTitleAtIndex(int index) const {
    const int position = index >= 0 ? positionOfIndex(index) : kNone;
    // Negative indexes, -1 included, give "" rather than the title item's text.
    return position >= 0 ? items_[size_t(position)].title : std::string();
}

int LPullDownListMenu::getSelectedItem() const {
    const LPullDownListMenuItem* item = selectedMenuItem();
    return item != nullptr && item->tag >= 0 ? item->tag : kNone;
}

const LPullDownListMenuItem* LPullDownListMenu::selectedMenuItem() const {
    // Position 0, an out-of-range position and a separator all count as no selection.
    if (selected_ < 1 || selected_ >= int(items_.size())) return nullptr;
    const LPullDownListMenuItem& item = items_[size_t(selected_)];
    return item.separator ? nullptr : &item;
}

void LPullDownListMenu::setSelectedPosition(int position) {
    selected_ = position >= 0 && position < int(items_.size()) ? position : kNone;
}

void LPullDownListMenu::setChecked(int position, bool checked) {
    if (position >= 0 && position < int(items_.size())) items_[size_t(position)].checked = checked;
}

void LPullDownListMenu::updateTitle() {
    if (items_.empty()) return;
    const LPullDownListMenuItem* item = selectedMenuItem();
    items_.front().title = item != nullptr ? item->title : std::string();
}

void LPullDownListMenu::selectAtIndex(int index) {
    // The old check mark is removed first; setChecked ignores a selection of -1.
    setChecked(selected_, false);
    setSelectedPosition(index == -1 ? kNone : positionOfIndex(index));
    if (selected_ == 0) selected_ = kNone;
    updateTitle();
    if (selected_ >= 0) items_[size_t(selected_)].checked = true;
}

void LPullDownListMenu::selectWithTitle(const std::string& title) {
    setChecked(selected_, false);
    const int found = findItem(title);
    // An unknown title selects index 0; on an empty menu positionOfIndex answers -1, and nothing
    // is selected.
    setSelectedPosition(positionOfIndex(found >= 0 ? found : 0));
    if (selected_ >= 1) items_[size_t(selected_)].checked = true;
    updateTitle();
}

int LPullDownListMenu::getItemCount() const {
    // The title item is skipped, and an empty menu counts 0.
    return int(std::count_if(items_.begin() + (items_.empty() ? 0 : 1), items_.end(),
                             [](const LPullDownListMenuItem& item) { return !item.separator; }));
}

void LPullDownListMenu::enableItemAtIndex(int index, bool enable) {
    if (LPullDownListMenuItem* item = itemAtIndex(index)) item->enabled = enable;
}

void LPullDownListMenu::enableAllItems(bool enable) {
    for (LPullDownListMenuItem& item : items_) item.enabled = enable;
}

bool LPullDownListMenu::isItemAtIndexEnabled(int index) const {
    const int position = positionOfIndex(index);
    return position >= 0 && items_[size_t(position)].enabled;
}

std::string LPullDownListMenu::getTruncatedItemTitle(double room,
                                                      const std::function<double(const std::string&)>& measure) const {
    const LPullDownListMenuItem* item = selectedMenuItem();
    if (item == nullptr) return {};
    const std::string& title = item->title;
    if (room <= 0 || measure(title) <= room) return title;
    // The longest run of whole characters from the start that fits with the
    // ellipsis: widths grow with the length, so a binary search finds it.
    const std::vector<size_t> ends = CharacterEnds(title);
    // Example: for "abcdef" where only "abc..." fits, mid 3 fits (low becomes 3) and mid 4 does
    // not (high becomes 4), so the answer is "abc...".
    size_t low = 0, high = ends.size();  // keep counts of characters: low fits, high does not
    while (high - low > 1) {
        const size_t mid = (low + high) / 2;
        if (measure(title.substr(0, ends[mid - 1]) + "...") <= room) low = mid;
        else high = mid;
    }
    // When not even one character fits, the answer is "..." alone, even if that is wider than
    // room.
    return title.substr(0, low > 0 ? ends[low - 1] : 0) + "...";
}
