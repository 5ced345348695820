/*
 * Gives toolbar records value semantics while keeping track of which texts they own. A copy
 * duplicates every owned text and shares every unowned one. Copy assignment, the move constructor
 * and move assignment all go through swap, so the texts this record held before end up in another
 * record, whose destructor frees the owned ones. The kind predicates group the type codes into
 * families, and one code can belong to several families.
 */
#include "mac/toolbars/records/tool_bar_item.h"

#include <cstring>
#include <utility>

namespace LToolBar {

namespace {

char* DuplicateText(const char* text) {
    // A null text stays null; the copy includes the terminator.
    if (text == nullptr) return nullptr;
    const size_t length = strlen(text) + 1;
    char* copy = new char[length];
    memcpy(copy, text, length);
    return copy;
}

}  // namespace

ToolBarItem::~ToolBarItem() { FreeOwned(); }

// The members start from their defaults, with nothing owned, before CopyFrom fills them.
ToolBarItem::ToolBarItem(const ToolBarItem& other) { CopyFrom(other); }

ToolBarItem& ToolBarItem::operator=(const ToolBarItem& other) {
    if (this == &other) return *this;
    // The copy is complete before this record changes; after the swap, the copy's destructor frees
    // this record's old texts.
    ToolBarItem copy(other);
    swap(*this, copy);
    return *this;
}

// The moved-from record receives this record's default state, so it owns nothing and frees
// nothing.
ToolBarItem::ToolBarItem(ToolBarItem&& other) noexcept { swap(*this, other); }

ToolBarItem& ToolBarItem::operator=(ToolBarItem&& other) noexcept {
    // The other record takes over this record's old texts and frees the owned ones when it is
    // destroyed.
    swap(*this, other);
    return *this;
}

void ToolBarItem::FreeOwned() {
    if (bFreeText && text != nullptr) delete[] text;
    if (bFreeTip && tip != nullptr) delete[] tip;
    text = tip = nullptr;
    bFreeText = bFreeTip = false;
}

void ToolBarItem::CopyFrom(const ToolBarItem& other) {
    type = other.type;
    commandID = other.commandID;
    iconID = other.iconID;
    altText = other.altText;
    // An owned text is owned by one record only: the copy gets its own.
    text = other.bFreeText ? DuplicateText(other.text) : other.text;
    tip = other.bFreeTip ? DuplicateText(other.tip) : other.tip;
    // A null text never counts as owned.
    bFreeText = other.bFreeText && text != nullptr;
    bFreeTip = other.bFreeTip && tip != nullptr;
    // The label's second copy follows the label when it named the same text.
    if (other.altText == other.text) altText = text;
    reserved1 = other.reserved1;
    reserved2 = other.reserved2;
    reserved3 = other.reserved3;
}

void ToolBarItem::SetOwnedText(const char* value) {
    char* copy = DuplicateText(value);
    // The comparison is made before the old text is freed, so an altText that shared it moves to
    // the new copy.
    const bool sameAlt = altText == text;
    if (bFreeText && text != nullptr) delete[] text;
    text = copy;
    // A null value leaves the record with no text and nothing owned.
    bFreeText = copy != nullptr;
    if (sameAlt) altText = text;
}

void ToolBarItem::SetOwnedTip(const char* value) {
    char* copy = DuplicateText(value);
    if (bFreeTip && tip != nullptr) delete[] tip;
    tip = copy;
    bFreeTip = copy != nullptr;
}

bool ToolBarItem::IsDropDownItem() const {
    return type == kDropDownWithText || type == kGroupDropDown || type == kDropDownNoText || type == kDropDownCheck;
}

bool ToolBarItem::IsDropDownWholeItem() const {
    return type == kGroupDropDownWhole || type == kDropDownWhole || type == kDropDownWholeCheck;
}

bool ToolBarItem::IsGroupItem() const {
    return type == kGroupWithText || type == kGroupDropDown || type == kGroupDropDownWhole || type == kGroupNoText;
}

bool ToolBarItem::IsCheckItem() const {
    return type == kCheckWithText || type == kCheckNoText || type == kDropDownCheck || type == kDropDownWholeCheck;
}

void swap(ToolBarItem& a, ToolBarItem& b) noexcept {
    std::swap(a.type, b.type);
    std::swap(a.commandID, b.commandID);
    std::swap(a.iconID, b.iconID);
    std::swap(a.altText, b.altText);
    std::swap(a.text, b.text);
    std::swap(a.tip, b.tip);
    std::swap(a.bFreeText, b.bFreeText);
    std::swap(a.bFreeTip, b.bFreeTip);
    std::swap(a.reserved1, b.reserved1);
    std::swap(a.reserved2, b.reserved2);
    std::swap(a.reserved3, b.reserved3);
}

}  // namespace LToolBar

// For example, three titled entries followed by one with a null title give 3; a null list gives 0.
int LTabbedToolBarTabCount(const LTabbedToolBarTab* tabs) {
    int count = 0;
    if (tabs == nullptr) return 0;
    while (tabs[count].text != nullptr) ++count;
    return count;
}
