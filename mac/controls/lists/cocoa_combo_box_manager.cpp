/*
 * Keeps the combo box's rows in a vector of shared item records and sends the whole list to the
 * host after every change, because the host only takes rows through setListRows. Public calls take
 * either a row or an item index. Item indices become rows through rowOfItemIndex before rows_ is
 * touched, and the host's selected row becomes an item index again through itemIndexOfRow. Adding
 * checks for an exact text match through getItemWithText, which answers a row. Delegate calls from
 * the combo box send the dropdown and selection-change commands to the window, and an edit that
 * ends adds its text as an item.
 */
#include "mac/controls/lists/cocoa_combo_box_manager.h"

#include <algorithm>

#include "mac/controls/lists/cocoa_combo_box_impl.h"
#include "mac/controls/text_copy.h"
#include "mac/paint/gui_image.h"
#include "mac/shell/mac_window.h"
#include "platform/ui/thread_check.h"

namespace {

// The buffer size that getItemText and getCurrentText copy into, which every caller's buffer must
// provide.
constexpr size_t kComboTextBuffer = 260;

// A null text counts as the empty string, so it matches and creates items exactly as "" does.
std::string ComboText(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

// The box is used through its Host base; the static_cast adjusts the pointer to that base.
LCocoaComboBoxManager::LCocoaComboBoxManager(LCocoaComboBoxImpl* box, LMacWindow* window)
    : LCocoaComboBoxManager(static_cast<Host*>(box), window) {}

LCocoaComboBoxManager::LCocoaComboBoxManager(Host* host, LMacWindow* window) : cmbBox(host), pWindow(window) {}

// Walks the rows and counts only those that are not separators. Example: with rows [A, separator,
// B], index 1 skips row 1 and returns row 2; index 2 or a negative index returns -1.
int LCocoaComboBoxManager::rowOfItemIndex(int index) const {
    if (index < 0) return -1;
    int seen = 0;
    for (size_t row = 0; row < rows_.size(); ++row) {
        if (rows_[row]->isSeparator()) continue;
        if (seen++ == index) return int(row);
    }
    return -1;
}

// Counts the non-separator rows before this row. Example: with rows [A, separator, B], row 2 gives
// item 1; row 1 is a separator and gives -1, as does any row out of range.
int LCocoaComboBoxManager::itemIndexOfRow(int row) const {
    if (row < 0 || row >= int(rows_.size()) || rows_[size_t(row)]->isSeparator()) return -1;
    int index = 0;
    for (int r = 0; r < row; ++r) index += rows_[size_t(r)]->isSeparator() ? 0 : 1;
    return index;
}

LCocoaComboBoxItemModel* LCocoaComboBoxManager::itemAtIndex(int index) const {
    const int row = rowOfItemIndex(index);
    return row >= 0 ? rows_[size_t(row)].get() : nullptr;
}

// Sends the full (text, separator) list every time; without a host nothing is sent, but rows_ has
// still changed.
void LCocoaComboBoxManager::reload() {
    if (cmbBox == nullptr) return;
    std::vector<std::pair<std::string, bool>> rows;
    rows.reserve(rows_.size());
    for (const auto& item : rows_) rows.emplace_back(item->text(), item->isSeparator());
    cmbBox->setListRows(rows);
}

// Image indices of 1 and up are refused when there is no host or the host shows no images; 0 and
// negative indices pass and simply get no image.
bool LCocoaComboBoxManager::refusesImages(int image) const {
    return (cmbBox == nullptr || !cmbBox->showsImages()) && image >= 1;
}

std::shared_ptr<LCocoaComboBoxItemModel> LCocoaComboBoxManager::makeItem(const char* text, uint64_t data, int image,
                                                                          int selectedImage) {
    // A plain record is enough when images are not shown; otherwise the extended record carries
    // the image pointers.
    if (cmbBox == nullptr || !cmbBox->showsImages()) {
        return std::make_shared<LCocoaComboBoxItemModel>(ComboText(text), data);
    }
    auto item = std::make_shared<LCocoaComboBoxExtendedItemModel>(ComboText(text), data);
    setImageForItem(*item, image, selectedImage);
    return item;
}

int LCocoaComboBoxManager::appendItem(std::shared_ptr<LCocoaComboBoxItemModel> item) {
    rows_.push_back(std::move(item));
    reload();
    return int(rows_.size()) - 1;
}

int LCocoaComboBoxManager::addItem(const char* text) {
    return addItemWithData(text, 0);
}

// A duplicate text returns the existing row and leaves that row's data unchanged.
int LCocoaComboBoxManager::addItemWithData(const char* text, uint64_t data) {
    zephon::ui::AssertMainThread();
    const int found = getItemWithText(text);
    if (found >= 0) return found;
    return appendItem(std::make_shared<LCocoaComboBoxItemModel>(ComboText(text), data));
}

int LCocoaComboBoxManager::addItemWithDataImage(const char* text, uint64_t data, int image, int selectedImage) {
    zephon::ui::AssertMainThread();
    const int found = getItemWithText(text);
    if (found >= 0) return found;
    // Runs after the duplicate test, so an existing text is still answered even when its image
    // would be refused.
    if (refusesImages(image)) return -1;
    return appendItem(makeItem(text, data, image, selectedImage));
}

int LCocoaComboBoxManager::insertItem(const char* text, int row) {
    zephon::ui::AssertMainThread();
    const int found = getItemWithText(text);
    if (found >= 0) return found;
    if (row < 0) return -1;
    // At or past the end the call becomes an append, which sets no data and selects nothing.
    if (row >= int(rows_.size())) return addItem(text);
    rows_.insert(rows_.begin() + row, std::make_shared<LCocoaComboBoxItemModel>(ComboText(text)));
    // Unlike appending, inserting selects the new row when the list had no selection.
    reloadAndSelectItem(row);
    return row;
}

int LCocoaComboBoxManager::insertItemWithDataImage(const char* text, int row, uint64_t data, int image,
                                                   int selectedImage) {
    zephon::ui::AssertMainThread();
    const int found = getItemWithText(text);
    if (found >= 0) return found;
    // The same test as refusesImages: an image index of 1 or more is refused when images are not
    // shown.
    if ((cmbBox == nullptr || !cmbBox->showsImages()) && image > 0) return -1;
    if (row < 0) return -1;
    // The append repeats the duplicate and image tests in addItemWithDataImage; both have already
    // passed here.
    if (row >= int(rows_.size())) return addItemWithDataImage(text, data, image, selectedImage);
    rows_.insert(rows_.begin() + row, makeItem(text, data, image, selectedImage));
    reloadAndSelectItem(row);
    return row;
}

void LCocoaComboBoxManager::setImageForItem(LCocoaComboBoxExtendedItemModel& item, int image, int selectedImage) {
    // Without an image list the item keeps null images; an index outside 0 to count-1 leaves that
    // image null as well.
    if (pImageList == nullptr) return;
    const int count = pImageList->GetImageCount();
    if (image >= 0 && image < count) item.setImage(&pImageList->GetItemAtIndex((unsigned long)image)->image);
    if (selectedImage >= 0 && selectedImage < count) {
        item.setImageSelected(&pImageList->GetItemAtIndex((unsigned long)selectedImage)->image);
    }
}

void LCocoaComboBoxManager::reloadAndSelectItem(int row) {
    reload();
    // An existing selection, including one the host kept through the reload, is not replaced.
    if (cmbBox == nullptr || cmbBox->listSelectedRow() >= 0) return;
    if (row < 0 || row >= int(rows_.size())) return;
    cmbBox->selectListRow(row);
    // Selecting the row does not change the field, so the field text is set here as well.
    cmbBox->setFieldText(rows_[size_t(row)]->text());
}

void LCocoaComboBoxManager::addSeparator() {
    zephon::ui::AssertMainThread();
    // Separators are appended without the duplicate check, so several can follow one another.
    rows_.push_back(std::make_shared<LCocoaComboBoxItemModel>(LCocoaComboBoxItemModel::Separator()));
    reload();
}

// Answers a row, not an item index, and skips separators so that the separator text never matches.
int LCocoaComboBoxManager::getItemWithText(const char* text) const {
    const std::string value = ComboText(text);
    for (size_t row = 0; row < rows_.size(); ++row) {
        if (!rows_[row]->isSeparator() && rows_[row]->text() == value) return int(row);
    }
    return -1;
}

int LCocoaComboBoxManager::findItem(const char* text) const { return itemIndexOfRow(getItemWithText(text)); }

void LCocoaComboBoxManager::selectItemWithText(const char* text) {
    zephon::ui::AssertMainThread();
    const int row = getItemWithText(text);
    // Only the list selection changes; the field text is left as it is.
    if (row >= 0 && cmbBox != nullptr) cmbBox->selectListRow(row);
}

void LCocoaComboBoxManager::deleteItemAtIndex(int index) {
    zephon::ui::AssertMainThread();
    const int row = rowOfItemIndex(index);
    if (row < 0) return;
    // Removing a row shifts the item index of every later item down by one.
    rows_.erase(rows_.begin() + row);
    reload();
}

void LCocoaComboBoxManager::deleteAllItems() {
    zephon::ui::AssertMainThread();
    rows_.clear();
    reload();
}

void LCocoaComboBoxManager::selectItemAtIndex(int index) {
    zephon::ui::AssertMainThread();
    const int row = rowOfItemIndex(index);
    if (row < 0 || cmbBox == nullptr) return;
    // Sets the field text as well and then reloads; the host keeps the chosen row across
    // setListRows.
    cmbBox->selectListRow(row);
    cmbBox->setFieldText(rows_[size_t(row)]->text());
    reload();
}

int LCocoaComboBoxManager::getSelecteditem() const {
    if (cmbBox == nullptr) return -1;
    // A separator row and no selection both give -1.
    return itemIndexOfRow(cmbBox->listSelectedRow());
}

void LCocoaComboBoxManager::setItemData(uint64_t data, int index) {
    if (LCocoaComboBoxItemModel* item = itemAtIndex(index)) item->setData(data);
}

uint64_t LCocoaComboBoxManager::getItemDataAtIndex(int index) const {
    const LCocoaComboBoxItemModel* item = itemAtIndex(index);
    // Gives 0 both for an item whose data is 0 and for an index that names no item.
    return item != nullptr ? item->data() : 0;
}

int LCocoaComboBoxManager::getItemCount() const {
    return int(std::count_if(rows_.begin(), rows_.end(), [](const auto& item) { return !item->isSeparator(); }));
}

std::string LCocoaComboBoxManager::itemText(int index, bool skipSeparators) const {
    // With skipSeparators false the index is used as a row, so a separator row yields the
    // separator text.
    const int row = skipSeparators ? rowOfItemIndex(index) : index;
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)]->text() : std::string();
}

void LCocoaComboBoxManager::getItemText(char* text, int index, bool skipSeparators) const {
    LControlTextCopy(itemText(index, skipSeparators), text, kComboTextBuffer);
}

void LCocoaComboBoxManager::getCurrentText(char* text) const { LControlTextCopy(currentText(), text, kComboTextBuffer); }

std::string LCocoaComboBoxManager::currentText() const {
    return cmbBox != nullptr ? cmbBox->fieldText() : std::string();
}

void LCocoaComboBoxManager::setCurrentText(const char* text) {
    zephon::ui::AssertMainThread();
    if (cmbBox != nullptr) cmbBox->setFieldText(ComboText(text));
}

std::string LCocoaComboBoxManager::objectValueForItemAtIndex(int row) const { return itemText(row, false); }

void LCocoaComboBoxManager::comboBoxWillPopUp() {
    if (bPopupMenuOpen) return;  // a press on the arrow told already
    if (cmbBox != nullptr) cmbBox->sendToWindow(_dropdownCommand, pWindow);
    // Cleared only by comboBoxWillDismiss, so the dropdown command is sent once for each opening.
    bPopupMenuOpen = true;
}

void LCocoaComboBoxManager::comboBoxWillDismiss() { bPopupMenuOpen = false; }

void LCocoaComboBoxManager::comboBoxSelectionDidChange() {
    if (cmbBox != nullptr) cmbBox->sendToWindow(_selectionChangeCommand, pWindow);
}

void LCocoaComboBoxManager::controlDidFailToValidatePartialString(const std::string& error) {
    if (pWindow == nullptr || error.empty() || cmbBox == nullptr) return;
    // Shows the formatter's message in a bubble tip at this control.
    pWindow->BubbleTipRunError(cmbBox->controlId(), error.c_str(), "Unacceptable Character");
}

void LCocoaComboBoxManager::handleEndEditing() {
    const std::string text = currentText();
    // An empty field adds nothing, and a text already in the list is not added again.
    if (!text.empty()) addItem(text.c_str());
}
