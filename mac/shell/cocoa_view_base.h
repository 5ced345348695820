#pragma once
// LCocoaViewBase: the view under every window content view and every
// custom-drawn control view. It knows its window, uses a top-left origin,
// and hands mouse events to an attached LMouseHandler, keys to an attached
// LKeyHandler (or to the control of a custom-drawn view) and drags to an
// attached drag source, drop target or drag-drop handler.

#include "library/system/key.h"
#include "mac/shell/drag_receivers.h"
#include "mac/shell/native_view.h"

class LMacWindow;
class LMouseHandler;
class LKeyHandler;

class LCocoaViewBase : public LNativeView {
public:
    LCocoaViewBase(const LNativeRect& rect, LMacWindow* window);
    ~LCocoaViewBase() override;

    LMacWindow* llibWindow() const { return pWindow; }
    LMouseHandler* mouseHandler() const { return pMouseHandler; }
    void setMouseHandler(LMouseHandler* handler);
    LKeyHandler* keyHandler() const { return pKeyHandler; }
    void setKeyHandler(LKeyHandler* handler);
    LDragSource* dragSource() const { return pDragSource; }
    void setDragSource(LDragSource* source) { pDragSource = source; }
    LDropTargetBase* dropTarget() const { return pDropTarget; }
    // The view takes drags while a target is attached.
    void setDropTarget(LDropTargetBase* target);
    LDragDropHandler* dragDropHandler() const { return pDragDropHandler; }
    // With a handler the view takes drags of files, without it none.
    void setDragDropHandler(LDragDropHandler* handler);
    bool isOpaque() const override { return _opaque; }
    void setOpaque(bool opaque) { _opaque = opaque; }
    bool isEnabled() const override { return true; }
    bool acceptsFirstMouse() const { return true; }
    bool isFlipped() const { return true; }
    bool canBecomeKeyView() const { return false; }
    bool acceptsFirstResponder() const override;
    static LNativeView* draggedView();
    bool isMouseIn() const { return bMouseIn; }
    bool hasTrackingArea() const { return trackingArea; }
    void createTrackingArea();
    void updateTrackingAreas();

    bool mouseDown(const LNativeEvent& event) override;
    bool rightMouseDown(const LNativeEvent& event) override;
    bool mouseUp(const LNativeEvent& event) override;
    bool rightMouseUp(const LNativeEvent& event) override;
    bool mouseMoved(const LNativeEvent& event) override;
    bool mouseDragged(const LNativeEvent& event) override;
    bool rightMouseDragged(const LNativeEvent& event) override;
    bool mouseDraggedCommon(const LNativeEvent& event);
    bool mouseEntered(const LNativeEvent* event) override;
    bool mouseExited(const LNativeEvent* event) override;
    bool scrollWheel(const LNativeEvent& event) override;
    bool keyDown(const LNativeEvent& event) override;
    bool keyUp(const LNativeEvent& event) override;
    bool handleKeyDown(const LNativeEvent& event);
    bool handleKeyUp(const LNativeEvent& event);
    bool flagsChanged(const LNativeEvent& event) override;

    // Drags: the source's side and the destination's side.
    int draggingSourceOperationMask() const { return pDragSource != nullptr ? 17 : 0; }
    void draggingSessionEnded(const LDraggingInfo& info);
    int draggingEntered(const LDraggingInfo& info);
    int draggingUpdated(const LDraggingInfo& info);
    void draggingExited(const LDraggingInfo& info);
    void draggingEnded(const LDraggingInfo& info);
    bool prepareForDragOperation(const LDraggingInfo& info);
    bool performDragOperation(const LDraggingInfo& info);
    int draggingEvent(const zephon::ui::DragEvent& event) override;

protected:
    // A custom-drawn control view hands its keys to its control, when it
    // has one.
    virtual bool isPaintControlView() const { return false; }
    virtual bool hasPaintControl() const { return false; }
    virtual bool paintControlEvKeyDown(LKey) { return false; }
    virtual bool paintControlEvKeyRepeat(LKey) { return false; }
    virtual bool paintControlEvKeyUp(LKey) { return false; }
    // One UTF-16 unit of the typed text.
    virtual bool paintControlEvChar(unsigned short) { return false; }

private:
    bool OfferTypedText(const LNativeEvent& event, LKey key);
    bool IsActive() const;
    bool ModalBlocksThis() const;
    bool TargetApplies(const LDraggingInfo& info) const;

    LMacWindow* pWindow;
    LMouseHandler* pMouseHandler = nullptr;
    LKeyHandler* pKeyHandler = nullptr;
    LDragSource* pDragSource = nullptr;
    LDropTargetBase* pDropTarget = nullptr;
    LDragDropHandler* pDragDropHandler = nullptr;
    bool bMouseDown = false;
    bool bMouseIn = false;
    bool bMouseDragging = false;
    bool _opaque = false;
    // The view follows the pointer (entered, exited, moved) while a mouse
    // handler is attached.
    bool trackingArea = false;
};
