#pragma once
// LMainMenuDelegate: sends a command to a window whenever its menu is about
// to open, so that the window can update the items first.

class LCocoaWindow;

class LMainMenuDelegate {
public:
    void menuWillOpen();
    LCocoaWindow* llibWindow() const { return pWindow; }
    void setLlibWindow(LCocoaWindow* window) { pWindow = window; }
    int menuOpeningCommand() const { return iCommand; }
    void setMenuOpeningCommand(int command) { iCommand = command; }

private:
    LCocoaWindow* pWindow = nullptr;
    int iCommand = 0;
};
