#include "mac/shell/cocoa_view_base.h"

#include "mac/shell/cocoa_window_content_view.h"
#include "mac/shell/key_handler.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/mouse_capture.h"
#include "mac/shell/mouse_handler.h"
#include "mac/shell/native_application.h"
#include "mac/shell/native_window.h"
#include "mac/shell/window.h"
#include "platform/ui/screens.h"

namespace {

LNativeView* gCurrentDraggedView = nullptr;

bool Captured() { return LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture() != nullptr; }

}  // namespace

LCocoaViewBase::LCocoaViewBase(const LNativeRect& rect, LMacWindow* window) : LNativeView(rect), pWindow(window) {}

LCocoaViewBase::~LCocoaViewBase() {
    if (pMouseHandler != nullptr) pMouseHandler->MouseHandlerDestroy();
    pMouseHandler = nullptr;
    pKeyHandler = nullptr;
    pWindow = nullptr;
    if (gCurrentDraggedView == this) gCurrentDraggedView = nullptr;
}

LNativeView* LCocoaViewBase::draggedView() { return gCurrentDraggedView; }

bool LCocoaViewBase::acceptsFirstResponder() const {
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
    if (handler == pMouseHandler) return;
    pMouseHandler = handler;
    if (handler == nullptr) return;
    // The handler learns at once that the pointer is already over the view.
    zephon::ui::Point pointer, origin;
    if (zephon::ui::PointerPosition(pointer) && rootOrigin(origin)) {
        const LNativeRect b = bounds();
        if (pointer.x >= origin.x && pointer.y >= origin.y && pointer.x < origin.x + b.size.width &&
            pointer.y < origin.y + b.size.height) {
            mouseEntered(nullptr);
        }
    }
}

void LCocoaViewBase::setKeyHandler(LKeyHandler* handler) {
    if (pKeyHandler == nullptr || handler == nullptr || handler == pKeyHandler) pKeyHandler = handler;
}

bool LCocoaViewBase::IsActive() const { return pMouseHandler != nullptr && isEnabled(); }

bool LCocoaViewBase::ModalBlocksThis() const {
    LNativeWindow* modal = LNativeApplication::Shared().modalWindow();
    return modal != nullptr && modal != window() && modal->isKeyWindow();
}

bool LCocoaViewBase::mouseDown(const LNativeEvent& event) {
    loseEditControlFocus();
    gCurrentDraggedView = nullptr;
    if (IsActive()) {
        bMouseDown = true;
        pMouseHandler->EvMouseDown(event);
    }
    return Captured();
}

bool LCocoaViewBase::rightMouseDown(const LNativeEvent& event) {
    gCurrentDraggedView = nullptr;
    if (IsActive()) {
        bMouseDown = true;
        pMouseHandler->EvRightMouseDown(event);
    }
    return false;
}

bool LCocoaViewBase::mouseUp(const LNativeEvent& event) {
    LCocoaMouseCaptureImpl& capture = LCocoaMouseCaptureImpl::sharedMouseCapture();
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
            if (!bMouseIn && pMouseHandler != nullptr) pMouseHandler->EvMouseExited(&event);
        }
    }
    return false;
}

bool LCocoaViewBase::rightMouseUp(const LNativeEvent& event) {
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
    LNativeWindow* modal = LNativeApplication::Shared().modalWindow();
    if (modal != nullptr && modal != window() && modal->isKeyWindow()) {
        LWindow* parent = pWindow != nullptr ? pWindow->GetParent() : nullptr;
        if (parent == nullptr || LCocoaWindow::GetThisProperty(modal->contentView()) != parent) return true;
    }
    if (IsActive()) pMouseHandler->EvMouseMoved(event);
    return false;
}

bool LCocoaViewBase::mouseDragged(const LNativeEvent& event) { return mouseDraggedCommon(event); }

bool LCocoaViewBase::rightMouseDragged(const LNativeEvent& event) { return mouseDraggedCommon(event); }

bool LCocoaViewBase::mouseDraggedCommon(const LNativeEvent& event) {
    LCocoaMouseCaptureImpl& capture = LCocoaMouseCaptureImpl::sharedMouseCapture();
    if (capture.getCapture() != nullptr) {
        gCurrentDraggedView = this;
        capture.getCapture()->EvMouseMoved(event);
        return true;
    }
    if (!bMouseDown || !IsActive()) return false;
    bMouseDragging = true;
    gCurrentDraggedView = this;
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
    if (ModalBlocksThis()) return true;
    if (!IsActive()) return false;
    bMouseIn = true;
    if (gCurrentDraggedView != nullptr && gCurrentDraggedView != this) return false;
    pMouseHandler->EvMouseEntered(event);
    return false;
}

bool LCocoaViewBase::mouseExited(const LNativeEvent* event) {
    if (ModalBlocksThis()) return true;
    if (!IsActive()) return false;
    bMouseIn = false;
    if (gCurrentDraggedView != nullptr && gCurrentDraggedView != this) return false;
    if (!bMouseDragging) pMouseHandler->EvMouseExited(event);
    return false;
}

bool LCocoaViewBase::scrollWheel(const LNativeEvent& event) {
    if (IsActive()) pMouseHandler->EvMouseWheel(event);
    return false;
}

bool LCocoaViewBase::keyDown(const LNativeEvent& event) { return handleKeyDown(event); }

bool LCocoaViewBase::keyUp(const LNativeEvent& event) { return handleKeyUp(event); }

bool LCocoaViewBase::handleKeyDown(const LNativeEvent& event) {
    if (isPaintControlView()) {
        bool handled = false;
        paintControlKeyDown(event, &handled);
        return handled;
    }
    if (pKeyHandler == nullptr || !isEnabled()) return false;
    return pKeyHandler->EvKeyDown(event);
}

bool LCocoaViewBase::handleKeyUp(const LNativeEvent& event) {
    if (isPaintControlView()) {
        bool handled = false;
        paintControlKeyUp(event, &handled);
        return handled;
    }
    if (pKeyHandler == nullptr || !isEnabled()) return false;
    return pKeyHandler->EvKeyUp(event);
}

bool LCocoaViewBase::flagsChanged(const LNativeEvent& event) {
    if (pKeyHandler != nullptr && isEnabled()) return pKeyHandler->EvKeyFlagsChanged(event);
    return false;
}
