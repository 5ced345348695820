#pragma once
// LCocoaViewBase: the view under every window content view and every
// custom-drawn control view. It knows its window, uses a top-left origin,
// and hands mouse events to an attached LMouseHandler and keys to an
// attached LKeyHandler (or to the control of a custom-drawn view).

#include "mac/shell/native_view.h"

class LMacWindow;
class LMouseHandler;
class LKeyHandler;
class LDragSource;
class LDropTarget;
class LDragDropHandler;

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
    LDropTarget* dropTarget() const { return pDropTarget; }
    void setDropTarget(LDropTarget* target) { pDropTarget = target; }
    LDragDropHandler* dragDropHandler() const { return pDragDropHandler; }
    void setDragDropHandler(LDragDropHandler* handler) { pDragDropHandler = handler; }
    bool isOpaque() const override { return _opaque; }
    void setOpaque(bool opaque) { _opaque = opaque; }
    bool isEnabled() const override { return true; }
    bool acceptsFirstMouse() const { return true; }
    bool isFlipped() const { return true; }
    bool canBecomeKeyView() const { return false; }
    bool acceptsFirstResponder() const override;
    static LNativeView* draggedView();
    bool isMouseIn() const { return bMouseIn; }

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

protected:
    // A custom-drawn control view hands its keys to its control.
    virtual bool isPaintControlView() const { return false; }
    virtual bool paintControlKeyDown(const LNativeEvent&, bool*) { return false; }
    virtual bool paintControlKeyUp(const LNativeEvent&, bool*) { return false; }

private:
    bool IsActive() const;
    bool ModalBlocksThis() const;

    LMacWindow* pWindow;
    LMouseHandler* pMouseHandler = nullptr;
    LKeyHandler* pKeyHandler = nullptr;
    LDragSource* pDragSource = nullptr;
    LDropTarget* pDropTarget = nullptr;
    LDragDropHandler* pDragDropHandler = nullptr;
    bool bMouseDown = false;
    bool bMouseIn = false;
    bool bMouseDragging = false;
    bool _opaque = false;
};
