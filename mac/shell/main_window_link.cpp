/*
 * Holds the one registered main-window link in a file-local pointer, read and replaced only on the
 * main thread.
 */
#include "mac/shell/main_window_link.h"

#include "platform/ui/thread_check.h"

namespace {

LMainWindowLink* gMainWindowLink = nullptr;

}  // namespace

LMainWindowLink* LGetMainWindowLink() {
    zephon::ui::AssertMainThread();
    return gMainWindowLink;
}

void LSetMainWindowLink(LMainWindowLink* window) {
    zephon::ui::AssertMainThread();
    gMainWindowLink = window;
}
