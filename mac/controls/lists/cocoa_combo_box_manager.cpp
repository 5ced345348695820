#include "mac/controls/lists/cocoa_combo_box_manager.h"

#include <algorithm>
#include <cstring>

#include "mac/controls/lists/cocoa_combo_box_impl.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/thread_check.h"

namespace {

constexpr size_t kComboTextMax = 259;

void CopyComboText(char* out, const std::string& text) {
    if (out == nullptr) return;
    const size_t n = std::min(text.size(), kComboTextMax);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

}  // namespace

LCocoaComboBoxManager::LCocoaComboBoxManager(LCocoaComboBoxImpl* box, LMacWindow* window)
    : box_(box), window_(window) {}

int LCocoaComboBoxManager::addItem(const char* text) {
    zephon::ui::AssertMainThread();
    const std::string value = text != nullptr ? text : "";
    const int found = findItem(value.c_str());
    if (found >= 0) return found;
    items_.push_back(Item{value, false});
    if (box_ != nullptr) box_->platformComboBox().AppendRow(value, false);
    return getItemCount() - 1;
}

void LCocoaComboBoxManager::addSeparator() {
    zephon::ui::AssertMainThread();
    items_.push_back(Item{std::string(), true});
    if (box_ != nullptr) box_->platformComboBox().AppendRow(std::string(), true);
}

int LCocoaComboBoxManager::getItemCount() const {
    return int(std::count_if(items_.begin(), items_.end(), [](const Item& item) { return !item.separator; }));
}

int LCocoaComboBoxManager::rowOfIndex(int index, bool skipSeparators) const {
    if (index < 0) return -1;
    if (!skipSeparators) return index < int(items_.size()) ? index : -1;
    int seen = 0;
    for (size_t row = 0; row < items_.size(); ++row) {
        if (items_[row].separator) continue;
        if (seen++ == index) return int(row);
    }
    return -1;
}

std::string LCocoaComboBoxManager::itemText(int index, bool skipSeparators) const {
    const int row = rowOfIndex(index, skipSeparators);
    return row >= 0 ? items_[size_t(row)].text : std::string();
}

void LCocoaComboBoxManager::getItemText(char* text, int index, bool skipSeparators) const {
    CopyComboText(text, itemText(index, skipSeparators));
}

int LCocoaComboBoxManager::findItem(const char* text) const {
    const std::string value = text != nullptr ? text : "";
    int index = 0;
    for (const Item& item : items_) {
        if (item.separator) continue;
        if (item.text == value) return index;
        ++index;
    }
    return -1;
}

void LCocoaComboBoxManager::getCurrentText(char* text) const { CopyComboText(text, currentText()); }

std::string LCocoaComboBoxManager::currentText() const {
    return box_ != nullptr ? box_->platformComboBox().Text() : std::string();
}

void LCocoaComboBoxManager::setCurrentText(const char* text) {
    zephon::ui::AssertMainThread();
    if (box_ != nullptr) box_->platformComboBox().SetText(text != nullptr ? text : "");
}

void LCocoaComboBoxManager::selectItemAtIndex(int index) {
    zephon::ui::AssertMainThread();
    const int row = rowOfIndex(index, true);
    if (row < 0 || box_ == nullptr) return;
    box_->platformComboBox().SetActive(row);
    box_->platformComboBox().SetText(items_[size_t(row)].text);
}

int LCocoaComboBoxManager::getSelecteditem() const {
    if (box_ == nullptr) return -1;
    const int row = box_->platformComboBox().Active();
    if (row < 0 || row >= int(items_.size()) || items_[size_t(row)].separator) return -1;
    int index = 0;
    for (int r = 0; r < row; ++r) {
        if (!items_[size_t(r)].separator) ++index;
    }
    return index;
}
