#pragma once
// What the painted tabbed toolbar asks of its window: commands sent or
// posted, the help command, its tooltip, its menus and the window's units.
// A toolbar without a window does nothing that needs one.

#include <string>
#include <vector>

#include "library/foundation/point.h"
#include "library/system/key.h"
#include "mac/toolbars/records/tool_bar_units.h"

class LToolBarShareLinkBar;
struct LKeyToCommandMap;

// One entry of the chevron menu; a separator carries no command.
struct LTabbedToolBarMenuEntry {
    bool separator = false;
    int command = 0;
    std::string text;
    LKey key;
    bool enabled = true;
    bool checked = false;

    bool operator==(const LTabbedToolBarMenuEntry&) const = default;
};

class LTabbedToolBarWindow {
public:
    virtual ~LTabbedToolBarWindow() = default;
    virtual void SendCommand(int command) = 0;
    virtual void PostCommand(int command) = 0;
    virtual void CmHelp() = 0;
    // The toolbar's tooltip; with keys, a key of the tip's command is added
    // in parentheses.
    virtual void ShowTip(const char* text, const LKeyToCommandMap* keys, unsigned long keyCount) = 0;
    virtual void RemoveTip() = 0;
    // The chevron menu, its right edge at the point (pixels of the toolbar).
    virtual void ShowChevronMenu(const std::vector<LTabbedToolBarMenuEntry>& entries, LPoint rightBottom) = 0;
    // The share-link bar's context menu at the mouse.
    virtual void ShowShareBarMenu(LToolBarShareLinkBar& bar) = 0;
    virtual LToolBarUnits GetUnits() const = 0;
};
