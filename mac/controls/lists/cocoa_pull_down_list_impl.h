#pragma once
// LCocoaPullDownListImpl: a pull-down list, a button showing the chosen
// item's title that opens a menu of items. Its menu is an
// LPullDownListMenu: items are addressed by their index among the real
// items (the hidden title item and separators take none), each with a
// 64-bit data value, an image, a key equivalent and an enabled state; the
// chosen item carries the check mark. A choice in the menu puts the item's
// title on the button and sends the selection-change command to the window.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "library/system/key.h"
#include "mac/controls/lists/pull_down_list_menu.h"
#include "mac/shell/native_view.h"

namespace zephon::paint {
class Font;
}
namespace zephon::ui {
class PullDownList;
struct PullDownMenuRow;
}
class LCocoaPullDownListMenuDelegate;
class LGuiJPG;

// How a font list shows an item in its own font: only when the font has a
// glyph for the text's first character (else the menu font shows it, rather
// than boxes), lowered by ascender minus cap height when the ascender is the
// smaller of the two. False: the item keeps the menu font.
bool LFontListItemShowsInFont(const zephon::paint::Font& font, const char* text, double& baselineOffset);

class LCocoaPullDownListImpl : public LNativeView {
public:
    // initWithRect:llibWindow: (frame in points): no item, no
    // selection-change command (-1).
    LCocoaPullDownListImpl(const LNativeRect& rect, LMacWindow* window);
    ~LCocoaPullDownListImpl() override;

    // The tag; the list is the target of its own choices.
    void setID(int id) { setTag(id); }
    // Kept by the list; told when the menu opens and closes.
    void setMenuDelegate(const std::shared_ptr<LCocoaPullDownListMenuDelegate>& delegate);
    LCocoaPullDownListMenuDelegate* menuDelegate() const { return delegate_.get(); }
    void setSelectionChangeCommand(int command) { selectionCommand_ = command; }
    int selectionChangeCommand() const { return selectionCommand_; }
    // The target's action of a choice, in place of handleSelection; none
    // restores it.
    void setAction(std::function<void(LCocoaPullDownListImpl&)> action) { action_ = std::move(action); }
    // The title the face shows until the next choice (the title item's).
    void setTitle(const char* text);
    std::string title() const { return menu_.title(); }

    // A null text is empty. Answers the new item's index (-1 when it
    // cannot be found, for the forms with data).
    int addItem(const char* text);
    int addItemWithData(const char* text, uint64_t data);
    int addItemWithImage(const char* text, const LGuiJPG* image, uint64_t data);
    // LFontListControl: the item shown in the named font.
    int addItemWithFont(const char* text, const char* fontName);
    int insertItem(const char* text, int index);
    void addItemSeparator();
    void insertItemSeparatorAtIndex(int index);
    void clearSeparators();
    void deleteItemAtIndex(int index);
    void deleteAllItems();
    int findItem(const char* text) const;
    int findItemWithData(uint64_t data) const;
    void setItemData(uint64_t data, int index);
    uint64_t getItemDataAtIndex(int index) const;
    void setItemKey(const LKey& key, int index);
    std::string getItemTitleAtIndex(int index) const;
    int getSelectedItem() const;
    // "" with no item selected, else the title as it fits the button.
    std::string getSelectedItemTitle() const;
    std::string getTruncatedItemTitle() const;
    void updateTitle();
    void selectAtIndex(int index);
    void selectWithTitle(const char* text);
    int getItemCount() const;
    void enableItemAtIndex(int index, bool enable);
    void enableAllItems(bool enable);
    bool isItemAtIndexEnabled(int index) const;
    // A choice: the title follows the chosen item, then the command goes.
    void handleSelection();
    bool resignFirstResponder() override;

    // The menu as a click opens it: told to the delegate, run until it
    // closes, the choice handled.
    void runMenu();
    // The same, the menu popped under a rectangle of another toolkit
    // widget (its points), as a list's drop-down cell does.
    void runMenuAt(void* nativeWidget, const LNativeRect& rect);
    bool isMenuOpen() const;
    const LPullDownListMenu& menu() const { return menu_; }
    LPullDownListMenu& menu() { return menu_; }

    bool mouseDown(const LNativeEvent& event) override;
    bool mouseEntered(const LNativeEvent* event) override;
    bool mouseExited(const LNativeEvent* event) override;
    void drawRect(zephon::ui::DrawContext& context, const LNativeRect& dirty) override;
    bool acceptsFirstResponder() const override { return true; }
    bool respondsToIsEnabled() const override { return true; }
    bool isEnabled() const override { return widget().IsSensitive(); }
    zephon::ui::PullDownList& platformList() const { return *list_; }

    // LCocoaPullDownListImpl(LDarkTheme): the painter kept under
    // kControlDarkThemePullDownListKey while the list is in the dark theme.
    void mouseEnteredDarkTheme();
    void mouseExitedDarkTheme();
    void mouseDownDarkTheme();
    void mouseUpDarkTheme();
    void deallocDarkTheme();

protected:
    void enableDarkThemeForView(bool on) override;
    void drawRectDarkThemeWithContext(const RECT& rect, zephon::paint::GraphicsContext& context) override;

private:
    LCocoaPullDownListImpl(const LNativeRect& rect, LMacWindow* window,
                           std::unique_ptr<zephon::ui::PullDownList> list);
    // The face shows the title item's title.
    void syncFace();
    std::vector<zephon::ui::PullDownMenuRow> menuRows() const;
    // Told to the delegate around the run, then the choice handled.
    void runMenuWith(const std::function<int(const std::vector<zephon::ui::PullDownMenuRow>&)>& run);

    std::unique_ptr<zephon::ui::PullDownList> list_;
    std::shared_ptr<LCocoaPullDownListMenuDelegate> delegate_;
    LPullDownListMenu menu_;
    LMacWindow* window_ = nullptr;
    int selectionCommand_ = -1;
    std::function<void(LCocoaPullDownListImpl&)> action_;
};
