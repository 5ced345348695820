/*
 * Manages a tab's title, which the tab frees only while kOwnsText is set, and its list of items.
 * AddItem keeps iItemCount equal to the list's size, and the last item is the chevron that
 * ChevronsHide and ChevronsShow toggle.
 */
#include "mac/toolbars/tabbed/tabbed_tool_bar_tab_internal.h"

#include <cstring>

// A borrowed title, without kOwnsText, is left alone.
LTabbedToolBarTabInternal::~LTabbedToolBarTabInternal() {
    if (flags.Has(Flags::kOwnsText)) delete[] pszText;
}

// Frees any title the tab owns first. A null title leaves the tab without a title and without
// ownership.
void LTabbedToolBarTabInternal::SetOwnedText(const char* title) {
    if (flags.Has(Flags::kOwnsText)) delete[] pszText;
    pszText = nullptr;
    flags.Clear(Flags::kOwnsText);
    if (title == nullptr) return;
    // The copy includes the terminating zero.
    const size_t length = strlen(title) + 1;
    char* copy = new char[length];
    memcpy(copy, title, length);
    pszText = copy;
    flags.Set(Flags::kOwnsText);
}

// The returned reference stays valid as items grow, because each item lives behind its own
// unique_ptr.
LToolBarItemInternal& LTabbedToolBarTabInternal::AddItem() {
    items.push_back(std::make_unique<LToolBarItemInternal>());
    iItemCount = int(items.size());
    return *items.back();
}

// With no items, the chevron's index is -1, Item returns null, and nothing happens.
void LTabbedToolBarTabInternal::ChevronsHide() {
    if (LToolBarItemInternal* chevron = Item(GetChevronsIndex())) chevron->Hide(true);
}

void LTabbedToolBarTabInternal::ChevronsShow() {
    if (LToolBarItemInternal* chevron = Item(GetChevronsIndex())) chevron->Hide(false);
}
