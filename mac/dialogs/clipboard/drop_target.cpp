/*
 * Carries a drag over a window from entry to drop. Entry looks for the first pasteboard flavour
 * the window accepts, falling back to promised files, and remembers the format and the item.
 * Updates pass window-relative positions to the Ev hooks. The drop reads bytes or file paths from
 * the drop-time pasteboard and hands them to EvDrop. EvDraggingEnded resets the state kept between
 * these calls.
 */
#include "mac/dialogs/clipboard/drop_target.h"

#include <vector>

#include "mac/dialogs/clipboard/drag_format.h"
#include "mac/dialogs/clipboard/drop_data.h"
#include "mac/dialogs/clipboard/mac_paste_board.h"
#include "mac/dialogs/clipboard/promised_files.h"
#include "mac/shell/drag_receivers.h"
#include "mac/shell/native_view.h"
#include "mac/shell/window.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/widget.h"

namespace {

PasteboardRef PasteboardOfDrag(const LDraggingInfo& info, LNativeView* view) {
    if (view == nullptr || info.platformContext == nullptr) return nullptr;
    return zephon::ui::DragPasteboard(view->widget().native(), info.platformContext, info.time);
}

}  // namespace

LDropTarget::~LDropTarget() = default;

void LDropTarget::SetDropFormat(unsigned format) {
    dropFormat = format;
    // The lookup binds the file-URL type name to kDragFormatFilePaths, so GetItemFromPasteboard
    // finds that id for file drags.
    if (format == kDragFormatFilePaths) GetStringFromDragFormatId(kDragFormatFilePaths);
}

int LDropTarget::EvDraggingEntered(const LDraggingInfo& info, LNativeView* view) {
    // Returns 0 to refuse the drag and 1 to accept it.
    if (pWindow == nullptr || !pWindow->IsWindowValid()) return 0;
    // The pasteboard found at the first entry is kept until the drag ends.
    if (dragPasteboard == nullptr) dragPasteboard = PasteboardOfDrag(info, view);
    if (dragPasteboard == nullptr) return 0;
    bPromised = false;
    if (!GetItemFromPasteboard()) {
        // Promised files are written on the drop: the pointer belongs to the
        // source for the whole drag, so nobody could answer a question now.
        promisedPaths.Clear();
        // Called here only to test the promise; the paths are cleared either way and fetched again
        // at the drop.
        if (LMacPasteBoardGetPromisedFilePaths(&info, view, false, promisedPaths) != 0) {
            promisedPaths.Clear();
            return 0;
        }
        promisedPaths.Clear();
        bPromised = true;
        currentFormat = kDragFormatFilePaths;
    }
    if (!IsDropFormatAccepted(currentFormat)) return 0;
    EvDragEnter(GetWindowMousePosition(info));
    return 1;
}

bool LDropTarget::GetItemFromPasteboard() {
    // Reset first, so a pasteboard with no accepted flavour leaves the format at 0.
    currentFormat = 0;
    itemIndex = 0;
    LMacPasteBoard pasteboard(dragPasteboard);
    for (pasteboard.ResetItemIndex(); pasteboard.IsItemValid(); pasteboard.NextItem()) {
        std::vector<std::string> flavours;
        if (pasteboard.GetItemID() == nullptr || !dragPasteboard->ItemFlavours(pasteboard.GetItemIndex(), flavours))
            return false;
        for (const std::string& flavour : flavours) {
            // Names longer than 259 characters are cut, and every name seen gets an id, accepted
            // or not.
            const std::string name = flavour.substr(0, 259);
            const unsigned id = GetDragFormatIdFromString(name.c_str());
            if (id != 0 && IsDropFormatAccepted(id)) {
                // The first accepted flavour of the first matching item wins; later items are not
                // looked at.
                currentFormat = id;
                itemIndex = pasteboard.GetItemIndex();
                return true;
            }
        }
    }
    return false;
}

void LDropTarget::EvDraggingUpdated(const LDraggingInfo& info, LNativeView*) {
    EvDragOver(GetWindowMousePosition(info));
}

void LDropTarget::EvDraggingExited(const LDraggingInfo&, LNativeView*) {
    EvDragLeave();
    // Leaving clears all drag state, so a new entry looks up the pasteboard and the format again.
    EvDraggingEnded();
}

void LDropTarget::EvDraggingEnded() {
    dragPasteboard.reset();
    currentFormat = 0;
    itemIndex = 0;
    bPromised = false;
    promisedPaths.Clear();
}

LPointTemplate<int> LDropTarget::GetWindowMousePosition(const LDraggingInfo& info) const {
    if (pWindow == nullptr || pWindow->GetWindowHandle() == nullptr) return LPointTemplate<int>(0, 0);
    const LNativePoint p = pWindow->GetWindowHandle()->convertRootPoint(info.root);
    double x = p.x, y = p.y;
    const double scale = pWindow->GetBackingScaleFactor();
    // Points are scaled to backing pixels and moved down by the toolbar of a real window: at scale
    // 2, (10, 20) with a 30-pixel toolbar gives (20, 70). The int cast truncates.
    if (scale > 1) {
        x *= scale;
        y *= scale;
    }
    if (pWindow->IsRealWindow()) y += pWindow->GetToolbarHeightPixels();
    return LPointTemplate<int>(static_cast<int>(x), static_cast<int>(y));
}

bool LDropTarget::EvPerformDragOperation(const LDraggingInfo& info, LNativeView* view) {
    // The data of the drop step: its time is the one the source answers for.
    if (PasteboardRef atDrop = PasteboardOfDrag(info, view)) dragPasteboard = atDrop;
    if (dragPasteboard == nullptr) return false;
    LPtr<LDropData> data;
    if (currentFormat != kDragFormatFilePaths) {
        const std::string name = GetStringFromDragFormatId(currentFormat);
        if (name.empty()) return false;
        LMacPasteBoard pasteboard(dragPasteboard);
        LSizedArray<unsigned char> bytes;
        // The bytes are read from the item remembered at entry.
        if (!pasteboard.PasteAppleFormat(static_cast<unsigned long>(itemIndex), LCFString(name.c_str()), &bytes, false))
            return false;
        data.reset(new LDropDataByteArray(bytes));
    } else {
        // Promised paths are fetched only now; if that fails, the drop is refused.
        if (bPromised && promisedPaths.IsEmpty() &&
            LMacPasteBoardGetPromisedFilePaths(&info, view, true, promisedPaths) != 0) {
            promisedPaths.Clear();
            return false;
        }
        auto* files = new LDropDataFilePathList();
        data.reset(files);
        if (!promisedPaths.IsEmpty()) {
            files->AddPaths(promisedPaths, true);
        } else {
            std::vector<unsigned char> list;
            // The URI list is read from item 1, and each path is cut at 259 characters. Its order
            // is kept, while promised paths are sorted.
            if (!dragPasteboard->ReadFlavour(1, kLFlavourFileURL, list)) return false;
            LStringListTemplate<char> paths;
            for (const std::string& path : zephon::ui::PathsFromUriList(list)) paths.Add(path.substr(0, 259).c_str());
            files->AddPaths(paths, false);
        }
    }
    // Returns true once EvDrop has the data, whatever it does with it.
    EvDrop(currentFormat, data, GetWindowMousePosition(info));
    return true;
}
