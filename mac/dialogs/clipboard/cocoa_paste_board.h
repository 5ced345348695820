#pragma once
// Tells a main window when the clipboard's content changed. X11 offers no
// watch of other programs' mouse presses, but the server reports every change
// of the clipboard's owner; the changes of one turn of the main loop (a copy
// puts several flavours) are told once.

#include <cstdint>
#include <memory>

#include "platform/runloop/timer.h"

namespace zephon::ui {
class ClipboardOwnerWatch;
}

// What a main window implements to hear of clipboard changes.
class LClipboardChangeReceiver {
public:
    virtual void EvClipboardChanged() = 0;

protected:
    ~LClipboardChangeReceiver() = default;
};

class LCocoaPasteBoard {
public:
    explicit LCocoaPasteBoard(LClipboardChangeReceiver* mainWindow);
    ~LCocoaPasteBoard();
    LCocoaPasteBoard(const LCocoaPasteBoard&) = delete;
    LCocoaPasteBoard& operator=(const LCocoaPasteBoard&) = delete;

    // Starts watching; a second call adds nothing.
    void scheduleEventMonitorHandle();
    // Tells the window when the change count moved since the last check.
    void checkForChangesInPasteboard();
    int64_t changeCount() const { return changeCount_; }

private:
    std::unique_ptr<zephon::ui::ClipboardOwnerWatch> monitor_;
    LClipboardChangeReceiver* mainWindow_ = nullptr;
    int64_t lastChangeCount_ = 0;
    int64_t changeCount_ = 0;
    zephon::runloop::Timer check_;
};
