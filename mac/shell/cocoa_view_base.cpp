/*
 * Implements the base view that passes native mouse, key and drag events on to its mouse handler,
 * key handler, paint control, drop target and drag-and-drop handler. Every method asserts the main
 * thread. A file-wide pointer records the view a press-and-drag belongs to, and enter and exit
 * events reach only that view while it is set. A held mouse capture takes button-up and drag
 * events ahead of the view's own handler.
 */
#include "mac/shell/cocoa_view_base.h"

#include <iterator>

#include "library/system/text_encodings.h"
#include "mac/shell/cocoa_window_content_view.h"
#include "mac/shell/key_handler.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/mouse_capture.h"
#include "mac/shell/mouse_handler.h"
#include "mac/shell/native_application.h"
#include "mac/shell/native_window.h"
#include "mac/shell/window.h"
#include "platform/ui/screens.h"
#include "platform/ui/thread_check.h"

namespace {

// Set when a drag starts, either to this view or to a content view with a drag source. It is
// cleared on press, on a release after dragging and at drag end, and by the destructor of the view
// it names.
LNativeView* gCurrentDraggedView = nullptr;

// True while any handler holds the shared mouse capture.
bool Captured() { return LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture() != nullptr; }

}  // namespace

LCocoaViewBase::LCocoaViewBase(const LNativeRect& rect, LMacWindow* window) : LNativeView(rect), pWindow(window) {
    zephon::ui::AssertMainThread();
}

LCocoaViewBase::~LCocoaViewBase() {
    zephon::ui::AssertMainThread();
    // The mouse handler is told the view is going away before the pointer is dropped.
    if (pMouseHandler != nullptr) pMouseHandler->MouseHandlerDestroy();
    pMouseHandler = nullptr;
    pKeyHandler = nullptr;
    pWindow = nullptr;
    if (gCurrentDraggedView == this) gCurrentDraggedView = nullptr;
}

LNativeView* LCocoaViewBase::draggedView() {
    zephon::ui::AssertMainThread();
    return gCurrentDraggedView;
}

bool LCocoaViewBase::acceptsFirstResponder() const {
    zephon::ui::AssertMainThread();
    // A view with either handler takes focus. Otherwise it takes focus only when its parent window
    // is the main window, its own window is not the modal one, and the parent's handle is a view
    // of this type with a key handler.
    if (pMouseHandler != nullptr || pKeyHandler != nullptr) return true;
    if (pWindow == nullptr) return false;
    LWindow* parent = pWindow->GetParent();
    LNativeApplication& app = LNativeApplication::Shared();
    if (parent == nullptr || parent->GetPlatformWindow() == nullptr) return false;
    if (parent->GetPlatformWindow() != app.mainWindow() || window() == app.modalWindow()) return false;
    auto* handle = dynamic_cast<LCocoaViewBase*>(parent->GetWindowHandle());
    return handle != nullptr && handle->keyHandler() != nullptr;
}

void LCocoaViewBase::setMouseHandler(LMouseHandler* handler) {
    zephon::ui::AssertMainThread();
    // Giving the same handler again does nothing, so no second entered call is made.
    if (handler == pMouseHandler) return;
    pMouseHandler = handler;
    // Cleared first, so a null handler leaves no tracking area.
    trackingArea = false;
    if (handler == nullptr) return;
    createTrackingArea();
    // The handler learns at once that the pointer is already over the view.
    zephon::ui::Point pointer, origin;
    if (zephon::ui::PointerPosition(pointer) && rootOrigin(origin)) {
        const LNativeRect b = bounds();
        // The test is in root coordinates and excludes the right and bottom edges. With origin
        // (100, 50) and size 20 x 10, pointers from (100, 50) to (119, 59) count.
        if (pointer.x >= origin.x && pointer.y >= origin.y && pointer.x < origin.x + b.size.width &&
            pointer.y < origin.y + b.size.height) {
            mouseEntered(nullptr);
        }
    }
}

void LCocoaViewBase::createTrackingArea() {
    zephon::ui::AssertMainThread();
    // Only a flag; Tracking adds the application-active test when events arrive.
    trackingArea = true;
}

void LCocoaViewBase::updateTrackingAreas() {
    zephon::ui::AssertMainThread();
    if (pMouseHandler != nullptr) createTrackingArea();
}

void LCocoaViewBase::setDropTarget(LDropTargetBase* target) {
    zephon::ui::AssertMainThread();
    pDropTarget = target;
    // Passes whether any drop receiver is set, and whether a drop target is among them.
    widget().SetDropTarget(target != nullptr || pDragDropHandler != nullptr, target != nullptr);
}

void LCocoaViewBase::setDragDropHandler(LDragDropHandler* handler) {
    zephon::ui::AssertMainThread();
    pDragDropHandler = handler;
    widget().SetDropTarget(handler != nullptr || pDropTarget != nullptr, pDropTarget != nullptr);
}

void LCocoaViewBase::setKeyHandler(LKeyHandler* handler) {
    zephon::ui::AssertMainThread();
    // A different non-null handler does not replace the current one; the current handler must
    // first be cleared with null.
    if (pKeyHandler == nullptr || handler == nullptr || handler == pKeyHandler) pKeyHandler = handler;
}

bool LCocoaViewBase::IsActive() const {
    zephon::ui::AssertMainThread();
    // Mouse events reach the handler only while one is attached and the view is enabled.
    return pMouseHandler != nullptr && isEnabled();
}

namespace {

// The tracking area of a view reports only while the application is active.
bool Tracking(bool trackingArea) { return trackingArea && LNativeApplication::Shared().isActive(); }

}  // namespace

bool LCocoaViewBase::ModalBlocksThis() const {
    zephon::ui::AssertMainThread();
    LNativeWindow* modal = LNativeApplication::Shared().modalWindow();
    // Blocks when another window is modal and holds the keyboard.
    return modal != nullptr && modal != window() && modal->isKeyWindow();
}

bool LCocoaViewBase::mouseDown(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    // Any press first takes focus from an edit control and forgets an earlier dragged view.
    loseEditControlFocus();
    gCurrentDraggedView = nullptr;
    if (IsActive()) {
        bMouseDown = true;
        pMouseHandler->EvMouseDown(event);
    }
    // True when the press left the mouse captured, for instance by a capture the handler started
    // in EvMouseDown.
    return Captured();
}

bool LCocoaViewBase::rightMouseDown(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    gCurrentDraggedView = nullptr;
    if (IsActive()) {
        bMouseDown = true;
        pMouseHandler->EvRightMouseDown(event);
    }
    return false;
}

bool LCocoaViewBase::mouseUp(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    LCocoaMouseCaptureImpl& capture = LCocoaMouseCaptureImpl::sharedMouseCapture();
    // A held capture takes the release even when it belongs to another view's handler.
    if (capture.getCapture() != nullptr) {
        gCurrentDraggedView = nullptr;
        bMouseDown = false;
        capture.getCapture()->EvMouseUp(event);
        return true;
    }
    if (bMouseDown && IsActive()) {
        bMouseDown = false;
        pMouseHandler->EvMouseUp(event);
        if (bMouseDragging) {
            gCurrentDraggedView = nullptr;
            bMouseDragging = false;
            // The exit held back during the drag is delivered now if the pointer ended outside the
            // view.
            if (!bMouseIn && pMouseHandler != nullptr) pMouseHandler->EvMouseExited(&event);
        }
    }
    return false;
}

bool LCocoaViewBase::rightMouseUp(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    LCocoaMouseCaptureImpl& capture = LCocoaMouseCaptureImpl::sharedMouseCapture();
    if (capture.getCapture() != nullptr) {
        bMouseDown = false;
        capture.getCapture()->EvRightMouseUp(event);
        return true;
    }
    if (bMouseDown && IsActive()) {
        bMouseDown = false;
        pMouseHandler->EvRightMouseUp(event);
    }
    return false;
}

bool LCocoaViewBase::mouseMoved(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    LNativeWindow* modal = LNativeApplication::Shared().modalWindow();
    // During another window's modal run, movement reaches only views whose parent window owns the
    // modal content view; the rest is consumed.
    if (modal != nullptr && modal != window() && modal->isKeyWindow()) {
        LWindow* parent = pWindow != nullptr ? pWindow->GetParent() : nullptr;
        if (parent == nullptr || LCocoaWindow::GetThisProperty(modal->contentView()) != parent) return true;
    }
    if (IsActive() && Tracking(trackingArea)) pMouseHandler->EvMouseMoved(event);
    return false;
}

bool LCocoaViewBase::mouseDragged(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    return mouseDraggedCommon(event);
}

bool LCocoaViewBase::rightMouseDragged(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    return mouseDraggedCommon(event);
}

bool LCocoaViewBase::mouseDraggedCommon(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    LCocoaMouseCaptureImpl& capture = LCocoaMouseCaptureImpl::sharedMouseCapture();
    if (capture.getCapture() != nullptr) {
        gCurrentDraggedView = this;
        capture.getCapture()->EvMouseMoved(event);
        return true;
    }
    if (!bMouseDown || !IsActive()) return false;
    bMouseDragging = true;
    gCurrentDraggedView = this;
    // Without its own drag source, the nearest content view above that has one becomes the dragged
    // view. The search stops at the first content view either way.
    if (pDragSource == nullptr) {
        for (LNativeView* v = superview(); v != nullptr; v = v->superview()) {
            auto* content = dynamic_cast<LCocoaWindowContentView*>(v);
            if (content == nullptr) continue;
            if (content->dragSource() != nullptr) gCurrentDraggedView = content;
            break;
        }
    }
    pMouseHandler->EvMouseMoved(event);
    return false;
}

bool LCocoaViewBase::mouseEntered(const LNativeEvent* event) {
    zephon::ui::AssertMainThread();
    if (ModalBlocksThis()) return true;
    if (!IsActive() || !Tracking(trackingArea)) return false;
    bMouseIn = true;
    // While another view drags, bMouseIn still tracks the pointer, but the handler is not told.
    if (gCurrentDraggedView != nullptr && gCurrentDraggedView != this) return false;
    pMouseHandler->EvMouseEntered(event);
    return false;
}

bool LCocoaViewBase::mouseExited(const LNativeEvent* event) {
    zephon::ui::AssertMainThread();
    if (ModalBlocksThis()) return true;
    if (!IsActive() || !Tracking(trackingArea)) return false;
    bMouseIn = false;
    if (gCurrentDraggedView != nullptr && gCurrentDraggedView != this) return false;
    // An exit during this view's own drag waits for mouseUp.
    if (!bMouseDragging) pMouseHandler->EvMouseExited(event);
    return false;
}

bool LCocoaViewBase::scrollWheel(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    if (IsActive()) pMouseHandler->EvMouseWheel(event);
    return false;
}

bool LCocoaViewBase::keyDown(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    return handleKeyDown(event);
}

bool LCocoaViewBase::keyUp(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    return handleKeyUp(event);
}

bool LCocoaViewBase::handleKeyDown(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    // Ordinary views pass keys only to an enabled key handler; paint-control views go to the
    // control regardless of the key handler.
    if (!isPaintControlView() && (pKeyHandler == nullptr || !isEnabled())) return false;
    if (!isPaintControlView()) return pKeyHandler->EvKeyDown(event);
    if (!hasPaintControl()) return false;
    const LKey key = LKeyFromRawKeyEvent(event);
    // Repeats go only to the repeat call. A fresh press the control does not take, and that has no
    // Command modifier, becomes typed text.
    if (event.isRepeat) return paintControlEvKeyRepeat(key);
    if (paintControlEvKeyDown(key)) return true;
    if (key.HasCommand()) return false;
    return OfferTypedText(event, key);
}

// The text the key typed goes to the control as code points, one call per
// UTF-16 unit (a character beyond the basic plane takes two). A key that
// types no text (an arrow) offers the character the layout gives its code.
bool LCocoaViewBase::OfferTypedText(const LNativeEvent& event, LKey key) {
    // At most 16 units per event; the zeroed array ends the loop at the first unused slot.
    unsigned short units[16] = {};
    if (!event.characters.empty()) LCopyUnicodeFromUTF8(units, event.characters.c_str(), std::size(units));
    if (units[0] == 0) units[0] = key.GetCharUCS2();
    if (units[0] == 0) return false;
    bool handled = false;
    // Every unit is offered even after one is taken, and the result is true if any was taken.
    for (size_t i = 0; i < std::size(units) && units[i] != 0; ++i) handled = paintControlEvChar(units[i]) || handled;
    return handled;
}

bool LCocoaViewBase::handleKeyUp(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    if (!isPaintControlView() && (pKeyHandler == nullptr || !isEnabled())) return false;
    if (!isPaintControlView()) return pKeyHandler->EvKeyUp(event);
    return hasPaintControl() && paintControlEvKeyUp(LKeyFromRawKeyEvent(event));
}

bool LCocoaViewBase::flagsChanged(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    if (pKeyHandler != nullptr && isEnabled()) return pKeyHandler->EvKeyFlagsChanged(event);
    return false;
}

// ---- Drags ----------------------------------------------------------------

bool LCocoaViewBase::TargetApplies(const LDraggingInfo& info) const {
    zephon::ui::AssertMainThread();
    // Applies to drags with a source (set from fromThisApplication in draggingEvent), or to any
    // drag when the target takes file paths.
    return pDropTarget != nullptr && (info.hasDraggingSource || pDropTarget->GetDropFormat() == kDragFormatFilePaths);
}

void LCocoaViewBase::draggingSessionEnded(const LDraggingInfo& info) {
    zephon::ui::AssertMainThread();
    if (pDragSource == nullptr) return;
    pDragSource->EvDraggingEnded(info);
    // The press state is reset only while this view still holds the press; otherwise only the drag
    // source is told.
    if (!bMouseDown || pMouseHandler == nullptr || !isEnabled()) return;
    gCurrentDraggedView = nullptr;
    bMouseDown = false;
    bMouseDragging = false;
    // The release that ended the drag is the handler's mouse-up.
    const LNativeEvent* current = LNativeApplication::Shared().currentEvent();
    if (current != nullptr && current->type == zephon::ui::EventType::kLeftMouseUp) pMouseHandler->EvMouseUp(*current);
}

int LCocoaViewBase::draggingEntered(const LDraggingInfo& info) {
    zephon::ui::AssertMainThread();
    if (TargetApplies(info)) return pDropTarget->EvDraggingEntered(info, this);
    // Without a target that applies, a drag-and-drop handler makes the view answer 1.
    return pDragDropHandler != nullptr ? 1 : 0;
}

int LCocoaViewBase::draggingUpdated(const LDraggingInfo& info) {
    zephon::ui::AssertMainThread();
    if (!TargetApplies(info)) return pDragDropHandler != nullptr ? 1 : 0;
    pDropTarget->EvDraggingUpdated(info, this);
    return 1;
}

void LCocoaViewBase::draggingExited(const LDraggingInfo& info) {
    zephon::ui::AssertMainThread();
    if (TargetApplies(info)) pDropTarget->EvDraggingExited(info, this);
}

void LCocoaViewBase::draggingEnded(const LDraggingInfo& info) {
    zephon::ui::AssertMainThread();
    if (TargetApplies(info)) pDropTarget->EvDraggingEnded();
}

bool LCocoaViewBase::prepareForDragOperation(const LDraggingInfo& info) {
    zephon::ui::AssertMainThread();
    return pDragDropHandler != nullptr || TargetApplies(info);
}

bool LCocoaViewBase::performDragOperation(const LDraggingInfo& info) {
    zephon::ui::AssertMainThread();
    if (TargetApplies(info)) return pDropTarget->EvPerformDragOperation(info, this);
    if (pDragDropHandler == nullptr) return false;
    pDragDropHandler->EvDragDrop(info, this);
    return true;
}

int LCocoaViewBase::draggingEvent(const zephon::ui::DragEvent& event) {
    zephon::ui::AssertMainThread();
    using zephon::ui::DragPhase;
    // Built once per event and passed to each step below.
    const LDraggingInfo info{event.fromThisApplication, event.root, event.context, event.time};
    switch (event.phase) {
        case DragPhase::kEnter: return draggingEntered(info);
        case DragPhase::kMotion: return draggingUpdated(info);
        // A leave counts as an exit followed by an end, so the target sees its drag finish.
        case DragPhase::kLeave:
            draggingExited(info);
            draggingEnded(info);
            return 0;
        case DragPhase::kDrop: {
            // The drop is taken only when preparation accepts and the operation succeeds; the
            // target is told the drag ended either way.
            const bool taken = prepareForDragOperation(info) && performDragOperation(info);
            draggingEnded(info);
            return taken ? 1 : 0;
        }
        case DragPhase::kSourceEnded:
            draggingSessionEnded(info);
            return 0;
    }
    // Reached for any phase not handled above.
    return 0;
}
