#pragma once
// What a view hands the steps of a drag to: a drop target, the source of a
// drag that began on the view, and a plain receiver of dropped files. The
// drag-and-drop services build on these; the view base only forwards.

#include <memory>

#include "library/foundation/point.h"
#include "library/foundation/ptr.h"
#include "library/foundation/string_list.h"
#include "platform/ui/geometry.h"

class LNativeView;
class LWindow;
class LDropData;

namespace zephon::ui {
class Pasteboard;
}

// One step of a drag, as the view sees it.
struct LDraggingInfo {
    bool hasDraggingSource = false;  // the drag began inside the application
    zephon::ui::Point root;          // the pointer, root space in points
    void* platformContext = nullptr; // the window system's drag, for its data
    unsigned time = 0;               // the time of the step, for the drag's data
};

// The drag format of lists of files ('hfs ').
constexpr unsigned kDragFormatFilePaths = 0x68667320;

class LDropTargetBase {
public:
    virtual ~LDropTargetBase() = default;
    unsigned GetDropFormat() const { return dropFormat; }

protected:
    unsigned dropFormat = 0;
};

// The drop target of a window: finds the first flavour of a drag that the
// window accepts (or files, also promised ones), follows the pointer and
// hands the window the dropped data. Built in mac/dialogs/clipboard.
class LDropTarget : public LDropTargetBase {
public:
    explicit LDropTarget(LWindow* window = nullptr) : pWindow(window) {}
    ~LDropTarget() override;
    LDropTarget(const LDropTarget&) = delete;
    LDropTarget& operator=(const LDropTarget&) = delete;

    // The operation offered: 1 copy, 0 none.
    virtual int EvDraggingEntered(const LDraggingInfo& info, LNativeView* view);
    virtual void EvDraggingUpdated(const LDraggingInfo& info, LNativeView* view);
    virtual void EvDraggingExited(const LDraggingInfo& info, LNativeView* view);
    virtual void EvDraggingEnded();
    // Whether the drop was taken.
    virtual bool EvPerformDragOperation(const LDraggingInfo& info, LNativeView* view);

    bool GetItemFromPasteboard();
    LPointTemplate<int> GetWindowMousePosition(const LDraggingInfo& info) const;

    // The receiving window's side, positions in pixels of its content.
    virtual bool IsDropFormatAccepted(unsigned format) = 0;
    virtual bool EvDragEnter(LPointTemplate<int> point) = 0;
    virtual bool EvDragOver(LPointTemplate<int> point) = 0;
    virtual void EvDragLeave() = 0;
    // The target may take the data out of the pointer.
    virtual void EvDrop(unsigned format, LPtr<LDropData>& data, LPointTemplate<int> point) = 0;

protected:
    // Sets the drop format; for files the file-URL type is bound to its id.
    void SetDropFormat(unsigned format);

    LWindow* pWindow = nullptr;
    std::shared_ptr<zephon::ui::Pasteboard> dragPasteboard;
    unsigned currentFormat = 0;
    uint64_t itemIndex = 0;
    LStringListTemplate<char> promisedPaths;
    // The drag offers files that the source writes on the drop.
    bool bPromised = false;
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
