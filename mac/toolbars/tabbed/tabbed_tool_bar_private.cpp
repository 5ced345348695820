/*
 * Implements the painted tabbed toolbar: a row of tabs with the help button and the share-link bar
 * at its right end, and under it the current tab's row of items. SetTabs turns the item records
 * into items. LayoutTabRow and LayoutButtonRow place the tabs and items for the current width, and
 * Arrange marks the items that fit as shown, leaving the rest to the chevron menu. Mouse events go
 * through fixed steps over pressed items, tabs, the help button, items and the share bar, and
 * repaint only what changed. Everything that reaches the window goes through pWindow, which stays
 * null until AttachWindow.
 */
#include "mac/toolbars/tabbed/tabbed_tool_bar_private.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "library/foundation/string_helpers.h"
#include "library/system/key_to_command_map.h"
#include "library/system/threads/tick_count.h"
#include "mac/shell/dark_theme.h"
#include "mac/shell/window.h"
#include "mac/toolbars/tabbed/tabbed_tool_bar.h"
#include "mac/toolbars/tabbed/tabbed_tool_bar_mac_window.h"

namespace {

constexpr int kDropDownDelayMs = 300;
constexpr int kCommandSwallowed = 123;
constexpr unsigned kHelpKey = 0x3002F;  // Command+Shift+/
constexpr const char* kHelpTip = "Show the program help pages";

// Presses of tab 0 and openings of the chevron menu closer than this count once.
constexpr uint32_t kRepeatGuardMs = 2;
// These guard times live at file level, so every toolbar in the process shares them.
uint32_t gLastTab0Press = 0;
bool gTab0Pressed = false;
uint32_t gLastChevronMenu = 0;
bool gChevronMenuOpened = false;

// The tick difference is unsigned, so it stays correct across a wraparound of the counter; before
// the first event, happened is false and nothing is guarded.
bool WithinGuard(bool happened, uint32_t last) { return happened && LGetTickCountMS() - last < kRepeatGuardMs; }

// The item kind of a record; 0 with no item for codes that name no kind.
bool KindOfRecord(const LToolBar::ToolBarItem& record, uint32_t& kind) {
    using Item = LToolBarItemInternal;
    // Push buttons are accepted with kind 0; any other record that sets none of the check, group
    // or drop-down flags is refused and gets no item.
    kind = 0;
    if (record.IsFlexibleSeparator()) {
        kind = Item::kSeparatorRightAligned;
    } else if (record.IsLineSeparator()) {
        kind = Item::kSeparator;
    } else if (record.type == LToolBar::ToolBarItem::kPushButton) {
        kind = 0;
    } else {
        if (record.IsCheckItem()) kind |= Item::kCheck;
        // A group keeps one of its items checked.
        if (record.IsGroupItem()) kind |= Item::kGroup | Item::kCheck;
        if (record.IsDropDownItem()) kind |= Item::kDropDown;
        if (record.IsDropDownWholeItem()) kind |= Item::kDropDownWhole;
        if (kind == 0) return false;
    }
    return true;
}

}  // namespace

LTabbedToolBarPrivate::TabColours::TabColours(LGuiColorRef outline, LGuiColorRef second, LGuiColorRef third,
                                              LGuiColorRef fourth, LGuiColorRef fillColour)
    : penOutline(outline), penSecond(second), colour3(third), colour4(fourth), fill(fillColour) {}

void LTabbedToolBarPrivate::TabColours::Set(LGuiColorRef outline, LGuiColorRef second, LGuiColorRef third,
                                            LGuiColorRef fourth, LGuiColorRef fillColour) {
    penOutline.ChangeColor(outline);
    penSecond.ChangeColor(second);
    colour3 = third;
    colour4 = fourth;
    fill = fillColour;
}

LTabbedToolBarPrivate::LTabbedToolBarPrivate()
    : crTabRow(211, 213, 215),
      penLine(LGuiColor(114, 122, 125)),
      penLine2(LGuiColor(114, 122, 125)),
      coloursCurrent(LGuiColor(114, 122, 125), LGuiColor(131, 138, 140), LGuiColor(255, 255, 255),
                     LGuiColor(255, 255, 255), LGuiColor(255, 255, 255)),
      coloursHot(LGuiColor(0, 137, 255), LGuiColor(125, 190, 255), LGuiColor(35, 131, 227), LGuiColor(85, 170, 255),
                 LGuiColor(85, 170, 255)),
      coloursFirst(LGuiColor(24, 99, 55), LGuiColor(118, 159, 136), LGuiColor(38, 122, 42), LGuiColor(107, 202, 69),
                   LGuiColor(0, 0, 0)),
      coloursFirstHot(LGuiColor(0, 137, 255), LGuiColor(125, 190, 255), LGuiColor(35, 131, 227),
                      LGuiColor(85, 170, 255), LGuiColor(150, 200, 255)) {}

// The timer, set with this toolbar as its target, is reset first, before the tabs and tooltip it
// could touch are torn down.
LTabbedToolBarPrivate::~LTabbedToolBarPrivate() {
    timer.TimerReset();
    tabs.clear();
    toolTip.Destroy();
}

// Without a window the units have a zero cell, so IsSet is false and sizes computed from them are
// not usable.
LToolBarUnits LTabbedToolBarPrivate::Units() const { return pWindow != nullptr ? pWindow->GetUnits() : LToolBarUnits{}; }

// Empty text measures 0 without a call; a measuring context, when set, wins over the textMeasure
// callback, and with neither the width is 0.
int LTabbedToolBarPrivate::MeasureText(const char* text, bool tabFont) const {
    if (text == nullptr || *text == 0) return 0;
    if (measuringContext != nullptr) return MeasureTextWidth(*measuringContext, text);
    return textMeasure ? textMeasure(text, tabFont) : 0;
}

void LTabbedToolBarPrivate::AttachWindow(LTabbedToolBarWindow* window) {
    // The bar takes this toolbar as its host only when there is a window; with no host it neither
    // reports a position nor draws.
    pWindow = window;
    bar.SetOwner(window != nullptr ? this : nullptr, Units());
    UpdateToolBarSizes();
}

void LTabbedToolBarPrivate::SetTabs(const LTabbedToolBarTab* list, const LKeyToCommandMap* keys,
                                    unsigned long keyCount) {
    // Hot, pressed and captured state indexes or points into the old tabs, so it is dropped along
    // with them.
    tabs.clear();
    iHotTab = iPressedTab = -1;
    pCapturedItem = nullptr;
    const int count = LTabbedToolBarTabCount(list);
    for (int t = 0; t < count; ++t) {
        auto tab = std::make_unique<LTabbedToolBarTabInternal>();
        tab->iCommandID = list[t].id;
        tab->SetOwnedText(list[t].text);
        for (int i = 0; list[t].items != nullptr && i < list[t].count; ++i) {
            const LToolBar::ToolBarItem& record = list[t].items[i];
            uint32_t kind = 0;
            // Records that name no item kind are skipped, so item indexes need not match record
            // indexes.
            if (!KindOfRecord(record, kind)) continue;
            LToolBarItemInternal& item = tab->AddItem();
            item.kind = kind;
            if (!item.IsSeparator()) {
                item.iCommandID = record.commandID;
                item.iMenuCommandID = record.commandID;
                // The icon id is stored as its absolute value, narrowed to 16 bits.
                item.sIconID = int16_t(std::abs(record.iconID));
                item.text = record.text != nullptr ? record.text : "";
                item.tip = record.tip != nullptr ? record.tip : "";
                unsigned long row = 0;
                // When keys has an entry for the command, the item keeps the key and its
                // description for the tooltip and the chevron menu.
                if (keys != nullptr && FindKey(keys, keyCount, record.commandID, row)) {
                    item.shortCutKey = keys[row].key;
                    LKeyGetDescription(item.shortCutKey, item.szShortCutKeyDescription);
                }
            }
        }
        // Every tab ends with a hidden chevron item, which LayoutButtonRow shows when the items do
        // not fit.
        LToolBarItemInternal& chevron = tab->AddItem();
        chevron.bChevron = true;
        chevron.bHidden = true;
        tabs.push_back(std::move(tab));
    }
    if (iCurrentTab >= GetTabCount()) iCurrentTab = GetTabCount() > 0 ? 0 : 1;
}

// Searches every tab, not only the current one, and returns the first match; chevrons and
// separators never match.
LToolBarItemInternal* LTabbedToolBarPrivate::FindItem(int commandID) const {
    for (const auto& tab : tabs) {
        for (const auto& item : tab->items) {
            if (!item->IsChevron() && !item->IsSeparator() && item->iCommandID == commandID) return item.get();
        }
    }
    return nullptr;
}

void LTabbedToolBarPrivate::TabHide(int index) {
    // An index that names no tab changes nothing.
    if (LTabbedToolBarTabInternal* tab = Tab(index)) tab->flags.Set(LTabbedToolBarTabInternal::Flags::kHidden);
    Update();
}

// bShareBarWanted holds the choice made here, which LayoutTabRow uses to bring the bar back after
// it gave way to the tabs; ShareLinkBarShow sets it the other way.
void LTabbedToolBarPrivate::ShareLinkBarHide() {
    bShareBarWanted = false;
    bar.SetActive(false);
    UpdateShareLinkBar();
}

void LTabbedToolBarPrivate::ShareLinkBarShow() {
    bShareBarWanted = true;
    bar.SetActive(true);
    UpdateShareLinkBar();
}

// All sizes follow the window's dialog units; the button row adds 32 icon pixels times the scale
// and one pixel, so at scale 2, if DialogUnits(13) is 26, it is 26 + 64 + 1 = 91.
void LTabbedToolBarPrivate::UpdateToolBarSizes() {
    if (!HasWindow()) return;
    const LToolBarUnits units = Units();
    iTabRowHeight = units.DialogUnits(13);
    iButtonRowHeight = int(units.DialogUnits(13) + 32 * units.scale + 1);
    iTabTop = units.DialogUnits(1);
    iTabHeight = iTabRowHeight - iTabTop;
    iMinTabWidth = units.DialogUnits(37);
    iTabGap = units.DialogUnits(2);
    // The bar gets the same units, so its side and pitch match this layout.
    bar.SetUnits(units);
}

int LTabbedToolBarPrivate::TabWidth(int index) const {
    const LTabbedToolBarTabInternal* tab = Tab(index);
    if (tab == nullptr) return 0;
    const LToolBarUnits units = Units();
    const int c = units.X(0.4f);
    // Each side gets c of padding, the body is at least iMinTabWidth, and iShrink, set by
    // LayoutTabRow, takes pixels off when the row is too narrow.
    return 2 * c + std::max(iMinTabWidth, units.Points(8) + MeasureText(tab->pszText, true)) - tab->iShrink;
}

int LTabbedToolBarPrivate::TabsWidth() const {
    int width = 0;
    for (int i = 0; i < GetTabCount(); ++i) {
        // A tab that is not visible adds neither width nor gap.
        if (!tabs[size_t(i)]->flags.IsVisible()) continue;
        width += TabWidth(i);
        if (i + 1 < GetTabCount()) width += iTabGap;
    }
    return width;
}

void LTabbedToolBarPrivate::GetTabPoints(int index, LPoint points[4]) const {
    const LTabbedToolBarTabInternal* tab = Tab(index);
    if (tab == nullptr) return;
    const int p = Units().Points(1);
    // The outline runs bottom-left, top-left, top-right, bottom-right; the last point ends one
    // point lower than the first.
    points[0] = LPoint(tab->iX, iTabHeight);
    points[1] = LPoint(tab->iX, iTabTop);
    points[2] = LPoint(tab->iX + tab->iWidth, iTabTop);
    points[3] = LPoint(tab->iX + tab->iWidth, iTabHeight + p);
}

void LTabbedToolBarPrivate::LayoutTabRow() {
    using Flags = LTabbedToolBarTabInternal::Flags;
    const LToolBarUnits units = Units();
    const int width = GetWidthPixels();
    // The right part: the help button at the end, the share-link bar before it.
    const int side = units.Y(0.941176f);
    const int gap = units.X(0.5f);
    // Example: a width of 800, a gap of 4 and a side of 16 give iTabsRight 776, the help button
    // from 780 to 796 and the share bar's right edge at 772.
    iTabsRight = width - gap - gap - side;
    helpButton.x = iTabsRight + gap;
    helpButton.y = (iTabRowHeight - side) / 2;
    helpButton.width = helpButton.height = side;
    bar.Move(iTabsRight - gap, helpButton.y);
    // ptMenu[1], the bottom-right of the button row, is the point that the chevron menu is
    // right-aligned to.
    ptMenu[0] = LPoint(0, iTabRowHeight);
    ptMenu[1] = LPoint(width, iButtonRowHeight + iTabRowHeight);

    // Shrinking restarts from zero on each layout, so widths are first measured unshrunk.
    for (auto& tab : tabs) tab->iShrink = 0;
    // A hidden current tab hands over to the next tab shown, else the previous one.
    if (LTabbedToolBarTabInternal* current = CurrentTab(); current != nullptr && current->flags.Has(Flags::kHidden)) {
        int next = -1;
        for (int i = iCurrentTab + 1; i < GetTabCount() && next == -1; ++i) {
            if (tabs[size_t(i)]->pszText != nullptr && !tabs[size_t(i)]->flags.Has(Flags::kHidden)) next = i;
        }
        for (int i = iCurrentTab - 1; i >= 0 && next == -1; --i) {
            if (!tabs[size_t(i)]->flags.Has(Flags::kHidden)) next = i;
        }
        if (next != -1) iCurrentTab = next;
    }
    // When the tabs do not fit, every collapsible tab collapses; the next loop reopens them one at
    // a time from the left while each one still fits.
    if (TabsWidth() > iTabsRight) {
        for (int i = GetTabCount() - 1; i >= 0; --i) {
            if (tabs[size_t(i)]->flags.Has(Flags::kMayCollapse)) tabs[size_t(i)]->flags.Set(Flags::kCollapsed);
        }
    }
    for (int i = 0; i < GetTabCount(); ++i) {
        LTabbedToolBarTabInternal& tab = *tabs[size_t(i)];
        if (!tab.flags.Has(Flags::kMayCollapse) || !tab.flags.Has(Flags::kCollapsed)) continue;
        // Its own width as it would be drawn: a tab collapsed from the start has never been drawn.
        if (TabsWidth() + TabWidth(i) + iTabGap < iTabsRight) tab.flags.Clear(Flags::kCollapsed);
    }
    // Whatever still does not fit is taken from the rightmost tabs first, each giving up to its
    // width less its text and 8 pixels: with 30 pixels over and 20 to spare on the last tab, that
    // tab shrinks by 20 and the one before it by 10.
    int excess = TabsWidth() - iTabsRight;
    if (excess > 0) {
        for (int i = GetTabCount() - 1; i >= 0 && excess >= 1; --i) {
            LTabbedToolBarTabInternal& tab = *tabs[size_t(i)];
            if (!tab.flags.IsVisible() || tab.pszText == nullptr) continue;
            const int room = TabWidth(i) - (MeasureText(tab.pszText, true) + 8);
            tab.iShrink = std::clamp(excess, 0, std::max(room, 0));
            excess -= tab.iShrink;
        }
    }
    // Visible tabs are placed left to right, starting one gap in, each followed by a gap.
    int x = iTabGap;
    for (int i = 0; i < GetTabCount(); ++i) {
        LTabbedToolBarTabInternal& tab = *tabs[size_t(i)];
        if (!tab.flags.IsVisible()) continue;
        tab.iX = x;
        tab.iWidth = TabWidth(i);
        x += tab.iWidth + iTabGap;
    }
    // The share-link bar gives way to the tabs and comes back when they leave it room.
    const int tabsEnd = TabsWidth() + iTabGap;
    if (bar.IsBarActive() && bar.GetBarLeftBorder() < tabsEnd) {
        bar.SetActive(false);
        bShareBarWanted = true;
    } else if (bShareBarWanted && !bar.IsBarActive() && bar.GetBarLeftBorder() >= tabsEnd) {
        bar.SetActive(true);
    }
}

void LTabbedToolBarPrivate::MeasureToolbarButton(LToolBarItemInternal& item, bool fromRight, int& x, int top,
                                                 int height) const {
    // Hidden items keep their old geometry and do not move x.
    if (item.IsHidden() || !HasWindow()) return;
    const LToolBarUnits units = Units();
    item.iY = top;
    item.iHeight = height;
    int width = 0;
    if (item.IsSeparator()) {
        width = units.DialogUnits(5);
    } else if (item.IsChevron()) {
        width = units.DialogUnits(11);
        // A chevron is always placed from the right, whatever the caller asks.
        fromRight = true;
    } else {
        const int label = MeasureText(item.GetText(), false);
        // A labelled item is at least a 32-point icon plus four character widths, or its label
        // plus two character widths when that is wider.
        width = std::max(units.X(2) + label, units.Points(32) + units.X(4));
        // Drop-downs add room for the arrow; a split drop-down then gives back up to X(2.5) of the
        // padding its label leaves unused, never less than zero, so a long label loses nothing.
        if (item.IsDropDown() || item.IsDropDownWhole()) width += units.X(1.875f);
        if (item.IsDropDown()) {
            width -= std::max(std::min(units.X(2.5f), width - units.X(2) - label - units.X(1.875f)), 0);
        }
    }
    item.iWidth = width;
    // From the right, x moves left by the width and the item starts at the new x; otherwise the
    // item starts at x and x moves right past it.
    if (fromRight) {
        x -= width;
        item.iX = x;
    } else {
        item.iX = x;
        x += width;
    }
}

std::vector<LToolBarItemInternal*> LTabbedToolBarPrivate::LayoutButtonRow() {
    // Returns the items that fit, from the last to the first; the items left out have their state
    // cleared.
    std::vector<LToolBarItemInternal*> chosen;
    LTabbedToolBarTabInternal* tab = CurrentTab();
    if (tab == nullptr || tab->iItemCount == 0) return chosen;
    const int count = tab->iItemCount;
    const int chevronIndex = tab->GetChevronsIndex();
    LToolBarItemInternal& chevron = *tab->Item(chevronIndex);
    const int width = GetWidthPixels();
    const int top = iTabRowHeight;
    // The chevron starts hidden on every layout and is shown again only when something overflows.
    tab->ChevronsHide();

    // Separators stand only before an item shown after them.
    bool itemAfter = false;
    // Walking from the right, itemAfter says whether a visible item stands between this separator
    // and the next separator to its right, so of two adjacent separators the left one is hidden; a
    // right-aligned separator starts a new run.
    for (int i = count - 1; i >= 0; --i) {
        LToolBarItemInternal& item = *tab->Item(i);
        if (item.IsChevron()) continue;
        if (!item.IsSeparator()) {
            if (!item.IsHidden()) itemAfter = true;
            continue;
        }
        if (item.IsSeparatorRightAligned()) {
            itemAfter = false;
            continue;
        }
        item.Hide(!itemAfter);
        itemAfter = false;
    }
    // A separator before every item has nothing to separate.
    int firstSeparator = -1, firstItem = -1;
    for (int i = 0; i < chevronIndex; ++i) {
        const LToolBarItemInternal& item = *tab->Item(i);
        if (item.IsHidden() || item.IsSeparatorRightAligned()) continue;
        if (item.IsSeparator() && firstSeparator == -1) firstSeparator = i;
        if (!item.IsSeparator() && firstItem == -1) firstItem = i;
    }
    // A separator is also hidden when it comes before every visible item, or when there is no
    // visible item at all.
    if (firstSeparator != -1 && (firstItem == -1 || firstSeparator < firstItem)) tab->Item(firstSeparator)->Hide(true);

    int rightAligned = -1;
    for (int i = 0; i < chevronIndex && rightAligned == -1; ++i) {
        if (tab->Item(i)->IsSeparatorRightAligned()) rightAligned = i;
    }

    int x = 0;
    const int leftEnd = rightAligned == -1 ? chevronIndex - 1 : rightAligned;
    // The items up to and including the right-aligned separator, or else up to the chevron, are
    // laid out from x = 0 at two pixels less than the row's height.
    for (int i = 0; i <= leftEnd; ++i) MeasureToolbarButton(*tab->Item(i), false, x, top, iButtonRowHeight - 2);

    if (rightAligned == -1) {
        // Without a right-aligned separator the row stays at the left; what
        // runs past the right edge goes to the chevron menu.
        int b = width;
        // Example: in a 600-pixel row whose items end at 650, the chevron is placed at the right
        // edge, and every item that does not end at or before its left edge is left out.
        if (x > width) {
            tab->ChevronsShow();
            int right = width - 1;
            MeasureToolbarButton(chevron, true, right, top, iButtonRowHeight);
            b = chevron.iX;
            chosen.push_back(&chevron);
        }
        for (int i = chevronIndex - 1; i >= 0; --i) {
            LToolBarItemInternal& item = *tab->Item(i);
            if (item.iX + item.iWidth <= b) {
                chosen.push_back(&item);
            } else {
                item.ClearState();
            }
        }
        return chosen;
    }

    // placeRight lays out the items after the right-aligned separator from the given x leftwards;
    // MeasureToolbarButton skips hidden items, so the chevron takes part only while it is shown.
    auto placeRight = [&](int& at) {
        for (int i = count - 1; i > rightAligned; --i) MeasureToolbarButton(*tab->Item(i), true, at, top, iButtonRowHeight);
    };
    x = width - 1;
    placeRight(x);
    tab->ChevronsShow();
    // The chevron is shown just long enough to be measured left of the right group, then hidden
    // again.
    MeasureToolbarButton(chevron, true, x, top, iButtonRowHeight);
    tab->ChevronsHide();

    const LToolBarItemInternal& separator = *tab->Item(rightAligned);
    for (int i = rightAligned + 1; i < chevronIndex; ++i) {
        const LToolBarItemInternal& item = *tab->Item(i);
        if (item.IsHidden()) continue;
        // When the right-aligned separator, laid out with the left group, reaches the first
        // visible right item, the chevron is shown and the right group is laid out again from the
        // right edge, now with the chevron at its end.
        if (separator.iX >= item.iX) {
            tab->ChevronsShow();
            x = width - 1;
            placeRight(x);
        }
        break;
    }
    // b, the limit for the left group, is the left edge of the first visible item after the
    // separator, else the chevron's.
    int b = chevron.iX;
    for (int i = rightAligned + 1; i <= chevronIndex; ++i) {
        const LToolBarItemInternal& item = *tab->Item(i);
        if (item.IsChevron() || !item.IsHidden()) {
            b = item.iX;
            break;
        }
    }
    // Items after the separator are always kept, and with nothing after it every item is kept; the
    // other left items are kept only when they end at or before b.
    const bool nothingAfter = rightAligned + 1 == chevronIndex;
    for (int i = count - 1; i >= 0; --i) {
        LToolBarItemInternal& item = *tab->Item(i);
        if (i > rightAligned || nothingAfter || item.iX + item.iWidth <= b) {
            chosen.push_back(&item);
        } else {
            item.ClearState();
        }
    }
    return chosen;
}

void LTabbedToolBarPrivate::Arrange() {
    LayoutTabRow();
    for (LToolBarItemInternal* item : LayoutButtonRow()) {
        // Hidden items and the right-aligned separator are never marked shown, and nothing is
        // marked without a window.
        if (HasWindow() && !item->IsHidden() && !item->IsSeparatorRightAligned()) item->SetShown();
    }
}

std::vector<LTabbedToolBarMenuEntry> LTabbedToolBarPrivate::ChevronMenuEntries() const {
    std::vector<LTabbedToolBarMenuEntry> entries;
    const LTabbedToolBarTabInternal* tab = CurrentTab();
    if (tab == nullptr) return entries;
    bool separatorPending = false;
    for (const auto& owned : tab->items) {
        const LToolBarItemInternal& item = *owned;
        // Only items left out of the row go to the menu; shown, hidden and chevron items are
        // skipped.
        if (item.IsShown() || item.IsHidden() || item.IsChevron()) continue;
        if (item.IsSeparator()) {
            // A separator is only remembered, and only after an entry, so the menu never starts or
            // ends with a separator or holds two in a row.
            separatorPending = !entries.empty();
            continue;
        }
        if (separatorPending) {
            LTabbedToolBarMenuEntry separator;
            separator.separator = true;
            entries.push_back(separator);
            separatorPending = false;
        }
        LTabbedToolBarMenuEntry entry;
        // A split drop-down offers its menu command, with an ellipsis after its text; the text is
        // cut to 259 characters.
        entry.command = item.IsDropDown() ? item.GetMenuCommandID() : item.GetCommandID();
        entry.text = item.GetText();
        if (item.IsDropDown()) entry.text += "...";
        if (entry.text.size() > 259) entry.text.resize(259);
        entry.key = item.GetShortCutKey();
        entry.enabled = item.IsEnabled();
        entry.checked = item.IsChecked();
        entries.push_back(entry);
    }
    return entries;
}

void LTabbedToolBarPrivate::ShowChevronMenu() {
    const std::vector<LTabbedToolBarMenuEntry> entries = ChevronMenuEntries();
    if (entries.empty() || !HasWindow()) return;
    // An opening within kRepeatGuardMs of the last one is ignored.
    if (WithinGuard(gChevronMenuOpened, gLastChevronMenu)) return;
    pWindow->ShowChevronMenu(entries, ptMenu[1]);
    gLastChevronMenu = LGetTickCountMS();
    gChevronMenuOpened = true;
}

// ---- Mouse ------------------------------------------------------------------

bool LTabbedToolBarPrivate::IsLBtnDown() const { return IsMouseButtonPressed(1); }

void LTabbedToolBarPrivate::ShowTipText(const char* text) {
    if (HasWindow()) pWindow->ShowTip(text, nullptr, 0);
}

void LTabbedToolBarPrivate::RemoveTip() {
    if (HasWindow()) pWindow->RemoveTip();
}

// A tab is hit only when it is visible and not disabled, lies left of iTabsRight, and the point is
// inside its part of the tab row, with the right and bottom edges excluded.
bool LTabbedToolBarPrivate::TabHit(const LTabbedToolBarTabInternal& tab, int x, int y) const {
    return tab.flags.IsVisible() && !tab.flags.Has(LTabbedToolBarTabInternal::Flags::kDisabled) && x < iTabsRight &&
           tab.iX <= x && x < tab.iX + tab.iWidth && iTabTop <= y && y < iTabRowHeight;
}

int LTabbedToolBarPrivate::WhichButtonHit(int x, int y) const {
    // Returns kTabbedToolBarHelpButton or 0; the help button is the only button tested.
    const bool hit = helpButton.x <= x && x <= helpButton.x + helpButton.width && helpButton.y <= y &&
                     y <= helpButton.y + helpButton.height;
    return hit ? kTabbedToolBarHelpButton : 0;
}

LRectangle LTabbedToolBarPrivate::GetButtonRect(int id) const {
    if (id != kTabbedToolBarHelpButton) return LRectangle();
    return LRectangle(helpButton.x, helpButton.y, helpButton.x + helpButton.width, helpButton.y + helpButton.height);
}

void LTabbedToolBarPrivate::EvMouseIn() {
    for (auto& tab : tabs) tab->ClearDown();
}

void LTabbedToolBarPrivate::EvMouseMove(int x, int y) {
    LTabbedToolBarTabInternal* tab = CurrentTab();
    // 1. An item being pressed follows the mouse while the control holds it.
    if (pCapturedItem != nullptr) {
        // While the control holds the mouse, the captured item looks down only while the cursor is
        // over it; once the hold is lost, the item is let go and forgotten.
        if (HoldsMouse()) {
            const bool over = IsInRow(y) && pCapturedItem->IsXHit(x);
            if (over) {
                pCapturedItem->MakeDown();
            } else {
                pCapturedItem->ClearDown();
            }
            UpdateItem(*pCapturedItem);
        } else {
            const bool wasDown = pCapturedItem->IsDown();
            pCapturedItem->ClearDown();
            if (wasDown) UpdateItem(*pCapturedItem);
            pCapturedItem = nullptr;
        }
        return;
    }
    // 2. Items already pressed or hot.
    if (tab != nullptr) {
        for (auto& owned : tab->items) {
            LToolBarItemInternal& item = *owned;
            const bool over = IsInRow(y) && item.IsXHit(x);
            // A down item under the cursor ends the move with its down look kept; off it, the down
            // look goes unless the item keeps its button down.
            if (item.IsDown() || item.IsMenuDown()) {
                const bool wasHot = item.IsHot();
                item.ClearHot();
                if (wasHot) UpdateItem(item);
                if (over) return;
                if (!item.IsKeepButtonDown() && item.IsDown()) {
                    item.ClearDown();
                    UpdateItem(item);
                }
            } else if (item.IsHot()) {
                // A hot item still under the cursor ends the move with nothing changed.
                if (over) return;
                item.ClearHot();
                UpdateItem(item);
            }
        }
    }
    // 3. Tabs.
    if (iTabTop <= y && y <= iTabRowHeight) {
        // In the tab row, the first item marked as showing its tip is unmarked, so that coming
        // back to that item shows its tip again in step 6.
        if (tab != nullptr) {
            for (auto& owned : tab->items) {
                if (owned->IsShowingTip()) {
                    owned->TipShown(false);
                    break;
                }
            }
        }
        for (int i = 0; i < GetTabCount(); ++i) {
            LTabbedToolBarTabInternal& candidate = *tabs[size_t(i)];
            if (!candidate.flags.IsVisible() || x < candidate.iX || x > candidate.iX + candidate.iWidth) continue;
            // Over the current tab the help button and the items are tracked as elsewhere.
            if (i == iCurrentTab) break;
            if (i == iHotTab) return;
            const int old = iHotTab;
            iHotTab = i;
            // Both the old and the new hot tab are repainted; UpdateTab ignores -1.
            UpdateTab(old);
            UpdateTab(i);
            if (HasWindow()) {
                if (candidate.szTip[0] != 0) {
                    ShowTipText(candidate.szTip);
                } else {
                    RemoveTip();
                }
            }
            return;
        }
    }
    // 4. A help button press follows the mouse.
    if (helpButton.pressedButton != 0) {
        // The pressed look follows whether the cursor is over the pressed button.
        helpButton.pressedLook = WhichButtonHit(x, y) == helpButton.pressedButton;
        Update();
        return;
    }
    // 5. The help button's hot look and tip.
    const int hot = WhichButtonHit(x, y);
    // Only a change of hot state repaints the button.
    if (hot != helpButton.hotButton) {
        helpButton.hotButton = hot;
        Update(GetButtonRect(kTabbedToolBarHelpButton));
    }
    if (!HasWindow()) return;
    // Moving off the tabs clears the hot tab and its tip.
    if (iHotTab != -1) {
        const int old = iHotTab;
        iHotTab = -1;
        UpdateTab(old);
        RemoveTip();
    }
    if (helpButton.hotButton != 0) {
        // tipButton remembers which button's tip is up, so the tip is shown once on entering the
        // button, not on every move.
        if (helpButton.tipButton == helpButton.hotButton) return;
        if (helpButton.tipButton == 0) {
            helpButton.tipButton = helpButton.hotButton;
            // The tip gives the help key as the shortcut of this toolbar's tool id.
            const LKeyToCommandMap keys[] = {{LKey(kHelpKey), iToolID}};
            pWindow->ShowTip(kHelpTip, keys, 1);
            return;
        }
    } else if (helpButton.tipButton != 0) {
        helpButton.tipButton = 0;
        RemoveTip();
        return;
    }
    // 6. Items.
    LToolBarItemInternal* chosen = nullptr;
    // An item turns hot only when no button is down and it is neither down nor hot already; each
    // item's tip is shown once per visit, tracked through TipShown.
    if (tab != nullptr && IsInRow(y)) {
        const bool buttonDown = IsLBtnDown();
        for (auto& owned : tab->items) {
            LToolBarItemInternal& item = *owned;
            if (!item.IsShown() || item.IsHidden() || item.IsSeparator()) continue;
            if (item.IsXHit(x)) {
                if (!buttonDown && !item.IsDown() && !item.IsHot()) {
                    item.MakeHot();
                    UpdateItem(item);
                }
                if (!item.IsShowingTip()) {
                    item.TipShown(true);
                    // When several items are under the cursor, the last one in order wins.
                    chosen = &item;
                }
            } else if (item.IsShowingTip()) {
                item.TipShown(false);
            }
        }
    }
    // 7. The chosen item's tip, with its shortcut.
    if (chosen != nullptr) {
        std::string text = chosen->GetTip();
        // The key description is added only to a non-empty tip: a tip T with description K becomes
        // T (K), cut to 259 characters.
        if (!text.empty() && chosen->GetShortCutKeyDescription()[0] != 0) {
            text += std::string(" (") + chosen->GetShortCutKeyDescription() + ")";
        }
        if (text.size() > 259) text.resize(259);
        if (!text.empty()) {
            ShowTipText(text.c_str());
        } else {
            RemoveTip();
        }
        return;
    }
    // 8. The share-link bar, else no tip.
    if (tab != nullptr && IsInRow(y)) {
        for (auto& owned : tab->items) {
            // An item still under the cursor whose tip is already up keeps that tip instead of
            // reaching the RemoveTip below.
            if (owned->IsShowingTip() && owned->IsXHit(x)) return;
        }
    }
    if (bar.IsBarActive()) {
        // The bar sees the move only after the items; a move onto a new bar button shows that
        // button's tip, and a move within the same button leaves the tip alone.
        if (bar.EvMouseMove(x, y)) UpdateShareLinkBar();
        if (bar.IsCursorOnBar()) {
            if (bar.IsCursorOnNewButton()) {
                char text[260] = {};
                bar.GetToolTip(text);
                ShowTipText(text);
            }
            return;
        }
    }
    RemoveTip();
}

void LTabbedToolBarPrivate::EvLButtonDown(int x, int y) {
    if (!HasWindow()) return;
    // A press ends hovering, so the hot tab and the help button's hot look are dropped first.
    if (iHotTab != -1) {
        const int old = iHotTab;
        iHotTab = -1;
        UpdateTab(old);
    }
    helpButton.hotButton = 0;
    // 2. Tabs.
    iPressedTab = -1;
    for (int i = 0; i < GetTabCount(); ++i) {
        if (TabHit(*tabs[size_t(i)], x, y)) {
            iPressedTab = i;
            break;
        }
    }
    // A second press on tab 0 within kRepeatGuardMs of the last one is ignored entirely.
    if (iPressedTab == 0) {
        if (WithinGuard(gTab0Pressed, gLastTab0Press)) {
            iPressedTab = -1;
            return;
        }
        gLastTab0Press = LGetTickCountMS();
        gTab0Pressed = true;
    }
    // A tab press goes no further; the tab is switched on release, in EvLButtonUp.
    if (iPressedTab != -1) {
        tabs[size_t(iPressedTab)]->MakeDown();
        UpdateTab(iPressedTab);
        return;
    }
    // 3. The help button.
    helpButton.pressedButton = WhichButtonHit(x, y);
    helpButton.pressedLook = helpButton.pressedButton != 0;
    if (helpButton.pressedButton != 0) Update(GetButtonRect(helpButton.pressedButton));
    // 4, 5. Items.
    uint32_t lastClick = gLastTab0Press;
    // Both item handlers get the time of the last tab-0 press, so no item is pressed within the
    // guard after one. OpenPopupMenu acts on menu parts, whole drop-downs and the chevron, and
    // DepressToolbarButton on every other item, so at most one of them acts.
    OpenPopupMenu(x, y, lastClick);
    DepressToolbarButton(x, y, lastClick);
    // 6. The share-link bar.
    if (bar.EvLButtonDown(x, y)) {
        // The bar comes last; it returns true for a press on any of its buttons, disabled ones
        // included, and only then is the mouse captured.
        CaptureMouse();
        UpdateShareLinkBar();
    }
}

LToolBarItemInternal* LTabbedToolBarPrivate::ItemToPress(int x, int y, uint32_t lastClick) {
    LTabbedToolBarTabInternal* tab = CurrentTab();
    // Returns the first shown, enabled, non-separator item under x in the row, clearing the hot
    // look of the items it passes over; nothing is returned within the tab-0 guard.
    if (tab == nullptr || WithinGuard(gTab0Pressed, lastClick) || !IsInRow(y)) return nullptr;
    LToolBarItemInternal* under = nullptr;
    for (auto& owned : tab->items) {
        LToolBarItemInternal& item = *owned;
        if (!item.IsShown() || item.IsHidden() || item.IsSeparator() || !item.IsEnabled()) continue;
        if (item.IsXHit(x)) {
            if (under == nullptr) under = &item;
        } else if (item.IsHot()) {
            item.ClearHot();
            UpdateItem(item);
        }
    }
    return under;
}

bool LTabbedToolBarPrivate::OpenPopupMenu(int x, int y, uint32_t& lastClick) {
    LToolBarItemInternal* item = ItemToPress(x, y, lastClick);
    if (item == nullptr) return false;
    // A press on a split drop-down's menu part gives it the menu-down look; a whole drop-down or
    // the chevron looks down as a whole.
    const bool menuPart = item->IsDropDown() && item->IsXMenuHit(x);
    if (!item->IsDropDownWhole() && !menuPart && !item->IsChevron()) return false;
    if (menuPart) {
        item->MakeMenuDown();
    } else {
        item->MakeDown();
    }
    // The item is held down while the menu or the command goes out, so an EvMouseOut in that time
    // leaves its look alone.
    item->KeepButtonDown(true);
    UpdateItem(*item);
    if (item->IsChevron()) {
        ShowChevronMenu();
    } else {
        // A whole drop-down posts its own command, a split one its menu command.
        pWindow->PostCommand(item->IsDropDownWhole() ? item->GetCommandID() : item->GetMenuCommandID());
        // The menu-pressed look goes shortly after the command.
        timer.TimerSet(kDropDownDelayMs, this);
    }
    item->KeepButtonDown(false);
    return true;
}

bool LTabbedToolBarPrivate::DepressToolbarButton(int x, int y, uint32_t& lastClick) {
    LToolBarItemInternal* item = ItemToPress(x, y, lastClick);
    if (item == nullptr) return false;
    if (item->IsDropDownWhole() || (item->IsDropDown() && item->IsXMenuHit(x)) || item->IsChevron()) return false;
    // The item is captured so that EvMouseMove can follow it and EvLButtonUp can let it go
    // wherever the release lands.
    CaptureMouse();
    pCapturedItem = item;
    item->MakeDown();
    item->ClearHot();
    UpdateItem(*item);
    return true;
}

void LTabbedToolBarPrivate::EvLButtonUp(int x, int y) {
    // The mouse is released before the window check, so it is let go even when there is no window.
    ReleaseMouse();
    if (!HasWindow()) return;
    // 2. A pressed tab released on it, or close to it.
    if (LTabbedToolBarTabInternal* pressed = Tab(iPressedTab)) {
        // The release counts for the tab when it lands within one character width of it: a tab at
        // 100 and 60 wide, with a slack of 7, takes releases from 93 to 166.
        const int slack = Units().X(1);
        const bool near = pressed->iX - slack <= x && x < pressed->iX + pressed->iWidth + slack &&
                          iTabTop - slack <= y && y < iTabRowHeight + slack;
        pressed->ClearDown();
        const int index = iPressedTab;
        iPressedTab = -1;
        // A release near the tab switches to it and ends the event; otherwise only the tab's look
        // is restored.
        if (near) {
            TabToolBarUpdate(index);
            return;
        }
        UpdateTab(index);
    }
    // 3. The share-link bar.
    const int command = bar.EvLButtonUp(x, y);
    if (command != -1) {
        pWindow->SendCommand(command);
        UpdateShareLinkBar();
    }
    // 4. The help button.
    if (helpButton.pressedButton != 0) {
        // Help opens only when the release is still on the button where the press began.
        const bool stillHit = WhichButtonHit(x, y) == helpButton.pressedButton;
        helpButton.pressedButton = 0;
        helpButton.pressedLook = false;
        Update(GetButtonRect(kTabbedToolBarHelpButton));
        if (stillHit) pWindow->CmHelp();
    }
    // 5. Items.
    LTabbedToolBarTabInternal* tab = CurrentTab();
    if (tab != nullptr && IsInRow(y)) {
        for (auto& owned : tab->items) {
            LToolBarItemInternal& item = *owned;
            // Only shown, enabled, down items that are not whole drop-downs are considered, and a
            // release on a split drop-down's menu part is passed over.
            if (!item.IsShown() || item.IsSeparator() || !item.IsEnabled() || item.IsDropDownWhole() || !item.IsDown())
                continue;
            if (item.IsDropDown() && item.IsXMenuHit(x)) continue;
            const bool under = item.IsXHit(x);
            if (under) {
                // In a group, the released item becomes the checked one and every other group item
                // is unchecked and raised; a plain check item toggles.
                if (item.IsCheckItem() && item.IsGroupItem()) {
                    item.SetChecked(true);
                    for (auto& other : tab->items) {
                        if (other.get() == &item || !other->IsGroupItem()) continue;
                        other->SetChecked(false);
                        other->KeepButtonDown(false);
                        other->ClearDown();
                        UpdateItem(*other);
                    }
                } else if (item.IsCheckItem()) {
                    item.SetChecked(!item.IsChecked());
                }
                item.KeepButtonDown(true);
                // Only positive command ids are posted.
                if (item.GetCommandID() > 0) pWindow->PostCommand(item.GetCommandID());
            }
            // A checked check item stays down as its checked look; every other item is raised,
            // including one released off the cursor.
            if (!(item.IsCheckItem() && item.IsChecked())) {
                item.ClearDown();
                item.KeepButtonDown(false);
                item.ClearMenuDown();
                UpdateItem(item);
            }
            // The loop stops at the first item under the cursor.
            if (under) break;
        }
    }
    // 6. The captured item lets go.
    if (pCapturedItem != nullptr) {
        // The captured item is raised unless it is a checked check item, and the pointer is
        // cleared either way.
        if (pCapturedItem->IsDown() && !(pCapturedItem->IsCheckItem() && pCapturedItem->IsChecked())) {
            pCapturedItem->ClearDown();
            UpdateItem(*pCapturedItem);
        }
        pCapturedItem = nullptr;
    }
    Update();
}

void LTabbedToolBarPrivate::EvRButtonDown(int x, int y) {
    // Only a right-click on a share-bar button shows the bar's menu.
    if (!HasWindow() || !bar.EvRButtonDown(x, y)) return;
    pWindow->ShowShareBarMenu(bar);
    RemoveTip();
}

void LTabbedToolBarPrivate::EvMouseOut() {
    if (iHotTab != -1) {
        const int old = iHotTab;
        iHotTab = -1;
        UpdateTab(old);
    }
    for (auto& tab : tabs) tab->ClearDown();
    if (LTabbedToolBarTabInternal* tab = CurrentTab()) {
        for (auto& owned : tab->items) {
            LToolBarItemInternal& item = *owned;
            bool changed = item.IsHot();
            item.ClearHot();
            // Items kept down and checked check items keep their down look, and an item is
            // repainted only when something about it changed.
            if (!item.IsKeepButtonDown() && !(item.IsCheckItem() && item.IsChecked())) {
                changed = changed || item.IsDown() || item.IsMenuDown();
                item.ClearDown();
                item.ClearMenuDown();
            }
            if (item.IsShowingTip()) {
                RemoveTip();
                item.TipShown(false);
            }
            if (changed) UpdateItem(item);
        }
    }
    if (helpButton.hotButton != 0) {
        helpButton.hotButton = 0;
        helpButton.pressedButton = 0;
        helpButton.pressedLook = false;
        if (helpButton.tipButton != 0) RemoveTip();
        helpButton.tipButton = 0;
        Update(GetButtonRect(kTabbedToolBarHelpButton));
    }
    if (bar.EvMouseOut()) UpdateShareLinkBar();
}

void LTabbedToolBarPrivate::PaintControlCommand(int id, int notify) {
    // A command with the kCommandSwallowed id stops here; every other command goes to the base
    // class.
    if (id == kCommandSwallowed) return;
    LPaintControlPrePaint::PaintControlCommand(id, notify);
}

void LTabbedToolBarPrivate::TabToolBarUpdate(int index) {
    if (index < 0 || index >= GetTabCount()) return;
    // The tab's command is sent only when the current tab changes and there is a window; the
    // toolbar is repainted either way.
    if (HasWindow() && index != iCurrentTab) {
        iCurrentTab = index;
        pWindow->SendCommand(tabs[size_t(index)]->iCommandID);
    }
    Update();
}

void LTabbedToolBarPrivate::UpdateTab(int index) {
    const LTabbedToolBarTabInternal* tab = Tab(index);
    if (tab == nullptr) return;
    // The repainted area reaches one point past the tab's width.
    Update(tab->iX, iTabTop, tab->iWidth + Units().Points(1), iTabHeight);
}

void LTabbedToolBarPrivate::UpdateItem(const LToolBarItemInternal& item) { Update(item.GetRect()); }

void LTabbedToolBarPrivate::UpdateShareLinkBar() {
    LRectangle rect;
    bar.GetBarPosition(rect);
    Update(rect);
}

// EvMouseOut clears the down and menu-down looks of items no longer kept down, which after
// OpenPopupMenu includes the drop-down it pressed.
void LTabbedToolBarPrivate::tmntfTimer() {
    EvMouseOut();
    Update();
}

// The bar takes the new units before UpdateButtonsLayout, which rescales the button offsets by the
// ratio of the new scale to the one they were made for; the sizes and fonts follow after.
void LTabbedToolBarPrivate::EvDisplayScaleFactorChanged(double) {
    if (pToolBar == nullptr) return;
    bar.SetUnits(Units());
    bar.UpdateButtonsLayout();
    UpdateToolBarSizes();
    if (LWindow* window = GetControlParentWindow(); window != nullptr && HasWindow()) {
        LTabbedToolBarMacWindow::MakeFonts(*window, *this);
    }
    Update();
}
