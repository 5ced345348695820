#pragma once
// LCocoaListControlClickHandler: watches the application's mouse presses
// on one list control (the scroll view that holds the list) and posts the
// list's click, double-click and right-click commands to its window: only
// for presses inside the list's visible area, in the key window, while the
// window is valid and visible and the list is enabled and shown. Main
// thread only.

#include <memory>

#include "platform/ui/events.h"

class LMacWindow;
class LNativeView;

class LCocoaListControlClickHandler {
public:
    // initWithControl:llibWindow: a control that is missing or not a scroll
    // view of the window layer is not watched.
    LCocoaListControlClickHandler(int controlId, LMacWindow* window);
    ~LCocoaListControlClickHandler();
    LCocoaListControlClickHandler(const LCocoaListControlClickHandler&) = delete;
    LCocoaListControlClickHandler& operator=(const LCocoaListControlClickHandler&) = delete;

    // Stops watching; no command is posted afterwards.
    void invalidate();
    bool isWatching() const { return clickEventMonitor != 0; }

    int clickCommand() const { return _clickCommand; }
    void setClickCommand(int command) { _clickCommand = command; }
    int doubleClickCommand() const { return _doubleClickCommand; }
    void setDoubleClickCommand(int command) { _doubleClickCommand = command; }
    int rightClickCommand() const { return _rightClickCommand; }
    void setRightClickCommand(int command) { _rightClickCommand = command; }

private:
    void createEventMonitor();
    void handlePress(const zephon::ui::Event& event);

    std::weak_ptr<LNativeView> hControl;
    LMacWindow* pWindow = nullptr;
    int clickEventMonitor = 0;
    int _clickCommand = 0;
    int _doubleClickCommand = 0;
    int _rightClickCommand = 0;
};
