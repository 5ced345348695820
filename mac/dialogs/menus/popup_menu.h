#pragma once
// LPopupMenu: a context menu built on demand and shown at a point, kept 10
// points inside the screen; the chosen item's command goes to the window it
// was shown for, or to the custom-drawn control whose view it was shown
// for. While it is open its items' key equivalents choose them.
// ShowPopupMenu returns once the menu has closed.

#include "mac/dialogs/menus/cocoa_menu.h"
#include "mac/shell/native_geometry.h"

class LNativeView;

class LPopupMenu {
public:
    LPopupMenu();
    LPopupMenu(const LKeyToCommandMap* keys, unsigned long keyCount);
    ~LPopupMenu() = default;

    // The point in the global space (points, y upward) with the flag true,
    // else in the view's points.
    void ShowPopupMenu(LWindow& window, LNativeView* view, LNativePoint point, bool pointIsScreen);
    // Its size as it pops up, in points.
    LNativeSize GetMenuSize() const;

    // The top-left corner of a menu of the size asked at the point, moved so
    // that it stays 10 points inside the screen's frame (global space).
    static LNativePoint KeepInsideScreen(LNativePoint point, LNativeSize size, const LNativeRect& screen);

    LCocoaMenu menu;

private:
    // While the menu is open, a key that is one of its items' key
    // equivalents closes it and chooses that item; answers the monitor.
    int WatchKeyEquivalents(NSMenuItem*& chosen);
};
