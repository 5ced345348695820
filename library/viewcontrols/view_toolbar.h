#pragma once
// The main window's tabbed toolbar: a header row of tab titles with the
// share-link and help buttons, and below it one row of items per tab. The
// window drives it with messages by command id (check, enable, show, image,
// rectangles, a bubble tip at an item); clicks reach the window as commands.
//
// The host's seam gives, besides the painting: the record types ToolbarItem
// and ToolbarTab (a tab's id, title, items and count; a null title ends a
// table), WindowHelp(window), WindowSendCommand(window, id) and
// WindowPopupMenuRightAlign(window, keys, keyCount, entries, count, x, y),
// a native menu whose right edge is at the point (entries with id -1 are
// separators); the chosen entry reaches the window as its command.

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "library/foundation/sized_array.h"
#include "library/system/key_to_command_map.h"
#include "library/system/text_encodings.h"
#include "library/viewcontrols/view_tabbed_container.h"
#include "library/viewcontrols/view_toolbar_messages.h"
#include "library/viewcontrols/view_toolbar_tab.h"
#include "library/viewcontrols/view_toolbar_tab_header_container.h"

template <class P>
class LViewToolbarTemplate : public LViewTabbedContainerTemplate<P, LViewToolbarTabHeaderContainerTemplate<P>> {
public:
    using Base = LViewTabbedContainerTemplate<P, LViewToolbarTabHeaderContainerTemplate<P>>;
    using typename Base::Box;
    using typename Base::Container;
    using typename Base::LGuiColor;
    using typename Base::LPaintContext;
    using typename Base::Platform;
    using typename Base::View;
    using LWindow = typename View::LWindow;
    using WindowHandle = typename View::WindowHandle;
    using Tab = LViewToolbarTabTemplate<P>;
    // Opens the product suite browser for a window; nothing until installed.
    using SuiteLaunch = void (*)(WindowHandle window);

    static constexpr int kHelpCommand = 2;

    LViewToolbarTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {}
    ~LViewToolbarTemplate() override = default;

    static void SetSuiteLaunch(SuiteLaunch launch) { suiteLaunch = launch; }

    void ViewInit() override {
        this->SetBackgroundColor(LViewColorThemeToolbar());
        Base::ViewInit();
        window = this->GetWindowPtr();
    }

    void Paint(LPaintContext& context) override {
        const Box& r = this->GetRect();
        Platform::FillBoxAliased(context, this->GetBackgroundColor(), r);
        Base::Paint(context);
        Platform::FillRectAliased(context, LGuiColor(LViewColorThemeToolbarBorder()), static_cast<int>(r.GetLeft()),
                                  static_cast<int>(r.GetBottom()) - 1, static_cast<int>(r.GetWidth()), 1);
    }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgToolbarRelayout:
                ForEachTab([](Tab& tab) {
                    tab.MessageSendSet(kViewMsgToolbarRelayout);
                    return false;
                });
                return 1;
            // Accepted and left alone: their item id is not even read.
            case kViewMsgToolbarSetMenuItemString:
            case kViewMsgToolbarSetMenuItemEnable:
                return 1;
            case kViewMsgToolbarGetHeight:
                message.IntSet(GetToolbarHeight());
                return 1;
            case kViewMsgToolbarGetCurrentTabIndex:
                message.IntSet(GetCurrentTabIndex());
                return 1;
            case kViewMsgToolbarGetCurrentTabId:
                message.IntSet(GetCurrentTabID());
                return 1;
            case kViewMsgToolbarGetItemRect:
                return WithAnswer<LViewToolbarItemRect>(message, [&](auto& r) { GetItemRect(r.id, r.rect); });
            case kViewMsgToolbarGetTabIndex:
                return WithAnswer<LViewToolbarTabIndex>(message, [&](auto& r) { r.index = TabIndexGet(r.id); });
            case kViewMsgToolbarGetItemCheck:
                return WithAnswer<LViewToolbarItemCheckState>(message,
                                                              [&](auto& r) { r.checked = GetItemCheck(r.id); });
            case kViewMsgToolbarGetTabRect:
                return WithAnswer<LViewToolbarTabRect>(message, [&](auto& r) { GetTabRect(r.id, r.rect); });
            case kViewMsgToolbarSetItemDropdown:
                return WithRecord<const LViewToolbarItemDropdownID>(
                    message, [&](auto& r) { SetItemDropdown(r.id, r.dropdownId); });
            case kViewMsgToolbarInitTabs: {
                if (const auto* table = message.DataGet<const typename Platform::ToolbarTab>()) InitTabs(table);
                return 1;
            }
            case kViewMsgToolbarSetItemCheck:
                return WithRecord<const LViewToolbarItemCheckState>(message,
                                                                    [&](auto& r) { SetItemCheck(r.id, r.checked); });
            case kViewMsgToolbarSetItemEnable:
                return WithRecord<const LViewToolbarItemEnableState>(message,
                                                                     [&](auto& r) { SetItemEnable(r.id, r.enabled); });
            case kViewMsgToolbarSetItemVisible:
                return WithRecord<const LViewToolbarItemVisibleState>(
                    message, [&](auto& r) { SetItemVisible(r.id, r.visible); });
            case kViewMsgToolbarBubbleTipAtItem:
                return WithRecord<const LViewToolbarItemBubbleTip>(
                    message, [&](auto& r) { BubbleTipRunAtItem(r.id, r.text, ""); });
            case kViewMsgToolbarSetShortcutKeys: {
                // The count comes through the second word; a missing count
                // reads as -1, which must not become a huge unsigned count.
                const int count = message.Int2Get();
                if (count <= 0) return 6;
                const auto* table = message.DataGetDirect<const LKeyToCommandMap>();
                return MessageHandleSetShortcutKeys(table, static_cast<unsigned long>(count));
            }
            case kViewMsgToolbarSetItemImage:
                return WithRecord<const LViewToolbarItemImageResourceID>(
                    message, [&](auto& r) { SetItemImage(r.id, r.imageId); });
            default:
                return Base::MessageHandler(message);
        }
    }

    void Command(int id, long data) override {
        switch (id) {
            case kHelpCommand:
            case kViewCommandHelp:
                if (window != nullptr) Platform::WindowHelp(window);
                return;
            case kViewToolbarLauncherId:
                if (window != nullptr && suiteLaunch != nullptr) suiteLaunch(this->GetWindowHandle());
                return;
            case kViewToolbarOverflowButtonId:
                ShowDropdownMenu();
                return;
            default:
                Base::Command(id, data);
        }
    }

    // Tabs from a table that ends with a null title; the first is selected
    // without a command to the window.
    template <class Record>
    void InitTabs(const Record* table) {
        if (table == nullptr) return;
        for (const Record* r = table; r->text != nullptr; ++r) {
            Tab* tab = this->template AddTab<Tab>(r->id, r->text);
            // A negative count would read far past the table.
            if (tab != nullptr && r->count > 0) tab->Init(r->items, static_cast<unsigned long>(r->count));
        }
        this->MessageSendSetInt(kViewMsgTabSelect, table->id);
    }

    int MessageHandleSetShortcutKeys(const LKeyToCommandMap* table, unsigned long count) {
        if (table == nullptr || count == 0) return 6;
        shortcutKeys.SetArrayCapacity(count);
        shortcutKeys.SetSize(count);
        for (unsigned long i = 0; i < count; ++i) {
            SetShortcutKey(table[i]);
            shortcutKeys[i] = table[i];
        }
        return 1;
    }

    // An item keeps the first key it is given.
    void SetShortcutKey(const LKeyToCommandMap& record) {
        ForEachTabHolding(record.command, [&](Tab& tab) {
            tab.MessageChildSetData(record.command, kViewMsgToolbarItemSetShortcut, record);
        });
    }

    void SetItemCheck(int id, bool checked) {
        ForEachTabHolding(id, [&](Tab& tab) { tab.MessageChildSetBool(id, kViewMsgToolbarItemSetChecked, checked); });
    }
    bool GetItemCheck(int id) {
        bool checked = false;
        ForEachTab([&](Tab& tab) {
            if (!tab.DoesChildViewExist(id)) return false;
            tab.MessageChildGetBool(id, kViewMsgToolbarItemGetChecked, checked);
            return true;
        });
        return checked;
    }
    void SetItemEnable(int id, bool enabled) {
        ForEachTabHolding(id, [&](Tab& tab) { tab.MessageChildSetBool(id, kViewMsgSetEnabled, enabled); });
    }
    void SetItemVisible(int id, bool visible) {
        ForEachTabHolding(id, [&](Tab& tab) {
            tab.MessageChildSetBool(id, kViewMsgSetVisible, visible);
            tab.MessageSendSet(kViewMsgToolbarRelayout);
        });
    }
    void SetItemDropdown(int id, int dropdownId) {
        ForEachTabHolding(id, [&](Tab& tab) {
            tab.MessageChildSetData(id, kViewMsgToolbarSetItemDropdown, LViewToolbarItemDropdownID(id, dropdownId));
        });
    }
    void SetItemImage(int id, int imageId) {
        ForEachTabHolding(id, [&](Tab& tab) { tab.MessageChildSetInt(id, kViewMsgToolbarItemLoadImage, imageId); });
    }
    // The native toolbar's menu entries have no counterpart here.
    void SetMenuItemEnable(int, bool) {}
    void SetMenuItemString(int, const char*) {}

    // In the toolbar's coordinates; an item in the overflow answers the "»"
    // button's rectangle.
    int GetItemRect(int id, Box& rect) {
        Tab* tab = CurrentTab();
        if (tab == nullptr) return 0;
        tab->MessageChildGetData(id, kViewMsgGetRect, rect);
        if (rect.IsEmpty()) tab->MessageChildGetData(kViewToolbarOverflowButtonId, kViewMsgGetRect, rect);
        Box body;
        this->MessageSendGetData(kViewMsgTabGetBodyRect, body);
        rect.Offset(body.GetLeft(), body.GetTop());
        return 1;
    }
    int GetTabRect(int id, Box& rect) {
        if (this->GetHeader() == nullptr) return 0;
        return this->GetHeader()->MessageChildGetData(id, kViewMsgGetRect, rect);
    }
    int TabIndexGet(int id) {
        int index = 0;
        int found = 0;
        ForEachTab([&](Tab& tab) {
            if (tab.GetId() == id) {
                found = index;
                return true;
            }
            ++index;
            return false;
        });
        return found;
    }
    int GetCurrentTabIndex() { return TabIndexGet(GetCurrentTabID()); }
    int GetCurrentTabID() {
        Tab* tab = CurrentTab();
        return tab != nullptr ? tab->GetId() : 0;
    }
    // Y(6.4) with 6.4 as the single-precision value just below it.
    int GetToolbarHeight() const { return this->MapCharacterUnitsToPixelsY(std::bit_cast<float>(0x40CCCCCCu)); }

    void BubbleTipRunAtItem(int id, const char* text, const char*) {
        Tab* target = nullptr;
        ForEachTab([&](Tab& tab) {
            if (!tab.DoesChildViewExist(id)) return false;
            bool visible = true;
            tab.MessageChildGetBool(id, kViewMsgGetVisible, visible);
            if (!visible) return false;
            target = &tab;
            return true;
        });
        if (target == nullptr) return;
        this->MessageSendSetInt(kViewMsgTabSelect, target->GetId());
        target->TooltipCloseSystem();
        target->BubbleTipRun(id, text);
    }

    // The current tab's overflow entries as a menu at the toolbar's lower
    // right corner. Without a window there is nowhere to show it.
    void ShowDropdownMenu() {
        const Box& r = this->GetRect();
        const int x = static_cast<int>(r.GetWidth());
        const int y = static_cast<int>(r.GetHeight());
        Tab* tab = CurrentTab();
        if (tab == nullptr) return;
        const std::vector<LViewToolbarDropdownMenuData> entries = MenuEntries(*tab);
        if (window == nullptr) return;
        Platform::WindowPopupMenuRightAlign(window, shortcutKeys.get(), shortcutKeys.GetSize(), entries.data(),
                                            entries.size(), x, y);
    }

    // The overflow list as menu entries: up to the first id 0, with a
    // separator only between two entries.
    static std::vector<LViewToolbarDropdownMenuData> MenuEntries(const Tab& tab) {
        std::vector<LViewToolbarDropdownMenuData> entries;
        const LSizedArrayRef<LViewToolbarDropdownMenuData> list = tab.GetDropDownMenuData();
        bool separator = false;
        for (uint64_t i = 0; i < list.GetSize(); ++i) {
            const LViewToolbarDropdownMenuData& entry = list[i];
            if (entry.id == 0) break;
            if (entry.id == -1) {
                separator = i != 0;
                continue;
            }
            if (separator) {
                LViewToolbarDropdownMenuData line;
                line.id = -1;
                entries.push_back(line);
                separator = false;
            }
            entries.push_back(entry);
        }
        return entries;
    }

    LWindow* GetWindow() const { return window; }
    LSizedArrayRef<LKeyToCommandMap> GetShortcutKeys() const { return shortcutKeys; }

    // The tab the body shows, null when none.
    Tab* CurrentTab() {
        Tab* current = nullptr;
        const int id = this->GetBody() != nullptr ? this->GetBody()->GetCurrentPage() : 0;
        ForEachTab([&](Tab& tab) {
            if (tab.GetId() != id) return false;
            current = &tab;
            return true;
        });
        return current;
    }

private:
    // A record message: 6 when the record is missing or of another size.
    template <class R, class F>
    static int WithRecord(LViewMessage& message, F f) {
        R* record = message.DataGet<R>();
        if (record == nullptr) return 6;
        f(*record);
        return 1;
    }
    template <class R, class F>
    static int WithAnswer(LViewMessage& message, F f) {
        R* record = message.DataSet<R>();
        if (record == nullptr) return 6;
        f(*record);
        return 1;
    }

    // Tabs in page order until f answers true.
    template <class F>
    void ForEachTab(F f) {
        LRefList<View> pages;
        this->MessageSendGetData(kViewMsgTabGetPages, pages);
        for (LListConstIterator<LListableRef<View>> it(pages); it.IsValid(); it.Next()) {
            if (f(static_cast<Tab&>(*it.Get()))) return;
        }
    }
    template <class F>
    void ForEachTabHolding(int id, F f) {
        ForEachTab([&](Tab& tab) {
            if (tab.DoesChildViewExist(id)) f(tab);
            return false;
        });
    }

    static inline SuiteLaunch suiteLaunch = nullptr;
    LWindow* window = nullptr;
    LSizedArray<LKeyToCommandMap> shortcutKeys;
};
