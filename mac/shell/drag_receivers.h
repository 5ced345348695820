#pragma once
// What a view hands the steps of a drag to: a drop target, the source of a
// drag that began on the view, and a plain receiver of dropped files. The
// drag-and-drop services build on these; the view base only forwards.

#include "platform/ui/geometry.h"

class LNativeView;

// One step of a drag, as the view sees it.
struct LDraggingInfo {
    bool hasDraggingSource = false;  // the drag began inside the application
    zephon::ui::Point root;          // the pointer, root space in points
    void* platformContext = nullptr; // the window system's drag, for its data
    unsigned time = 0;               // the time of the step, for the drag's data
};

// The drag format of lists of files ('hfs ').
constexpr unsigned kDragFormatFilePaths = 0x68667320;

// What the view hands a drop target (the concrete one, LDropTarget, is
// built with the drag-and-drop services in mac/dialogs/clipboard).
class LDropTargetBase {
public:
    virtual ~LDropTargetBase() = default;
    unsigned GetDropFormat() const { return dropFormat; }

    // The operation offered: 1 copy, 0 none.
    virtual int EvDraggingEntered(const LDraggingInfo& info, LNativeView* view) = 0;
    virtual void EvDraggingUpdated(const LDraggingInfo& info, LNativeView* view) = 0;
    virtual void EvDraggingExited(const LDraggingInfo& info, LNativeView* view) = 0;
    virtual void EvDraggingEnded() = 0;
    // Whether the drop was taken.
    virtual bool EvPerformDragOperation(const LDraggingInfo& info, LNativeView* view) = 0;

protected:
    unsigned dropFormat = 0;
};

// The source side of a drag that began on a view.
class LDragSource {
public:
    virtual ~LDragSource() = default;
    // Forgets the current drag when it is the ended one (or there is none).
    virtual void EvDraggingEnded(const LDraggingInfo& info) {
        if (pDraggingSession == nullptr || pDraggingSession == info.platformContext) pDraggingSession = nullptr;
    }
    void* GetDraggingSession() const { return pDraggingSession; }
    void SetDraggingSession(void* session) { pDraggingSession = session; }

protected:
    void* pDraggingSession = nullptr;  // the window system's drag, not owned
};

// Takes plain drops of files onto a view.
class LDragDropHandler {
public:
    virtual ~LDragDropHandler() = default;
    virtual void EvDragDrop(const LDraggingInfo& info, LNativeView* view) = 0;
};
