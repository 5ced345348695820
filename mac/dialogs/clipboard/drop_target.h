#pragma once
// The drop target of a window. The view hands it the steps of a drag (it
// applies to drags from inside the application, or to any drag when its drop
// format is files); it finds the first flavour of the drag that the window
// accepts (or files, also promised ones), follows the pointer and hands the
// window the dropped data.

#include <cstdint>
#include <memory>

#include "library/foundation/point.h"
#include "library/foundation/ptr.h"
#include "library/foundation/string_list.h"
#include "mac/shell/drag_receivers.h"

class LWindow;
class LDropData;

namespace zephon::ui {
class Pasteboard;
}

class LDropTarget : public LDropTargetBase {
public:
    explicit LDropTarget(LWindow* window = nullptr) : pWindow(window) {}
    ~LDropTarget() override;
    LDropTarget(const LDropTarget&) = delete;
    LDropTarget& operator=(const LDropTarget&) = delete;

    // The operation offered: 1 copy, 0 none.
    int EvDraggingEntered(const LDraggingInfo& info, LNativeView* view) override;
    void EvDraggingUpdated(const LDraggingInfo& info, LNativeView* view) override;
    void EvDraggingExited(const LDraggingInfo& info, LNativeView* view) override;
    void EvDraggingEnded() override;
    // Whether the drop was taken.
    bool EvPerformDragOperation(const LDraggingInfo& info, LNativeView* view) override;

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
