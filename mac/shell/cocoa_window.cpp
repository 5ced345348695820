/*
 * Implements the handle side of a window: queries and command routing go to the content view held
 * in hWindow, and the LWindow object is tied to that view through associated data. Commands are
 * either sent at once or posted through LIOSEventHandler. For a posted parent command, the parent
 * is found from a stored handle or by walking up the superviews. PostParentCommand is the one
 * posting method that checks the thread; off the main thread it hops there before looking up the
 * parent.
 */
#include "mac/shell/cocoa_window.h"

#include "library/system/cf/associated_data.h"
#include "library/system/threads/tick_count.h"
#include "mac/shell/event_handler.h"
#include "mac/shell/event_queue.h"
#include "mac/shell/window.h"
#include "platform/runloop/main_queue.h"
#include "platform/runloop/main_thread.h"
#include "platform/ui/thread_check.h"

// Only the addresses of these constants serve as keys, so each names its own slot.
const unsigned char kAssociatedLWindowKey = 0;
const unsigned char kAssociatedParentLWindowKey = 0;
const unsigned char kAssociatedParentWindowHandleKey = 0;

LCocoaWindow::~LCocoaWindow() {
    zephon::ui::AssertMainThread();
    listDeleteChildSafe.Clear();
}

bool LCocoaWindow::IsWindowValid() const {
    zephon::ui::AssertMainThread();
    // A window is valid only while it has a handle, no close is under way, and the handle is still
    // attached to a superview or a window; a view detached from both counts as gone.
    return hWindow != nullptr && !bClosing && (hWindow->superview() != nullptr || hWindow->window() != nullptr);
}

bool LCocoaWindow::SendCommand(int id) {
    zephon::ui::AssertMainThread();
    return LIOSEventHandler::SendCommand(hWindow, id, 0, nullptr);
}

bool LCocoaWindow::PostCommand(int id) { return LIOSEventHandler::PostCommand(hWindow, id, 0, nullptr); }

bool LCocoaWindow::PostParentCommand(int id) {
    if (zephon::runloop::IsMainThread()) return LIOSEventHandler::PostCommand(GetParentHandle(), id, 0, nullptr);
    // The parent is found on the main thread, from the window's handle.
    const LNativeView::Ref ref = LNativeView::RefOf(hWindow);
    // The closure captures the reference, not the raw view, and posts only if Resolve still yields
    // a view when it runs; the return value says whether the hop was queued, not whether the
    // command was posted.
    if (ref.view == nullptr) return false;
    return zephon::runloop::PostToMainThread([ref, id] {
        if (LNativeView* handle = LNativeView::Resolve(ref)) LIOSEventHandler::PostCommand(GetParentHandle(handle), id, 0, nullptr);
    });
}

bool LCocoaWindow::SendInterWinMessage(int id, long a, long b) { return SendInterWinMessage(hWindow, id, a, b); }

bool LCocoaWindow::SendInterWinMessage(LNativeView* handle, int id, long a, long b) {
    return LIOSEventHandler::Send(handle, id, a, b);
}

LNativeView* LCocoaWindow::GetParentHandle(LNativeView* view) {
    zephon::ui::AssertMainThread();
    if (view == nullptr) return nullptr;
    // A parent handle stored on the view takes precedence; otherwise the parent is the nearest
    // ancestor that carries an LWindow or can route commands, and null means none was found up to
    // the top.
    auto* stored = dynamic_cast<LNativeView*>(LAssociatedData::GetDataDirect(view, &kAssociatedParentWindowHandleKey));
    if (stored != nullptr) return stored;
    for (LNativeView* v = view->superview(); v != nullptr; v = v->superview()) {
        if (GetThisProperty(v) != nullptr || v->canRouteCommands()) return v;
    }
    return nullptr;
}

LWindow* LCocoaWindow::GetThisProperty(LNativeView* view) {
    zephon::ui::AssertMainThread();
    if (view == nullptr) return nullptr;
    // SetThisProperty stores the LWindow as an integer, so it is cast back here rather than
    // checked with dynamic_cast.
    return reinterpret_cast<LWindow*>(LAssociatedData::GetDataForObject(view, &kAssociatedLWindowKey));
}

void LCocoaWindow::SetThisProperty(LWindow* window) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return;
    LAssociatedData::SetData(reinterpret_cast<uint64_t>(window), hWindow, &kAssociatedLWindowKey);
    // For null, the direct slot under the same key is cleared as well.
    if (window == nullptr) LAssociatedData::SetDataDirect(nullptr, hWindow, &kAssociatedLWindowKey);
}

bool LCocoaWindow::Wait(unsigned ms) {
    zephon::ui::AssertMainThread();
    // The event loop checks the stop condition, so the wait ends as soon as the window closes; the
    // result is true only when the window is still open after the timeout.
    LEventQueueRunUntilStopConditionOrTimeout([this] { return !IsWindowValid(); }, ms);
    return IsWindowValid();
}
