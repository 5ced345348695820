/*
 * Owns the tabbed toolbar's implementation and the window link it talks through, and forwards the
 * public operations to the implementation; each forwarder does nothing once d is null.
 */
#include "mac/toolbars/tabbed/tabbed_tool_bar.h"

#include "mac/shell/window.h"
#include "mac/toolbars/tabbed/tabbed_tool_bar_mac_window.h"
#include "mac/toolbars/tabbed/tabbed_tool_bar_private.h"

LTabbedToolBar::LTabbedToolBar() : d(new LTabbedToolBarPrivate) { d->pToolBar = this; }

// d is deleted in the body, so the implementation is gone before the windowLink member it points
// at is destroyed.
LTabbedToolBar::~LTabbedToolBar() {
    delete d;
    d = nullptr;
}

void LTabbedToolBar::TabHide(int i) {
    if (d != nullptr) d->TabHide(i);
}

void LTabbedToolBar::ShareLinkBarHide() {
    if (d != nullptr) d->ShareLinkBarHide();
}

void LTabbedToolBar::ShareLinkBarShow() {
    if (d != nullptr) d->ShareLinkBarShow();
}

void LTabbedToolBar::Attach(LWindow& window, int id, const LTabbedToolBarTab* tabs, const LKeyToCommandMap* keys,
                            unsigned long keyCount) {
    if (d == nullptr) return;
    d->Init(window, id);
    d->iToolID = id;
    // The link is made and attached before sizing, because AttachWindow reads the units through it
    // and UpdateToolBarSizes does nothing without a window.
    LTabbedToolBarMacWindow::MakeFonts(window, *d);
    windowLink = std::make_unique<LTabbedToolBarMacWindow>(window, *d);
    d->AttachWindow(windowLink.get());
    d->SetTabs(tabs, keys, keyCount);
    d->UpdateSize();
    d->Update();
}
