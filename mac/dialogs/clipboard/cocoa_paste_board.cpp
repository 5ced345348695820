/*
 * Counts the clipboard owner changes the watch reports and defers a check to a zero-delay timer.
 * The check tells the main window once when the count has moved since the last check.
 */
#include "mac/dialogs/clipboard/cocoa_paste_board.h"

#include "platform/ui/pasteboard.h"

LCocoaPasteBoard::LCocoaPasteBoard(LClipboardChangeReceiver* mainWindow) : mainWindow_(mainWindow) {}

LCocoaPasteBoard::~LCocoaPasteBoard() { mainWindow_ = nullptr; }

void LCocoaPasteBoard::scheduleEventMonitorHandle() {
    if (monitor_ != nullptr) return;
    monitor_ = std::make_unique<zephon::ui::ClipboardOwnerWatch>([this] {
        ++changeCount_;
        // One check after the burst of this turn.
        check_.Start(0, [this] { checkForChangesInPasteboard(); });
    });
}

void LCocoaPasteBoard::checkForChangesInPasteboard() {
    // Nothing is told when no change arrived since the previous check.
    if (changeCount_ == lastChangeCount_) return;
    lastChangeCount_ = changeCount_;
    if (mainWindow_ != nullptr) mainWindow_->EvClipboardChanged();
}
