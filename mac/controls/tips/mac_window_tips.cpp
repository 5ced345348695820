// The window's side of tips: the bubble tip that points at a control, the
// trackable tips of custom-drawn views, and the tooltips of native controls
// with the shortcut of their command. A window that is no longer valid
// ignores every tip operation.
#include <memory>
#include <string>

#include "library/system/key_to_command_map.h"
#include "mac/controls/tips/cocoa_tooltip_impl.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/native_window.h"
#include "platform/ui/controls/tooltip_text.h"
#include "platform/ui/thread_check.h"

namespace {

// Null when the record has no panel or holds a panel of another kind.
LCocoaTooltipImpl* TipPanelOf(LMacWindow::LToolTip& tip) { return dynamic_cast<LCocoaTooltipImpl*>(tip.panel.get()); }

// Makes the record's panel the first time it needs one.
LCocoaTooltipImpl& TipPanelMade(LMacWindow::LToolTip& tip, bool bubble) {
    // The panel starts with an empty text, which counts as text, so it can be moved right away.
    // The bubble flag is fixed at creation: a later call with another flag reuses the existing
    // panel.
    if (TipPanelOf(tip) == nullptr) tip.panel = std::make_shared<LCocoaTooltipImpl>("", bubble);
    return *TipPanelOf(tip);
}

// The platform window the tips of a window belong to: its own, or for an
// embedded window the one of its host.
LNativeWindow* TipParentWindow(LNativeWindow* own, LNativeView* handle) {
    // The window's own platform window wins; otherwise the host view's window is used, or null
    // when there is neither.
    if (own != nullptr) return own;
    return handle != nullptr ? handle->window() : nullptr;
}

// A tooltip is formatted into 260 characters: longer ones are cut, never
// inside a UTF-8 sequence.
// Shows the panel at a point of the screen (pixels) while its window is
// visible; a tip of a hidden window is hidden instead.
template <class Hide>
void TipShowAtScreenPixel(LCocoaTooltipImpl* panel, LNativeWindow* parent, bool windowVisible, int x, int y,
                          Hide hide) {
    // Moves never create a panel, so a record without one is left alone.
    if (panel == nullptr) return;
    // The parent is set before showing, so show checks the current window's visibility and modal
    // state.
    panel->setParentWindow(parent);
    if (windowVisible) {
        panel->moveToScreenPixel(x, y);
        panel->show();
    } else {
        hide();
    }
}

void TipCutToBuffer(std::string& text) {
    constexpr size_t kMax = 259;
    if (text.size() <= kMax) return;
    // At most 259 bytes are kept, leaving room for a terminator in 260. If byte 259 is a UTF-8
    // continuation byte, the cut moves back to the lead byte, and that whole character is dropped.
    // For example, a three-byte character starting at 258 leaves 258 bytes.
    size_t end = kMax;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
}

}  // namespace

// ---- Bubble tip -------------------------------------------------------------

void LMacWindow::BubbleTipRun(int id, const char* text, int kind, const char* title) {
    // kind and title are passed on, but BubbleTipShow ignores both.
    BubbleTipShow(bubbleTip, id, text, kind, title);
}

void LMacWindow::BubbleTipRunAbsolute(const char* text, int x, int y, int kind, const char* title, bool flag) {
    BubbleTipShowAbsolute(text, x, y, kind, title, flag);
}

void LMacWindow::BubbleTipShow(BubbleTip& tip, int id, const char* text, int, const char*) {
    zephon::ui::AssertMainThread();
    if (!IsWindowValid()) return;
    // The panel is made first so there is something to hide. An unknown control id then leaves the
    // tip hidden.
    TipPanelMade(tip, true);
    BubbleTipHide(tip);
    LNativeView* view = GetControlHandle(id);
    if (view == nullptr) return;
    tip.control = view->weak_from_this();
    BubbleTipSetText(tip, text);
    // The text is set before moving, because the placement depends on the text's size.
    BubbleTipMove(tip);
}

void LMacWindow::BubbleTipSetText(BubbleTip& tip, const char* text) {
    zephon::ui::AssertMainThread();
    if (!IsWindowValid()) return;
    LCocoaTooltipImpl& panel = TipPanelMade(tip, true);
    panel.setParentWindow(TipParentWindow(pCocoaWindow.get(), hWindow));
    panel.setText(text);
}

void LMacWindow::BubbleTipMove(BubbleTip& tip) {
    zephon::ui::AssertMainThread();
    if (!IsWindowValid()) return;
    LCocoaTooltipImpl* panel = TipPanelOf(tip);
    const std::shared_ptr<LNativeView> control = tip.control.lock();
    // Nothing happens without a panel, or once the control has been destroyed.
    if (panel == nullptr || !control) return;
    panel->setParentWindow(TipParentWindow(pCocoaWindow.get(), hWindow));
    // In a window that is not visible, the tip is hidden rather than left at an old position.
    if (IsWindowVisible()) {
        panel->moveToControl(control.get());
        panel->show();
    } else {
        BubbleTipHide(tip);
    }
}

void LMacWindow::BubbleTipShowAbsolute(const char* text, int x, int y, int, const char*, bool) {
    zephon::ui::AssertMainThread();
    if (!IsWindowValid()) return;
    // Hiding first means the new text is never seen at the old position.
    BubbleTipHide(bubbleTip);
    BubbleTipSetText(bubbleTip, text);
    BubbleTipMoveAbsolute(bubbleTip, x, y);
}

void LMacWindow::BubbleTipMoveAbsolute(BubbleTip& tip, int x, int y) {
    zephon::ui::AssertMainThread();
    if (!IsWindowValid()) return;
    // x and y are screen pixels.
    TipShowAtScreenPixel(TipPanelOf(tip), TipParentWindow(pCocoaWindow.get(), hWindow), IsWindowVisible(), x, y,
                         [&] { BubbleTipHide(tip); });
}

// ---- Trackable tips ---------------------------------------------------------

void LMacWindow::TrackableTipShow(TrackableTip& tip, LNativeView*, const char* text, int x, int y, const char*) {
    zephon::ui::AssertMainThread();
    if (!IsWindowValid()) return;
    // Trackable tips use the plain box without an arrow, and the view argument is unused: the
    // screen point alone places the tip.
    TipPanelMade(tip, false);
    TrackableTipSetText(tip, text);
    TrackableTipMove(tip, x, y);
}

void LMacWindow::TrackableTipShow(TrackableTip& tip, int id, const char* text, int x, int y, const char* title) {
    // A null handle for an unknown id is harmless here, since the view is not used.
    TrackableTipShow(tip, GetControlHandle(id), text, x, y, title);
}

void LMacWindow::TrackableTipShowDialog(TrackableTip& tip, int id, const char* text, int x, int y,
                                        const char* title) {
    zephon::ui::AssertMainThread();
    if (!IsWindowValid()) return;
    LPoint point{x, y};
    // Dialog coordinates are relative to this window's client area, so they are turned into screen
    // coordinates first.
    ClientToScreen(&point);
    TrackableTipShow(tip, id, text, point.x, point.y, title);
}

void LMacWindow::TrackableTipSetText(TrackableTip& tip, const char* text) {
    zephon::ui::AssertMainThread();
    if (!IsWindowValid()) return;
    LCocoaTooltipImpl& panel = TipPanelMade(tip, false);
    panel.setParentWindow(TipParentWindow(pCocoaWindow.get(), hWindow));
    panel.setText(text);
}

void LMacWindow::TrackableTipMove(TrackableTip& tip, int x, int y) {
    zephon::ui::AssertMainThread();
    if (!IsWindowValid()) return;
    TipShowAtScreenPixel(TipPanelOf(tip), TipParentWindow(pCocoaWindow.get(), hWindow), IsWindowVisible(), x, y,
                         [&] { TrackableTipHide(tip); });
}

// ---- Tooltips of native controls --------------------------------------------

void LMacWindow::AddTool(LToolTip& tips, int id, const char* text) {
    zephon::ui::AssertMainThread();
    if (!IsWindowValid()) return;
    // Ids without a control are ignored.
    if (LNativeView* view = GetControlHandle(id)) UpdateTool(tips, view, text);
}

void LMacWindow::UpdateTool(LToolTip&, LNativeView* view, const char* text) {
    zephon::ui::AssertMainThread();
    if (!IsWindowValid() || view == nullptr) return;
    // The record is not used; the text is stored on the control's widget, and a null text clears
    // it just as an empty one does.
    zephon::ui::SetTooltipText(view->widget(), text != nullptr ? text : "");
}

void LMacWindow::UpdateTool(LToolTip& tips, int id, const char* text, const RECT*, const LKeyToCommandMap* keys,
                            unsigned long keyCount) {
    zephon::ui::AssertMainThread();
    unsigned long row = 0;
    // When the command has a key in the map, its description is added in parentheses. For example,
    // "Save" with a key described as "Ctrl+S" becomes "Save (Ctrl+S)".
    if (keys != nullptr && FindKey(keys, keyCount, id, row)) {
        char description[260] = {};
        LKeyGetDescription(keys[row].key, description);
        std::string tooltip = std::string(text != nullptr ? text : "") + " (" + description + ")";
        TipCutToBuffer(tooltip);
        AddTool(tips, id, tooltip.c_str());
    } else {
        AddTool(tips, id, text);
    }
}

void LMacWindow::AddTool(LToolTip& tips, int id, const char* text, const LKeyToCommandMap* keys,
                         unsigned long keyCount) {
    UpdateTool(tips, id, text, nullptr, keys, keyCount);
}

void LMacWindow::AddTools(LToolTip& tips, const ToolListItem* items, unsigned long count,
                          const LKeyToCommandMap* keys, unsigned long keyCount) {
    zephon::ui::AssertMainThread();
    // A null list adds nothing, and each entry goes through the key lookup.
    for (unsigned long i = 0; items != nullptr && i < count; ++i) AddTool(tips, items[i].id, items[i].text, keys, keyCount);
}

void LMacWindow::RemoveTool(LToolTip&, int id) {
    zephon::ui::AssertMainThread();
    if (!IsWindowValid()) return;
    // Removing a tooltip sets the control's text to empty.
    if (LNativeView* view = GetControlHandle(id)) zephon::ui::SetTooltipText(view->widget(), "");
}
