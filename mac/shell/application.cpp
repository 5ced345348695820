/*
 * Implements the LApplication services that touch the native application: the modal window's
 * content view, bringing the application forward on the main thread, and reading the referral line
 * from the bundle's resources. It also defines the finished-loop signal object.
 */
#include "mac/shell/application.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "library/system/files/standard_folders.h"
#include "mac/shell/native_application.h"
#include "mac/shell/native_window.h"
#include "platform/ui/thread_check.h"

LSignalObject soApplicationEventLoopFinished;

LNativeView* LApplication::GetFrontMostModalWindow() {
    LNativeWindow* modal = LNativeApplication::Shared().modalWindow();
    return modal != nullptr ? modal->contentView() : nullptr;
}

bool LApplication::IsModalWindowAvailable(LNativeView* view) {
    return view == GetFrontMostModalWindow();
}

void LApplication::ShowApplication() {
    zephon::ui::AssertMainThread();
    LNativeApplication& application = LNativeApplication::Shared();
    if (application.isHidden()) application.unhide();
    application.activateIgnoringOtherApps(true);
    LNativeWindow* front = application.mainWindow();
    if (front != nullptr) front->makeKeyAndOrderFront();
}

// out must hold 260 bytes and is emptied first, so every early return leaves an empty string.
// Paths of 260 bytes or more are refused, and the line ending is cut off.
void LApplication::GetRefFromBundleRefTxt(char* out) {
    out[0] = 0;
    char folder[260];
    LGetBundleResourcesFolder(folder, sizeof folder);
    if (folder[0] == 0) return;
    const std::string path = std::string(folder) + "/resources/ref.txt";
    if (path.size() >= 260) return;
    FILE* file = fopen(path.c_str(), "r");
    if (file == nullptr) return;
    if (fgets(out, 260, file) == nullptr) out[0] = 0;
    fclose(file);
    out[strcspn(out, "\r\n")] = 0;
}
