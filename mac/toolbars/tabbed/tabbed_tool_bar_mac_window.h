#pragma once
// The tabbed toolbar's link to a real window: commands through the window's
// command queue, the tooltip of the toolbar's control, the menus at the
// toolbar and the window's units.

#include "mac/toolbars/tabbed/tabbed_tool_bar_window.h"

class LTabbedToolBarPrivate;
class LWindow;

class LTabbedToolBarMacWindow : public LTabbedToolBarWindow {
public:
    LTabbedToolBarMacWindow(LWindow& window, LTabbedToolBarPrivate& toolbar) : window_(window), toolbar_(toolbar) {}

    void SendCommand(int command) override;
    void PostCommand(int command) override;
    void CmHelp() override;
    void ShowTip(const char* text, const LKeyToCommandMap* keys, unsigned long keyCount) override;
    void RemoveTip() override;
    void ShowChevronMenu(const std::vector<LTabbedToolBarMenuEntry>& entries, LPoint rightBottom) override;
    void ShowShareBarMenu(LToolBarShareLinkBar& bar) override;
    LToolBarUnits GetUnits() const override;

    // The tab and label fonts from the window's dialog font.
    static void MakeFonts(LWindow& window, LTabbedToolBarPrivate& toolbar);

private:
    LWindow& window_;
    LTabbedToolBarPrivate& toolbar_;
};
