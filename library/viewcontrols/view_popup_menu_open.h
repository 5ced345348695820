#pragma once
// Opening a popup menu over a view's window.

#include "library/viewcontrols/view_popup_menu_modal.h"

// Opens the menu at a screen point (pixels) over the view's window and
// returns when it has closed; the choice reaches the window as a posted
// command.
template <class P>
void LViewPopupMenuOpen(LViewTemplate<P>& view, LViewPopupMenu& menu, const LPointTemplate<float>& point) {
    LViewPopupMenuModalTemplate<P> dialog(menu);
    dialog.Open(view, point);
}
// At the mouse pointer.
template <class P>
void LViewPopupMenuOpen(LViewTemplate<P>& view, LViewPopupMenu& menu) {
    LViewPopupMenuOpen(view, menu, LViewPlatform<P>::GetCursorPosPixels());
}
