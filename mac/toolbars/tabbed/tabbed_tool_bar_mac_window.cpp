/*
 * Implements the toolbar's window interface on an LWindow. Commands, help and tooltips go straight
 * to the window, menus are built and shown at the toolbar's control, and the units and fonts come
 * from the window. It holds references to the window and the toolbar, so both must outlive it.
 */
#include "mac/toolbars/tabbed/tabbed_tool_bar_mac_window.h"

#include "mac/dialogs/menus/popup_menu.h"
#include "mac/shell/window.h"
#include "mac/toolbars/tabbed/tabbed_tool_bar_private.h"

void LTabbedToolBarMacWindow::SendCommand(int command) { window_.SendCommand(command); }

void LTabbedToolBarMacWindow::PostCommand(int command) { window_.PostCommand(command); }

void LTabbedToolBarMacWindow::CmHelp() { window_.CmHelp(); }

void LTabbedToolBarMacWindow::ShowTip(const char* text, const LKeyToCommandMap* keys, unsigned long keyCount) {
    // The tip is identified by the toolbar's tooltip object and tool id, the same pair that
    // RemoveTip passes.
    window_.UpdateTool(toolbar_.toolTip, toolbar_.iToolID, text, nullptr, keys, keyCount);
}

void LTabbedToolBarMacWindow::RemoveTip() { window_.RemoveTool(toolbar_.toolTip, toolbar_.iToolID); }

void LTabbedToolBarMacWindow::ShowChevronMenu(const std::vector<LTabbedToolBarMenuEntry>& entries,
                                              LPoint rightBottom) {
    // A new menu is built for each showing, so the items' enabled and checked states are those of
    // the entries at that moment.
    LPopupMenu menu;
    for (const LTabbedToolBarMenuEntry& entry : entries) {
        if (entry.separator) {
            menu.menu.AppendMenuSeparator();
            continue;
        }
        if (!entry.key.IsBlank()) {
            menu.menu.AppendMenuItemWithShortcut(entry.command, entry.text.c_str(), entry.key);
        } else {
            menu.menu.AppendMenuItem(entry.command, entry.text.c_str());
        }
        menu.menu.EnableMenuItem(entry.command, entry.enabled);
        menu.menu.CheckMenuItem(entry.command, entry.checked);
    }
    int x = 0, y = 0;
    // rightBottom is in the toolbar's own pixels; adding the control's position in the window
    // gives the point that the menu's right edge is aligned to.
    window_._GetControlPositionPixels(toolbar_.GetControlHandle(), x, y);
    window_.DisplayPopupMenuAtPointRightAlign(menu, LPoint(x + rightBottom.x, y + rightBottom.y));
}

void LTabbedToolBarMacWindow::ShowShareBarMenu(LToolBarShareLinkBar& bar) { window_.DisplayPopupMenu(bar.Menu()); }

LToolBarUnits LTabbedToolBarMacWindow::GetUnits() const { return LToolBarUnits::Of(&window_); }

void LTabbedToolBarMacWindow::MakeFonts(LWindow& window, LTabbedToolBarPrivate& toolbar) {
    // Tab labels use the dialog font at full size and button labels use it at 0.9 of that size.
    toolbar.fontTab.CreateFromDialog(window.GetWindowHandle(), 1.0f, nullptr, kLFontStyleFromControl,
                                     kLFontStyleFromControl, kLFontStyleFromControl, kLFontStyleFromControl);
    toolbar.fontButton.CreateFromDialog(window.GetWindowHandle(), 0.9f, nullptr, kLFontStyleFromControl,
                                        kLFontStyleFromControl, kLFontStyleFromControl, kLFontStyleFromControl);
}
