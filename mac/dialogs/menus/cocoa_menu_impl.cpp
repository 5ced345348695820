/*
 * Builds menus and dispatches their choices on top of the menu toolkit. Each item carries its
 * command as a tag, with -1 meaning none, and lookups walk the whole tree depth first, so a
 * command matches in any submenu. Most setters apply to every item with the command, while getters
 * and checkItem use the first. Actionable items call handleItemClick, which sends the tag to the
 * custom-drawn control whose popup is open, else the current popup window, else the window stored
 * in the menu's data under kMenuParentWindowKey. getKeyEquivalentForLKey gives shortcuts one
 * encoding for both display and key matching.
 */
#include "mac/dialogs/menus/cocoa_menu_impl.h"

#include <cstring>
#include <cwctype>

#include "mac/dialogs/menus/main_menu.h"
#include "mac/dialogs/menus/menu_item.h"
#include "mac/paint/gui_image.h"
#include "mac/shell/cocoa_view_base.h"
#include "mac/shell/key_handler.h"
#include "mac/shell/native_application.h"
#include "mac/shell/window.h"
#include "platform/ui/thread_check.h"

const char* const kMenuParentWindowKey = "zephon-menu-parent-window";

// The popup being tracked, set by the popup code and read by handleItemClick. The paint view is
// held weakly, so a control destroyed while its menu is open is never called.
LWindow* LCocoaMenuImpl::pCurrentPopupMenuWindow = nullptr;
std::weak_ptr<LNativeView> LCocoaMenuImpl::currentPopupPaintView;
bool LCocoaMenuImpl::bPopupForPaintControl = false;

void LCocoaMenuImpl::setCurrentPopupMenuPaintControlView(LNativeView* view) {
    currentPopupPaintView = view != nullptr ? view->weak_from_this() : std::weak_ptr<LNativeView>();
    // The flag stays set even if the view expires later, so such a choice then goes nowhere rather
    // than to a window.
    bPopupForPaintControl = view != nullptr;
}

namespace {

zephon::ui::MenuToolkit& Kit() { return zephon::ui::Menus(); }

std::string Prepared(const char* title) {
    // Titles pass through LPrepareForMenuItem into a 260-byte buffer, the same size that CopyOut
    // limits its writes to.
    char out[260];
    LPrepareForMenuItem(out, title);
    return out;
}

void CopyOut(char* output, const std::string& text) {
    if (output == nullptr) return;
    // The output buffer is taken to hold 260 bytes: a 300-byte title keeps its first 259 bytes
    // plus the terminator, and a null output is ignored.
    const size_t n = std::min(text.size(), size_t(259));
    memcpy(output, text.data(), n);
    output[n] = 0;
}

// Depth first: the menu's items in order, each followed by its submenu's.
template <class F>
bool Walk(NSMenu* menu, const F& visit) {
    // The walk stops at the first visit that returns true and passes that result up through every
    // level. An item's submenu is searched before the item's later siblings.
    if (menu == nullptr) return false;
    const int count = Kit().ItemCount(menu);
    for (int i = 0; i < count; ++i) {
        NSMenuItem* item = Kit().ItemAt(menu, i);
        if (visit(item)) return true;
        if (Walk(Kit().Submenu(item), visit)) return true;
    }
    return false;
}

zephon::ui::MenuImage FirstPicture(const LGuiImage& image) {
    zephon::ui::MenuImage out;
    const std::shared_ptr<NSImage>& platform = image.GetCocoaImage();
    // An image with no platform image or no representation gives an empty MenuImage. Only the
    // first representation is used, and its pixel size is kept apart from the image's size in
    // points.
    if (!platform || platform->representations.empty()) return out;
    const CGImage& picture = platform->representations.front();
    if (!picture.IsValid()) return out;
    out.data = picture.PremultipliedData();
    out.width = picture.Width();
    out.height = picture.Height();
    out.stride = picture.Stride();
    out.pointsWidth = platform->size.width;
    out.pointsHeight = platform->size.height;
    return out;
}

// The keys of the platform's function-key characters, by virtual key code.
unsigned short FunctionKeyCharacter(unsigned short keyCode) {
    static const unsigned short kFKeys[][2] = {
        {122, 0xF704}, {120, 0xF705}, {99, 0xF706},  {118, 0xF707}, {96, 0xF708},  {97, 0xF709},  {98, 0xF70A},
        {100, 0xF70B}, {101, 0xF70C}, {109, 0xF70D}, {103, 0xF70E}, {111, 0xF70F}, {105, 0xF710}, {107, 0xF711},
        {113, 0xF712}, {106, 0xF713}, {64, 0xF714},  {79, 0xF715},  {80, 0xF716},  {90, 0xF717},
        {36, 0x000D},  {51, 0x0008},  {53, 0x001B},  {110, 0xF735}, {114, 0xF746}, {115, 0xF729}, {116, 0xF72C},
        {117, 0x007F}, {119, 0xF72B}, {121, 0xF72D}, {123, 0xF702}, {124, 0xF703}, {125, 0xF701}, {126, 0xF700},
    };
    // Linear search of the fixed table; a code not in it gives 0, which callers treat as no
    // shortcut.
    for (const auto& row : kFKeys) {
        if (row[0] == keyCode) return row[1];
    }
    // No key table of the system uses another one: such a key gets none.
    return 0;
}

// The key as its shortcut reads (a shifted character shows without Shift).
std::string ShortcutLabel(LKey key) {
    // A blank key has no label.
    if (key.IsBlank()) return "";
    char text[260];
    key.GetDescription(text);
    return text;
}

bool ItemIsChoosable(NSMenuItem* item) {
    // Climbs from the item through each enclosing item, so a hidden or disabled ancestor makes an
    // enabled item unchoosable.
    for (NSMenuItem* at = item; at != nullptr; at = Kit().ParentItem(Kit().ItemMenu(at))) {
        if (!Kit().IsItemEnabled(at) || !Kit().IsItemVisible(at)) return false;
    }
    return true;
}

}  // namespace

NSMenu* LCocoaMenuImpl::createMenu(const char* title, LWindow*) {
    zephon::ui::AssertMainThread();
    return Kit().NewMenu(Prepared(title), false);
}

NSMenuItem* LCocoaMenuImpl::createItem(int command, const char* title) {
    // Every item's target: this class.
    Kit().SetActivationHandler(&LCocoaMenuImpl::handleItemClick);
    NSMenuItem* item = Kit().NewItem(Prepared(title));
    // Negative commands become -1, the tag that the lookups and handleItemClick treat as no
    // command; such items also get no action.
    Kit().SetItemTag(item, command < 0 ? -1 : command);
    Kit().SetItemHasAction(item, command >= 0);
    return item;
}

void LCocoaMenuImpl::findItems(NSMenu* menu, int command, std::vector<NSMenuItem*>* items) {
    // -1 is the tag of submenu holders and commandless items, so searching for it returns nothing.
    if (command == -1 || items == nullptr) return;
    Walk(menu, [&](NSMenuItem* item) {
        // Items are collected in walk order, each parent before the items of its submenu.
        if (Kit().ItemTag(item) == command) items->push_back(item);
        return false;
    });
}

NSMenuItem* LCocoaMenuImpl::findFirstItem(NSMenu* menu, int command) {
    if (command == -1) return nullptr;
    NSMenuItem* found = nullptr;
    Walk(menu, [&](NSMenuItem* item) {
        if (Kit().ItemTag(item) != command) return false;
        found = item;
        return true;
    });
    return found;
}

NSMenuItem* LCocoaMenuImpl::addItem(NSMenu* menu, int command, const char* title) {
    if (menu == nullptr) return nullptr;
    NSMenuItem* item = createItem(command, title);
    // An index of -1 appends at the end.
    Kit().InsertItem(menu, item, -1);
    return item;
}

NSMenuItem* LCocoaMenuImpl::addItem(NSMenu* menu, int command, const char* title, LKey shortcut) {
    NSMenuItem* item = addItem(menu, command, title);
    // A null menu gives no item and no shortcut.
    if (item == nullptr) return nullptr;
    unsigned mask = 0;
    const unsigned short character = getKeyEquivalentForLKey(shortcut, &mask);
    // A key with no character (0) clears both the shortcut and its label.
    Kit().SetItemKeyEquivalent(item, character, mask, character != 0 ? ShortcutLabel(shortcut) : "");
    return item;
}

NSMenuItem* LCocoaMenuImpl::insertItemAtIndex(NSMenu* menu, int command, int index, const char* title) {
    if (menu == nullptr) return nullptr;
    NSMenuItem* item = createItem(command, title);
    Kit().InsertItem(menu, item, index);
    return item;
}

namespace {

int IndexOf(NSMenu* menu, NSMenuItem* item) {
    const int count = Kit().ItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (Kit().ItemAt(menu, i) == item) return i;
    }
    return -1;
}

}  // namespace

NSMenuItem* LCocoaMenuImpl::insertItemBeforeCommand(NSMenu* menu, int command, int beforeCommand, const char* title) {
    NSMenuItem* reference = findFirstItem(menu, beforeCommand);
    if (reference == nullptr) return nullptr;
    // The new item goes into the menu that holds the reference, which may be a submenu deep below
    // menu.
    NSMenu* own = Kit().ItemMenu(reference);
    return insertItemAtIndex(own, command, IndexOf(own, reference), title);
}

NSMenuItem* LCocoaMenuImpl::insertItemAfterCommand(NSMenu* menu, int command, int afterCommand, const char* title) {
    NSMenuItem* reference = findFirstItem(menu, afterCommand);
    if (reference == nullptr) return nullptr;
    // Only inside a submenu: a top-level item of a bar takes nothing after it.
    NSMenu* own = Kit().ItemMenu(reference);
    if (Kit().ParentItem(own) == nullptr) return nullptr;
    return insertItemAtIndex(own, command, IndexOf(own, reference) + 1, title);
}

void LCocoaMenuImpl::addSeparator(NSMenu* menu) {
    if (menu != nullptr) Kit().InsertItem(menu, Kit().NewSeparator(), -1);
}

void LCocoaMenuImpl::insertSeparatorAtIndex(NSMenu* menu, int index) {
    if (menu != nullptr) Kit().InsertItem(menu, Kit().NewSeparator(), index);
}

void LCocoaMenuImpl::insertSeparatorBeforeCommand(NSMenu* menu, int command) {
    NSMenuItem* reference = findFirstItem(menu, command);
    if (reference == nullptr) return;
    NSMenu* own = Kit().ItemMenu(reference);
    insertSeparatorAtIndex(own, IndexOf(own, reference));
}

void LCocoaMenuImpl::AttachSubmenu(NSMenuItem* item, NSMenu* subMenu) {
    // A menu belongs to one item: one that has a place already goes as a copy.
    if (Kit().ParentItem(subMenu) == nullptr) {
        Kit().SetSubmenu(item, subMenu);
        return;
    }
    // The copy is released right after being attached, the same way copyMenu handles its own
    // submenus.
    NSMenu* copy = copyMenu(subMenu);
    Kit().SetSubmenu(item, copy);
    Kit().ReleaseMenu(copy);
}

NSMenuItem* LCocoaMenuImpl::addSubmenu(NSMenu* menu, const char* title, NSMenu* subMenu) {
    if (menu == nullptr || subMenu == nullptr) return nullptr;
    const std::string prepared = Prepared(title);
    NSMenuItem* item = Kit().NewItem(prepared);
    // The tag -1 keeps the holder out of command lookups and makes handleItemClick ignore clicks
    // on it.
    Kit().SetItemTag(item, -1);
    Kit().SetItemHasAction(item, true);
    Kit().InsertItem(menu, item, -1);
    AttachSubmenu(item, subMenu);
    // Named through Submenu(item), not subMenu, because a copy may have been attached instead.
    Kit().SetMenuTitle(Kit().Submenu(item), prepared);
    return item;
}

NSMenuItem* LCocoaMenuImpl::addSubmenuForCommand(NSMenu* menu, int command, NSMenu* subMenu) {
    NSMenuItem* item = findFirstItem(menu, command);
    if (item == nullptr || subMenu == nullptr) return nullptr;
    bool inBar = false;
    // Climbs from menu to its top level to see whether the main menu lies on the path, which
    // decides whether the bar's disable count must be undone.
    for (NSMenu* at = menu; at != nullptr; at = Kit().ItemMenu(Kit().ParentItem(at))) {
        if (at == LMainMenu::GetMainMenu()) inBar = true;
        if (Kit().ParentItem(at) == nullptr) break;
    }
    const uint64_t disabled = inBar ? LMainMenu::GetDisableCount() : 0;
    // Each outstanding disable is undone before attaching and redone afterwards, leaving the count
    // unchanged; a count of 2 means two EnableMenus calls, then two DisableMenus calls.
    for (uint64_t i = 0; i < disabled; ++i) LMainMenu::EnableMenus();
    AttachSubmenu(item, subMenu);
    // The submenu takes the title of the item that holds it.
    Kit().SetMenuTitle(Kit().Submenu(item), Kit().ItemTitle(item));
    for (uint64_t i = 0; i < disabled; ++i) LMainMenu::DisableMenus();
    return item;
}

void LCocoaMenuImpl::removeSubmenu(NSMenu* menu, NSMenu* subMenu) {
    if (menu == nullptr || subMenu == nullptr) return;
    NSMenuItem* holder = Kit().ParentItem(subMenu);
    // Only a submenu held directly by an item of menu is removed; one held elsewhere is left
    // alone.
    if (holder != nullptr && Kit().ItemMenu(holder) == menu) Kit().RemoveItem(holder);
}

void LCocoaMenuImpl::removeSubmenu(NSMenu* menu, const char* title) { removeSubmenu(menu, getSubmenu(menu, title)); }

bool LCocoaMenuImpl::removeItem(NSMenu* menu, int command) {
    std::vector<NSMenuItem*> items;
    findItems(menu, command, &items);
    // The deepest first, so no item goes before one inside it.
    for (auto it = items.rbegin(); it != items.rend(); ++it) Kit().RemoveItem(*it);
    // True when at least one item had the command.
    return !items.empty();
}

void LCocoaMenuImpl::deleteItem(NSMenu* menu, int command) {
    if (command == -1) return;
    removeItem(menu, command);
}

void LCocoaMenuImpl::setTitle(NSMenu* menu, const char* title) {
    if (menu != nullptr) Kit().SetMenuTitle(menu, Prepared(title));
}

void LCocoaMenuImpl::getTitle(NSMenu* menu, char* outputTitle) { CopyOut(outputTitle, menu != nullptr ? Kit().MenuTitle(menu) : ""); }

int LCocoaMenuImpl::getItemCount(NSMenu* menu) { return menu != nullptr ? Kit().ItemCount(menu) : 0; }

void LCocoaMenuImpl::clearMenu(NSMenu* menu) {
    if (menu == nullptr) return;
    while (Kit().ItemCount(menu) > 0) Kit().RemoveItem(Kit().ItemAt(menu, Kit().ItemCount(menu) - 1));
}

void LCocoaMenuImpl::setItemTitle(NSMenu* menu, int command, const char* title) {
    std::vector<NSMenuItem*> items;
    findItems(menu, command, &items);
    const std::string prepared = Prepared(title);
    // Every item with the command is retitled, not only the first.
    for (NSMenuItem* item : items) Kit().SetItemTitle(item, prepared);
}

void LCocoaMenuImpl::setItemTitleAtIndex(NSMenu* menu, int index, const char* title) {
    // Out-of-range indexes are ignored.
    if (menu == nullptr || index < 0 || index >= Kit().ItemCount(menu)) return;
    Kit().SetItemTitle(Kit().ItemAt(menu, index), Prepared(title));
}

bool LCocoaMenuImpl::getItemTitle(NSMenu* menu, int command, char* outputTitle) {
    NSMenuItem* item = findFirstItem(menu, command);
    if (item == nullptr) return false;
    CopyOut(outputTitle, Kit().ItemTitle(item));
    return true;
}

bool LCocoaMenuImpl::getItemTitleAtIndex(NSMenu* menu, int index, char* outputTitle) {
    if (menu == nullptr || index < 0 || index >= Kit().ItemCount(menu)) return false;
    CopyOut(outputTitle, Kit().ItemTitle(Kit().ItemAt(menu, index)));
    return true;
}

void LCocoaMenuImpl::setItemImage(NSMenuItem* item, const LGuiImage& image) {
    // No image is set for the unchecked state.
    if (item != nullptr) Kit().SetItemImage(item, FirstPicture(image), {});
}

void LCocoaMenuImpl::setItemImage(NSMenuItem* item, const LGuiImage& checkedImage, const LGuiImage& uncheckedImage) {
    if (item != nullptr) Kit().SetItemImage(item, FirstPicture(checkedImage), FirstPicture(uncheckedImage));
}

void LCocoaMenuImpl::setItemImage(NSMenu* menu, int command, const LGuiImage& image) {
    std::vector<NSMenuItem*> items;
    findItems(menu, command, &items);
    for (NSMenuItem* item : items) setItemImage(item, image);
}

void LCocoaMenuImpl::setItemToolTip(NSMenu* menu, int command, const char* tooltipText) {
    std::vector<NSMenuItem*> items;
    findItems(menu, command, &items);
    // A null tooltip clears the tooltip.
    for (NSMenuItem* item : items) Kit().SetItemToolTip(item, tooltipText != nullptr ? tooltipText : "");
}

unsigned short LCocoaMenuImpl::getKeyEquivalentForLKey(LKey key, unsigned* modifierMask) {
    unsigned short character = 0;
    if (key.IsFunctionKey()) {
        character = FunctionKeyCharacter(key.GetKeyCode());
    } else if (key.IsAlphaChar()) {
        // Letters are stored in lowercase while Shift stays in the mask, so Command+Shift+A
        // becomes 'a' with Command and Shift.
        character = static_cast<unsigned short>(std::towlower(key.GetCharUCS2()));
    } else {
        character = key.GetCharUCS2();
        // The shifted character alone: a plus sign, not Shift with equals.
        if (key.HasShift() && key.IsShiftableNonAlphaChar()) key.RemoveShift();
    }
    // key is a copy, so removing Shift above changes only the mask built here, never the caller's
    // key.
    unsigned mask = 0;
    if (key.HasCommand()) mask |= kMenuKeyCommand;
    if (key.HasControl()) mask |= kMenuKeyControl;
    if (key.HasOption()) mask |= kMenuKeyOption;
    if (key.HasShift()) mask |= kMenuKeyShift;
    // modifierMask may be null for callers that need only the character.
    if (modifierMask != nullptr) *modifierMask = mask;
    return character;
}

void LCocoaMenuImpl::setItemShortcut(NSMenu* menu, int command, LKey shortcut) {
    std::vector<NSMenuItem*> items;
    findItems(menu, command, &items);
    unsigned mask = 0;
    const unsigned short character = getKeyEquivalentForLKey(shortcut, &mask);
    // Every item with the command gets the same shortcut.
    for (NSMenuItem* item : items)
        Kit().SetItemKeyEquivalent(item, character, mask, character != 0 ? ShortcutLabel(shortcut) : "");
}

void LCocoaMenuImpl::enableItem(NSMenu* menu, int command, bool isEnabled) {
    std::vector<NSMenuItem*> items;
    findItems(menu, command, &items);
    for (NSMenuItem* item : items) Kit().SetItemEnabled(item, isEnabled);
}

bool LCocoaMenuImpl::isItemEnabled(NSMenu* menu, int command) {
    NSMenuItem* item = findFirstItem(menu, command);
    // Only the first match is asked; a missing command reads as disabled.
    return item != nullptr && Kit().IsItemEnabled(item);
}

void LCocoaMenuImpl::enableItems(NSMenu* menu, bool isEnabled) {
    if (menu == nullptr) return;
    const int count = Kit().ItemCount(menu);
    // Only the menu's direct items change; the items of its submenus keep their state.
    for (int i = 0; i < count; ++i) Kit().SetItemEnabled(Kit().ItemAt(menu, i), isEnabled);
}

void LCocoaMenuImpl::showItem(NSMenu* menu, int command, bool isVisible) {
    std::vector<NSMenuItem*> items;
    findItems(menu, command, &items);
    for (NSMenuItem* item : items) Kit().SetItemVisible(item, isVisible);
}

void LCocoaMenuImpl::checkItem(NSMenu* menu, int command, bool isEnabled) {
    // Only the first item with the command is checked, unlike enableItem and showItem, which reach
    // every one.
    if (NSMenuItem* item = findFirstItem(menu, command)) Kit().SetItemChecked(item, isEnabled);
}

NSMenu* LCocoaMenuImpl::getSubmenuAtIndex(NSMenu* menu, int index) {
    if (menu == nullptr || index < 0 || index >= Kit().ItemCount(menu)) return nullptr;
    return Kit().Submenu(Kit().ItemAt(menu, index));
}

int LCocoaMenuImpl::getSubmenuIndex(NSMenu* menu, int command) {
    if (menu == nullptr) return -1;
    const int count = Kit().ItemCount(menu);
    for (int i = 0; i < count; ++i) {
        // Only direct items are compared, and the index is returned whether or not that item holds
        // a submenu.
        if (Kit().ItemTag(Kit().ItemAt(menu, i)) == command) return i;
    }
    return -1;
}

NSMenu* LCocoaMenuImpl::getSubmenu(NSMenu* menu, const char* title) {
    if (menu == nullptr) return nullptr;
    const std::string prepared = Prepared(title);
    const int count = Kit().ItemCount(menu);
    for (int i = 0; i < count; ++i) {
        NSMenuItem* item = Kit().ItemAt(menu, i);
        NSMenu* sub = Kit().Submenu(item);
        // Only direct items that hold a submenu are considered; titles are compared after the same
        // preparation used when they were created.
        if (sub != nullptr && Kit().ItemTitle(item) == prepared) return sub;
    }
    return nullptr;
}

void LCocoaMenuImpl::handleItemClick(NSMenuItem* item) {
    zephon::ui::AssertMainThread();
    if (item == nullptr) return;
    const int tag = Kit().ItemTag(item);
    // Items with tag -1 send nothing.
    if (tag < 0) return;
    // A choice of a custom-drawn control's popup menu is that control's;
    // nobody else's once the control has gone.
    if (bPopupForPaintControl) {
        if (LNativeView* paintView = currentPopupMenuPaintControlView()) paintView->paintControlCommand(tag, 0);
        return;
    }
    LWindow* window = pCurrentPopupMenuWindow;
    // With no popup window in progress, the window comes from the data stored on the item's own
    // menu by SetParentWindow or copied by copyMenu.
    if (window == nullptr) window = static_cast<LWindow*>(Kit().MenuData(Kit().ItemMenu(item), kMenuParentWindowKey));
    if (window == nullptr || !window->IsWindowValid()) return;
    LNativeView* view = window->GetWindowHandle();
    // The edited text is committed before the command runs.
    if (window->IsEditControlFocus() && view != nullptr) view->loseEditControlFocus();
    // A key equivalent that the window's own key map also has is the key
    // handler's: the command runs once.
    const LNativeEvent* event = LNativeApplication::Shared().currentEvent();
    if (event != nullptr && event->type == zephon::ui::EventType::kKeyDown) {
        // Only views derived from LCocoaViewBase are asked; any other view falls through to
        // SendCommand.
        auto* base = dynamic_cast<LCocoaViewBase*>(view);
        if (base != nullptr && base->keyHandler() != nullptr && base->keyHandler()->EvKeyDown(*event)) return;
    }
    window->SendCommand(tag);
}

NSMenuItem* LCocoaMenuImpl::findKeyEquivalentItem(NSMenu* menu, const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    // Events other than key-down never match.
    if (menu == nullptr || event.type != zephon::ui::EventType::kKeyDown) return nullptr;
    unsigned mask = 0;
    const unsigned short character = getKeyEquivalentForLKey(LKeyFromRawKeyEvent(event), &mask);
    // Keys with no menu character can never match.
    if (character == 0) return nullptr;
    NSMenuItem* chosen = nullptr;
    Walk(menu, [&](NSMenuItem* item) {
        // Both the character and the modifier mask must be equal. The first choosable match in
        // walk order wins, so a disabled duplicate does not hide an enabled one later in the tree.
        if (Kit().ItemKeyCharacter(item) != character || Kit().ItemKeyMask(item) != mask) return false;
        if (!ItemIsChoosable(item)) return false;
        chosen = item;
        return true;
    });
    return chosen;
}

bool LCocoaMenuImpl::performKeyEquivalent(NSMenu* menu, const LNativeEvent& event) {
    NSMenuItem* chosen = findKeyEquivalentItem(menu, event);
    // A match without an action still counts as handled, so the key is consumed without a command.
    if (chosen == nullptr || !Kit().ItemHasAction(chosen)) return chosen != nullptr;
    handleItemClick(chosen);
    return true;
}

NSMenu* LCocoaMenuImpl::copyMenu(NSMenu* menu) {
    // The copy is a new menu whose reference goes to the caller. Its parent-window data is carried
    // over, so clicks on the copy reach the same window.
    NSMenu* copy = Kit().NewMenu(Kit().MenuTitle(menu), false);
    Kit().SetMenuData(copy, kMenuParentWindowKey, Kit().MenuData(menu, kMenuParentWindowKey));
    const int count = Kit().ItemCount(menu);
    for (int i = 0; i < count; ++i) {
        NSMenuItem* from = Kit().ItemAt(menu, i);
        if (Kit().IsSeparator(from)) {
            addSeparator(copy);
            continue;
        }
        NSMenuItem* to = Kit().NewItem(Kit().ItemTitle(from));
        Kit().SetItemTag(to, Kit().ItemTag(from));
        Kit().SetItemHasAction(to, Kit().ItemHasAction(from));
        Kit().SetItemEnabled(to, Kit().IsItemEnabled(from));
        Kit().SetItemChecked(to, Kit().IsItemChecked(from));
        Kit().SetItemVisible(to, Kit().IsItemVisible(from));
        Kit().SetItemToolTip(to, Kit().ItemToolTip(from));
        // Tag, action, state, tooltip and key equivalent are copied, so the copy answers the same
        // commands and shortcuts.
        Kit().SetItemKeyEquivalent(to, Kit().ItemKeyCharacter(from), Kit().ItemKeyMask(from), Kit().ItemKeyLabel(from));
        Kit().InsertItem(copy, to, -1);
        if (NSMenu* sub = Kit().Submenu(from)) {
            // Submenus are copied recursively, each released once it is attached to its copied
            // holder.
            NSMenu* subCopy = copyMenu(sub);
            Kit().SetSubmenu(to, subCopy);
            Kit().ReleaseMenu(subCopy);
        }
    }
    return copy;
}
