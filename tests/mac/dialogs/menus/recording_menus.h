/*
 * Implements the menu toolkit interface over in-memory records, so menu code can run and be
 * inspected without a display. Every Menu or MenuItem handle the toolkit returns is really a
 * pointer to a FakeMenu or FakeItem, converted back and forth by M and I. The toolkit owns every
 * record for its whole lifetime, so handles stay valid after removal or release. InsertItem,
 * RemoveItem and SetSubmenu keep both links in step: an item's link to its menu, and a submenu's
 * link to its parent item. The fixture installs the toolkit, resets the main menu and gives it a
 * fresh bar before each test, and uninstalls the toolkit afterwards.
 */
#pragma once
// A menu toolkit without a display: menus and items as plain records, so
// the menu layer's tables, lookups and key equivalents are checked as data.
// Installed for a test's life by RecordingMenusTest.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mac/dialogs/menus/main_menu.h"
#include "platform/ui/menu.h"

struct FakeItem;

// refs starts at 1 for the creator and is only ever counted; nothing frees the record when it
// reaches zero, so a test can read the count to see whether references balance. data maps string
// keys to untyped pointers for SetMenuData and MenuData.
struct FakeMenu {
    std::string title;
    bool bar = false;
    int refs = 1;
    FakeItem* parent = nullptr;
    std::vector<FakeItem*> items;
    std::map<std::string, void*> data;
};

// tag is -1 until SetItemTag is called; menu is the menu the item sits in, null before InsertItem
// and after RemoveItem; submenu is the attached child menu, if any.
struct FakeItem {
    std::string title;
    bool separator = false;
    int tag = -1;
    bool action = false, enabled = true, checked = false, visible = true, imageSet = false;
    std::string tooltip, keyLabel;
    unsigned short keyChar = 0;
    unsigned keyMask = 0;
    FakeMenu* menu = nullptr;
    FakeMenu* submenu = nullptr;
};

class RecordingMenus : public zephon::ui::MenuToolkit {
public:
    using Menu = zephon::ui::Menu;
    using MenuItem = zephon::ui::MenuItem;

    // Callers treat handles as opaque; these four casts convert between handles and records, and
    // the overload is chosen by the argument type.
    static FakeMenu* M(Menu* m) { return reinterpret_cast<FakeMenu*>(m); }
    static FakeItem* I(MenuItem* i) { return reinterpret_cast<FakeItem*>(i); }
    static Menu* M(FakeMenu* m) { return reinterpret_cast<Menu*>(m); }
    static MenuItem* I(FakeItem* i) { return reinterpret_cast<MenuItem*>(i); }

    // The record stays in menus_ until the toolkit is destroyed, so the returned handle remains
    // usable even after its count drops to zero.
    Menu* NewMenu(const std::string& title, bool menuBar) override {
        menus_.push_back(std::make_unique<FakeMenu>());
        menus_.back()->title = title;
        menus_.back()->bar = menuBar;
        return M(menus_.back().get());
    }
    // Only adjusts the count; the record is never freed here.
    void RetainMenu(Menu* menu) override { ++M(menu)->refs; }
    void ReleaseMenu(Menu* menu) override { --M(menu)->refs; }
    bool IsMenuBar(Menu* menu) override { return M(menu)->bar; }
    std::string MenuTitle(Menu* menu) override { return M(menu)->title; }
    void SetMenuTitle(Menu* menu, const std::string& title) override { M(menu)->title = title; }
    // Tolerates a null menu, unlike most accessors here, which dereference the handle directly.
    MenuItem* ParentItem(Menu* menu) override { return menu != nullptr ? I(M(menu)->parent) : nullptr; }
    // Setting a key again replaces the earlier pointer; a null menu is ignored.
    void SetMenuData(Menu* menu, const char* key, void* value) override {
        if (menu != nullptr) M(menu)->data[key] = value;
    }
    void* MenuData(Menu* menu, const char* key) override {
        if (menu == nullptr) return nullptr;
        auto it = M(menu)->data.find(key);
        return it != M(menu)->data.end() ? it->second : nullptr;
    }
    // With no display there is no widget, so callers always get null.
    void* MenuWidget(Menu*) override { return nullptr; }
    MenuItem* NewItem(const std::string& title) override {
        items_.push_back(std::make_unique<FakeItem>());
        items_.back()->title = title;
        return I(items_.back().get());
    }
    // A separator is an ordinary item with an empty title and the flag set, so it takes a record
    // and a place in the list like any other item.
    MenuItem* NewSeparator() override {
        MenuItem* item = NewItem("");
        I(item)->separator = true;
        return item;
    }
    void InsertItem(Menu* menu, MenuItem* item, int index) override {
        auto& list = M(menu)->items;
        // An out-of-range index appends: with 3 items, both 5 and -1 become 3.
        if (index < 0 || index > int(list.size())) index = int(list.size());
        list.insert(list.begin() + index, I(item));
        I(item)->menu = M(menu);
    }
    // Unlinks both directions: the item leaves its menu's list, and its submenu loses its parent.
    // The record itself stays owned by items_.
    void RemoveItem(MenuItem* item) override {
        FakeItem* it = I(item);
        if (it->menu != nullptr) {
            auto& list = it->menu->items;
            // remove and erase drop every occurrence of the item, not only the first.
            list.erase(std::remove(list.begin(), list.end(), it), list.end());
        }
        if (it->submenu != nullptr) it->submenu->parent = nullptr;
        it->menu = nullptr;
        it->submenu = nullptr;
    }
    int ItemCount(Menu* menu) override { return int(M(menu)->items.size()); }
    MenuItem* ItemAt(Menu* menu, int index) override {
        // An index out of range gives null instead of reading past the list.
        return index >= 0 && index < ItemCount(menu) ? I(M(menu)->items[size_t(index)]) : nullptr;
    }
    Menu* ItemMenu(MenuItem* item) override { return item != nullptr ? M(I(item)->menu) : nullptr; }
    bool IsSeparator(MenuItem* item) override { return I(item)->separator; }
    std::string ItemTitle(MenuItem* item) override { return I(item)->title; }
    void SetItemTitle(MenuItem* item, const std::string& title) override { I(item)->title = title; }
    int ItemTag(MenuItem* item) override { return I(item)->tag; }
    void SetItemTag(MenuItem* item, int tag) override { I(item)->tag = tag; }
    bool ItemHasAction(MenuItem* item) override { return I(item)->action; }
    void SetItemHasAction(MenuItem* item, bool action) override { I(item)->action = action; }
    bool IsItemEnabled(MenuItem* item) override { return I(item)->enabled; }
    void SetItemEnabled(MenuItem* item, bool enabled) override { I(item)->enabled = enabled; }
    bool IsItemChecked(MenuItem* item) override { return I(item)->checked; }
    void SetItemChecked(MenuItem* item, bool checked) override { I(item)->checked = checked; }
    bool IsItemVisible(MenuItem* item) override { return I(item)->visible; }
    void SetItemVisible(MenuItem* item, bool visible) override { I(item)->visible = visible; }
    std::string ItemToolTip(MenuItem* item) override { return I(item)->tooltip; }
    void SetItemToolTip(MenuItem* item, const std::string& text) override { I(item)->tooltip = text; }
    // Records only that an image was set; the images themselves are not kept.
    void SetItemImage(MenuItem* item, const zephon::ui::MenuImage&, const zephon::ui::MenuImage&) override {
        I(item)->imageSet = true;
    }
    bool ItemHasImage(MenuItem* item) override { return I(item)->imageSet; }
    // The old submenu's parent is cleared first, so a menu detached this way no longer reports
    // this item; passing a null submenu just detaches.
    void SetSubmenu(MenuItem* item, Menu* submenu) override {
        if (I(item)->submenu != nullptr) I(item)->submenu->parent = nullptr;
        I(item)->submenu = M(submenu);
        if (submenu != nullptr) M(submenu)->parent = I(item);
    }
    Menu* Submenu(MenuItem* item) override { return item != nullptr ? M(I(item)->submenu) : nullptr; }
    void SetItemKeyEquivalent(MenuItem* item, unsigned short character, unsigned mask, const std::string& label) override {
        I(item)->keyChar = character;
        I(item)->keyMask = mask;
        I(item)->keyLabel = label;
    }
    unsigned short ItemKeyCharacter(MenuItem* item) override { return I(item)->keyChar; }
    unsigned ItemKeyMask(MenuItem* item) override { return I(item)->keyMask; }
    std::string ItemKeyLabel(MenuItem* item) override { return I(item)->keyLabel; }
    // A popup has nothing to show: its size is zero, and showing or closing it does nothing.
    zephon::ui::Point PopupSize(Menu*) override { return {}; }
    void Popup(Menu*, void*, zephon::ui::Point) override {}
    void ClosePopup(Menu*) override {}

    // The titles of the menu's items, one line each, "-" for a separator
    // and nested submenus indented.
    static std::string Outline(Menu* menu, int depth = 0) {
        std::string out;
        if (menu == nullptr) return out;
        for (FakeItem* item : M(menu)->items) {
            // Each level adds two spaces: a bar item File holding Open and a separator prints as
            // "File\n  Open\n  -\n".
            out += std::string(size_t(depth) * 2, ' ') + (item->separator ? "-" : item->title) + "\n";
            if (item->submenu != nullptr) out += Outline(M(item->submenu), depth + 1);
        }
        return out;
    }

private:
    // Nothing is ever erased, so raw handles held by the menu layer never dangle while the toolkit
    // exists.
    std::vector<std::unique_ptr<FakeMenu>> menus_;
    std::vector<std::unique_ptr<FakeItem>> items_;
};

// Each test has a fresh toolkit and a fresh menu bar titled "MainMenu".
class RecordingMenusTest : public ::testing::Test {
protected:
    // The toolkit must be installed before LMainMenu::Reset and NewMenu run. Releasing the bar
    // after SetMainMenu gives back the reference NewMenu started with, so refs then counts only
    // what others retained.
    void SetUp() override {
        zephon::ui::InstallMenuToolkit(&kit);
        LMainMenu::Reset();
        bar = kit.NewMenu("MainMenu", true);
        LMainMenu::SetMainMenu(bar, nullptr);
        kit.ReleaseMenu(bar);
    }
    // After the derived fixture's menus are gone: they give their
    // references back to this toolkit.
    ~RecordingMenusTest() override {
        // Reset runs while the toolkit is still installed, so anything the main menu gives back
        // still reaches kit; kit itself is destroyed only after this body.
        LMainMenu::Reset();
        zephon::ui::InstallMenuToolkit(nullptr);
    }

    RecordingMenus kit;
    // The main menu bar's handle; it stays valid after the release because the record lives in
    // kit.
    zephon::ui::Menu* bar = nullptr;
};
