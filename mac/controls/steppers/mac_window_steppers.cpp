// The window's number inputs with up/down arrows and its date pickers,
// found by id and kind.
#include <memory>

#include "mac/controls/steppers/cocoa_date_time_impl.h"
#include "mac/controls/steppers/cocoa_input_up_down_impl.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/window.h"
#include "platform/ui/thread_check.h"

LCocoaInputUpDownImpl* LMacWindow::GetInputUpDownImpl(int id) const {
    return ControlGetImplById<LCocoaInputUpDownImpl>(id);
}

LCocoaDateTimeImpl* LMacWindow::GetDateTimeImpl(int id) const { return ControlGetImplById<LCocoaDateTimeImpl>(id); }

// Nothing is created, and null is returned, while the window has no native window. The frame is
// snapped to the backing pixel grid at the window's scale, to the nearest edge, so the control's
// edges fall on whole pixels.
LNativeView* LMacWindow::AddInputUpDown(int id, int x, int y, int width, int height) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return nullptr;
    auto view = LCocoaInputUpDownImpl::Create(
        LBackingAlignedRect(LMakeRect(x, y, width, height), GetBackingScaleFactor(), LAlign::kNearest), this);
    view->setID(id);
    hWindow->addSubview(view);
    return view.get();
}

// This works like AddInputUpDown, but the picker is built with make_shared rather than a Create
// factory. The returned pointer does not own the picker: the local shared pointer is released on
// return, so its lifetime rests on what addSubview keeps.
LNativeView* LMacWindow::AddDateTime(int id, int x, int y, int width, int height) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return nullptr;
    auto picker = std::make_shared<LCocoaDateTimeImpl>(
        LBackingAlignedRect(LMakeRect(x, y, width, height), GetBackingScaleFactor(), LAlign::kNearest), this);
    picker->setID(id);
    hWindow->addSubview(picker);
    return picker.get();
}
