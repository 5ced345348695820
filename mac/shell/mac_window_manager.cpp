/*
 * Acts as the delegate between one platform window (window_) and its library window (pWindow). It
 * forwards the platform window's notifications as events to pWindow, to the optional resizable
 * handler and, for the character size, to every embedded window. Work during a full-screen exit is
 * deferred: closeWindow, LMacWindow::ShowWindow and RedrawWindow set flags while
 * bTogglingFullScreenOut holds, and windowDidExitFullScreen acts on one of those flags in a later
 * main-loop turn through Later. Later checks alive_, so work still queued when the manager is
 * destroyed is skipped. All methods assert the main thread.
 */
#include "mac/shell/mac_window_manager.h"

#include <algorithm>
#include <cmath>

#include "library/system/info/os_version.h"
#include "mac/shell/cocoa_view_base.h"
#include "mac/shell/field_editor.h"
#include "mac/shell/key_handler.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/mouse_capture.h"
#include "mac/shell/native_application.h"
#include "mac/shell/native_window.h"
#include "mac/shell/notification_center.h"
#include "mac/shell/resizable_events.h"
#include "mac/shell/window.h"
#include "platform/paint/system_font.h"
#include "platform/runloop/main_queue.h"
#include "platform/ui/thread_check.h"

// Runs at once so the measured sizes reach llibWindow during construction; with a null llibWindow
// it does nothing and the size fields stay zero.
LMacWindowManager::LMacWindowManager(LNativeWindow* window, LMacWindow* llibWindow)
    : window_(window), pWindow(llibWindow) {
    updateCharacterSize();
}

// Both tokens are still 0 if handleAppActivation or handleAppDeactivation never ran. Destroying
// alive_ along with this object makes any pending Later work skip itself.
LMacWindowManager::~LMacWindowManager() {
    zephon::ui::AssertMainThread();
    LNotificationCenter::Default().removeObserver(activationTokens_[0]);
    LNotificationCenter::Default().removeObserver(activationTokens_[1]);
    LNotificationCenter::Default().removeObserversOf(this);
}

void LMacWindowManager::showWindow() {
    zephon::ui::AssertMainThread();
    if (window_ != nullptr) window_->makeKeyAndOrderFront();
}

void LMacWindowManager::closeWindow() {
    zephon::ui::AssertMainThread();
    // Cleared before anything else, so notifications that arrive while the window closes (resize,
    // should-close, full-screen exit) find no library window or handler to forward to.
    pWindow = nullptr;
    pResizableHandler = nullptr;
    if (window_ == nullptr) return;
    // Iterates a copy because removeChildWindow changes the live child list.
    for (LNativeWindow* child : std::vector<LNativeWindow*>(window_->childWindows())) window_->removeChildWindow(child);
    // A full-screen window first leaves full screen; windowDidExitFullScreen then performs the
    // close because of the flag.
    if (isWindowInFullScreen()) {
        bCloseOnExitingFromFullScreen = true;
        window_->toggleFullScreen();
        return;
    }
    // Already leaving full screen: only the flag is set, and the exit notification closes the
    // window.
    if (bTogglingFullScreenOut) {
        bCloseOnExitingFromFullScreen = true;
        return;
    }
    window_->setContentView(nullptr);
    window_->close();
}

void LMacWindowManager::relayoutControls() {
    zephon::ui::AssertMainThread();
    if (pResizableHandler != nullptr) pResizableHandler->RelayoutControls();
}

void LMacWindowManager::addEmbeddedWindow(LMacWindow* window) {
    zephon::ui::AssertMainThread();
    arrEmbeddedWindows.push_back(window);
}

void LMacWindowManager::removeEmbeddedWindow(LMacWindow* window) {
    zephon::ui::AssertMainThread();
    auto it = std::find(arrEmbeddedWindows.begin(), arrEmbeddedWindows.end(), window);
    if (it != arrEmbeddedWindows.end()) arrEmbeddedWindows.erase(it);
}

// Points come from the system font cell, rounded, with a fallback of 8 × 17 when either side is
// not positive. Pixels are points × backing scale, for example 7 × 16 points at scale 2.0 give 14
// × 32 pixels. Pixels are recomputed only while the window is on a screen; otherwise the last
// pixel values (zero at first) are kept. The same four values then go to pWindow and each non-null
// embedded window.
void LMacWindowManager::updateCharacterSize() {
    zephon::ui::AssertMainThread();
    if (pWindow == nullptr) return;
    // The one system font, as painting measures it (LMacCharacterSize).
    const zephon::paint::CharacterCell cell = zephon::paint::SystemFontCell();
    const bool measured = cell.width > 0 && cell.height > 0;
    fCharWidthPoints = measured ? std::round(float(cell.width)) : 8;
    fCharHeightPoints = measured ? std::round(float(cell.height)) : 17;
    if (window_ != nullptr && window_->screenIndex() >= 0) {
        const float scale = float(window_->backingScaleFactor());
        fCharWidthPixels = fCharWidthPoints * scale;
        fCharHeightPixels = fCharHeightPoints * scale;
    }
    pWindow->UpdateCharacterSizes(fCharWidthPixels, fCharHeightPixels, fCharWidthPoints, fCharHeightPoints);
    for (LMacWindow* embedded : arrEmbeddedWindows) {
        if (embedded != nullptr)
            embedded->UpdateCharacterSizes(fCharWidthPixels, fCharHeightPixels, fCharWidthPoints, fCharHeightPoints);
    }
}

// Replaces any earlier registration, so only one activation observer exists at a time. A command
// id of 0 registers the observer but sends nothing. The lambda captures this, and the destructor
// removes the observer by its token.
void LMacWindowManager::handleAppActivation(int id) {
    zephon::ui::AssertMainThread();
    activateCommand_ = id;
    LNotificationCenter::Default().removeObserver(activationTokens_[0]);
    activationTokens_[0] = LNotificationCenter::Default().addObserver(
        kApplicationDidBecomeActiveNotification, &LNativeApplication::Shared(), [this](const void*) {
            if (pWindow != nullptr && activateCommand_ != 0) pWindow->SendCommand(activateCommand_);
        });
}

// Mirrors handleAppActivation, using the second token slot and the resign-active notification.
void LMacWindowManager::handleAppDeactivation(int id) {
    zephon::ui::AssertMainThread();
    deactivateCommand_ = id;
    LNotificationCenter::Default().removeObserver(activationTokens_[1]);
    activationTokens_[1] = LNotificationCenter::Default().addObserver(
        kApplicationDidResignActiveNotification, &LNativeApplication::Shared(), [this](const void*) {
            if (pWindow != nullptr && deactivateCommand_ != 0) pWindow->SendCommand(deactivateCommand_);
        });
}

// First a synthesized key-down is offered to the key handler of the content view, but only for a
// key-down event and only when the content view is an LCocoaViewBase. If the handler takes it, the
// cancel is done. Otherwise, with closeWindowByEsc_ set, kCmdCancel goes to the library window. A
// false result leaves the event unhandled.
bool LMacWindowManager::cancel(const LNativeEvent* event) {
    zephon::ui::AssertMainThread();
    const bool isKey = event != nullptr && event->type == zephon::ui::EventType::kKeyDown;
    auto* content = window_ != nullptr ? dynamic_cast<LCocoaViewBase*>(window_->contentView()) : nullptr;
    if (isKey && content != nullptr && content->keyHandler() != nullptr &&
        content->keyHandler()->EvKeyDown(LKey(0x35000000, false))) {
        return true;
    }
    if (closeWindowByEsc_ && pWindow != nullptr) {
        pWindow->SendCommand(kCmdCancel);
        return true;
    }
    return false;
}

bool LMacWindowManager::isWindowInFullScreen() const {
    zephon::ui::AssertMainThread();
    return window_ != nullptr && (window_->styleMask() & LNativeWindow::kFullScreen) != 0;
}

// Walks the tree depth-first. It posts the notification and calls frameDidChange for every
// descendant, but not for the view itself. Each level iterates a copy of the subview list, so
// changes made by the handlers do not alter the loop.
void LMacWindowManager::notifySubviewsOfView(LNativeView* view, const char* notification) {
    zephon::ui::AssertMainThread();
    if (view == nullptr) return;
    for (const auto& child : std::vector<std::shared_ptr<LNativeView>>(view->subviews())) {
        LNotificationCenter::Default().post(notification, child.get());
        child->frameDidChange();
        notifySubviewsOfView(child.get(), notification);
    }
}

namespace {

// The custom-drawn control that has the window's focus, when one does.
LNativeView* FocusedPaintControlView(LNativeWindow* window) {
    // Null unless the first responder is a bound paint control view.
    LNativeView* responder = window != nullptr ? window->firstResponder() : nullptr;
    return responder != nullptr && responder->isBoundPaintControlView() ? responder : nullptr;
}

}  // namespace

void LMacWindowManager::windowDidBecomeKey() {
    zephon::ui::AssertMainThread();
    if (pWindow == nullptr) return;
    pWindow->EvWindowDidBecomeKey();
    if (LNativeView* control = FocusedPaintControlView(window_)) control->paintControlFocusSet();
}

// Mouse capture is released even when no library window is attached.
void LMacWindowManager::windowDidResignKey() {
    zephon::ui::AssertMainThread();
    if (pWindow != nullptr) {
        pWindow->EvWindowDidResignKey();
        if (LNativeView* control = FocusedPaintControlView(window_)) control->paintControlFocusLost();
    }
    LCocoaMouseCaptureImpl::sharedMouseCapture().releaseCapture();
}

// An editor already stored on the object under kFieldEditorKey is returned as is. Otherwise only
// paste-command controls, combo boxes and text inputs get one; the paste check wins when several
// apply. The new editor is stored on the object so later calls find it. A combo box is also given
// the editor directly.
LNativeFieldEditor* LMacWindowManager::windowWillReturnFieldEditor(LNativeView* object) {
    zephon::ui::AssertMainThread();
    if (object == nullptr) return nullptr;
    auto* kept = dynamic_cast<LNativeFieldEditor*>(LAssociatedData::GetDataDirect(object, &kFieldEditorKey));
    if (kept != nullptr) return kept;
    const bool paste = object->hasCommandId(&keyCmdTextPaste);
    if (!paste && !object->isComboBox() && !object->isTextInput()) return nullptr;
    const LFieldEditorMaker make = LGetFieldEditorMaker();
    if (make == nullptr) return nullptr;
    // A text input's commands go to the window that holds it.
    LMacWindow* owner = pWindow;
    if (!paste && !object->isComboBox()) {
        if (LWindow* parent = LMacWindow::GetControlParent(object)) owner = parent;
    }
    const std::shared_ptr<LNativeFieldEditor> editor = make(*object, owner);
    if (!editor) return nullptr;
    // A paste-command control's editor does not read from the pasteboard itself.
    if (paste) editor->setReadFromPasteboardDisabled(true);
    LAssociatedData::SetDataDirect(editor, object, &kFieldEditorKey);
    if (!paste && object->isComboBox()) object->setFieldEditor(editor.get());
    return editor.get();
}

// With a library window this always returns false, so the platform never closes the window
// directly. The close goes through CmCancel and then either pWindow->Close or the full-screen exit
// path. Without a library window, true lets the platform close it.
bool LMacWindowManager::windowShouldClose() {
    zephon::ui::AssertMainThread();
    if (pWindow == nullptr) return true;
    window_->makeKeyAndOrderFront();
    if (!pWindow->CmCancel()) return false;
    if (isWindowInFullScreen()) {
        bCloseOnExitingFromFullScreen = true;
        window_->toggleFullScreen();
        return false;
    }
    pWindow->Close();
    return false;
}

void LMacWindowManager::windowWillClose() {
    zephon::ui::AssertMainThread();
    LNotificationCenter::Default().removeObserversOf(window_);
}

void LMacWindowManager::windowWillMiniaturize() {
    zephon::ui::AssertMainThread();
    if (pWindow == nullptr) return;
    pWindow->EvWindowWillMiniaturize();
    if (pResizableHandler != nullptr) pResizableHandler->EvWindowWillMiniaturize(*pWindow);
}

void LMacWindowManager::windowDidDeminiaturize() {
    zephon::ui::AssertMainThread();
    if (pWindow != nullptr) pWindow->EvWindowDidDeminiaturize();
}

// Zooming is allowed when no handler or library window is attached.
bool LMacWindowManager::windowShouldZoom(const LNativeRect& frame) {
    zephon::ui::AssertMainThread();
    if (pResizableHandler != nullptr && pWindow != nullptr) return pResizableHandler->EvWindowShouldZoom(*pWindow, frame);
    return true;
}

// The frame before the resize is kept for windowDidResize, which hands it to the handler. Without
// a handler nothing is recorded.
void LMacWindowManager::windowWillResize() {
    zephon::ui::AssertMainThread();
    if (pResizableHandler != nullptr && window_ != nullptr) rcPreviousFrame = window_->previousFrame();
}

void LMacWindowManager::windowDidResize() {
    zephon::ui::AssertMainThread();
    if (pResizableHandler != nullptr && pWindow != nullptr) pResizableHandler->EvWindowDidResize(*pWindow, rcPreviousFrame);
}

void LMacWindowManager::windowDidChangeBackingProperties(double oldScale) {
    zephon::ui::AssertMainThread();
    if (pWindow == nullptr || window_ == nullptr) return;
    // Only the integer parts are compared: 1.0 → 2.0 continues, while 2.0 → 2.5 returns here
    // because both truncate to 2.
    if (int(oldScale) == int(window_->backingScaleFactor())) return;
    // The character size is recomputed before subviews get frameDidChange and controls are laid
    // out, so both see the new pixel sizes; the redraw comes last.
    updateCharacterSize();
    notifySubviewsOfView(window_->contentView(), kViewFrameDidChangeNotification);
    if (pResizableHandler != nullptr) pResizableHandler->RelayoutControls();
    pWindow->RedrawWindow();
}

void LMacWindowManager::windowDidChangeOcclusionState() {
    zephon::ui::AssertMainThread();
    // Nothing is redrawn while the window is not really visible. On Big Sur or later the whole
    // view hierarchy is also invalidated.
    if (pWindow == nullptr || !pWindow->IsWindowReallyVisible()) return;
    pWindow->RedrawWindow();
    if (IsOSBigSurOrLater()) LMacInvalidateHierarchy(pWindow->GetWindowHandle());
}

void LMacWindowManager::windowWillEnterFullScreen() {
    zephon::ui::AssertMainThread();
    // An empty caption is set when no library window is attached.
    if (window_ != nullptr) window_->platform().SetCaption(pWindow != nullptr ? pWindow->GetCaptionText() : "", false, 0);
}

// The weak_ptr to alive_ fails to lock once the manager is destroyed, so queued work never runs
// against a dead this.
void LMacWindowManager::Later(std::function<void(LMacWindowManager&)> work) {
    zephon::ui::AssertMainThread();
    std::weak_ptr<int> alive = alive_;
    zephon::runloop::PostToMainThread([this, alive, work = std::move(work)] {
        if (alive.lock()) work(*this);
    });
}

void LMacWindowManager::windowDidEnterFullScreen() {
    zephon::ui::AssertMainThread();
    // Relayout runs in a later main-loop turn rather than inside the notification.
    Later([](LMacWindowManager& self) { self.relayoutControls(); });
}

void LMacWindowManager::windowWillExitFullScreen() {
    zephon::ui::AssertMainThread();
    // Stays true until windowDidExitFullScreen. closeWindow, LMacWindow::ShowWindow and
    // RedrawWindow check it to defer their work.
    bTogglingFullScreenOut = true;
}

// The flags are checked in order: close, hide, new frame, redraw. Only the first one set acts on
// each exit, and the later ones stay set for a following exit.
void LMacWindowManager::windowDidExitFullScreen() {
    zephon::ui::AssertMainThread();
    bTogglingFullScreenOut = false;
    if (pWindow != nullptr) pWindow->ResizeCaptionFrame();
    if (bCloseOnExitingFromFullScreen) {
        bCloseOnExitingFromFullScreen = false;
        // The platform window is held until the close has run.
        std::shared_ptr<LNativeWindow> held = window_ != nullptr ? window_->shared_from_this() : nullptr;
        Later([held](LMacWindowManager& self) {
            if (self.pWindow != nullptr && self.pWindow->IsWindowValid()) {
                self.pWindow->Close();
            } else if (held) {
                held->setContentView(nullptr);
                held->close();
            }
        });
        return;
    }
    if (bHideOnExitingFromFullScreen) {
        bHideOnExitingFromFullScreen = false;
        Later([](LMacWindowManager& self) {
            if (self.window_ != nullptr) self.window_->orderOut();
        });
        return;
    }
    if (!LRectIsEmpty(rcFrameAfterFullScreenExiting)) {
        Later([](LMacWindowManager& self) {
            if (self.window_ != nullptr) self.window_->setFrame(self.rcFrameAfterFullScreenExiting, true);
            // Reset to empty, so a later exit does not apply the same frame again.
            self.rcFrameAfterFullScreenExiting = LNativeRect{};
        });
        return;
    }
    if (bRedrawOnExitingFromFullScreen) {
        bRedrawOnExitingFromFullScreen = false;
        Later([](LMacWindowManager& self) {
            if (self.pWindow != nullptr && self.pWindow->IsWindowReallyVisible()) self.pWindow->RedrawWindow();
        });
    }
}
