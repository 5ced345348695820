#pragma once
// The painted tabbed toolbar as the main window holds it: it owns the
// implementation and forwards to it. Every operation is safe without tabs
// and without a window.

#include <memory>

#include "mac/toolbars/records/tool_bar_item.h"

class LTabbedToolBarPrivate;
class LTabbedToolBarWindow;
class LWindow;
struct LKeyToCommandMap;

class LTabbedToolBar {
public:
    LTabbedToolBar();
    ~LTabbedToolBar();
    LTabbedToolBar(const LTabbedToolBar&) = delete;
    LTabbedToolBar& operator=(const LTabbedToolBar&) = delete;

    // Hides tab i (the toolbar's own first tab is 0); an index outside the tabs is ignored.
    void TabHide(int i);
    void ShareLinkBarHide();
    void ShareLinkBarShow();
    static int IconSizePixelsGet() { return 32; }

    // Binds the toolbar to the paint-control view of the window under id and
    // gives it its tabs (null for none).
    void Attach(LWindow& window, int id, const LTabbedToolBarTab* tabs, const LKeyToCommandMap* keys = nullptr,
                unsigned long keyCount = 0);
    LTabbedToolBarPrivate* GetPrivate() const { return d; }

private:
    LTabbedToolBarPrivate* d = nullptr;
    std::unique_ptr<LTabbedToolBarWindow> windowLink;
};
