/*
 * Handles the application's lifecycle callbacks and owns the main window. Before launching
 * finishes, it installs the services (or terminates), makes the window through the factory and
 * starts the Apple event sources. After launch it initialises and shows the window. On termination
 * it stops the event sources, applies two one-shot settings flags and tears the window down, while
 * hide, unhide and Apple events are forwarded to the window when one exists.
 */
#include "mac/mainwindow/app_delegate.h"

#include "library/system/settings/user_settings.h"
#include "mac/mainwindow/main_window.h"
#include "mac/mainwindow/main_window_services.h"
#include "platform/ui/apple_event_sources.h"

LAppDelegate::LAppDelegate(MainWindowFactory factory) : factory_(factory) {}

LAppDelegate::~LAppDelegate() { zephon::ui::StopAppleEventSources(); }

void LAppDelegate::applicationWillFinishLaunching() {
    LNativeApplication& application = LNativeApplication::Shared();
    // Without services no window is made, and the application terminates at once.
    if (!LGetMainWindowServices().install()) {
        application.terminate();
        return;
    }
    // A null factory leaves no window, so applicationDidFinishLaunching returns early and every
    // forwarder does nothing.
    if (factory_ != nullptr) mainWindow_ = factory_();
    zephon::ui::StartAppleEventSources(kApplicationBusName, kApplicationObjectPath,
                                       [](const zephon::ui::AppleEvent& event) {
                                           LNativeApplication::Shared().dispatchAppleEvent(event);
                                       });
    // The crash-on-exception default and the menu items' accessibility
    // method have no counterpart on this desktop.
}

void LAppDelegate::applicationDidFinishLaunching() {
    if (!mainWindow_) return;
    mainWindow_->SetAppDelegate(this);
    if (mainWindow_->MainWindowInit()) {
        mainWindow_->ShowWindow(true);
    } else {
        LNativeApplication::Shared().terminate();
    }
}

// The application quits after its last window closes once the window is gone or no longer valid.
bool LAppDelegate::applicationShouldTerminateAfterLastWindowClosed() {
    return !mainWindow_ || !mainWindow_->IsWindowValid();
}

void LAppDelegate::applicationWillTerminate() {
    // The sources are stopped here, before the window is destroyed, as well as in the destructor.
    zephon::ui::StopAppleEventSources();
    LMainWindowServices& services = LGetMainWindowServices();
    // The flag is cleared right after addToDock, so the dock step runs on one exit only.
    if (LUserSettingGetBool("Settings", "ContinueInstallAtExit", false)) {
        services.addToDock();
        LUserSettingSetBool("Settings", "ContinueInstallAtExit", false);
    }
    // A run ended from outside the window still closes it in order.
    if (mainWindow_ && mainWindow_->IsWindowValid()) mainWindow_->MainWindowDestroy();
    // The pointer is reset even when the window was invalid, so later forwarders find no window.
    mainWindow_.reset();
    // This runs after the window is gone; the setting is deleted, not set to false, before the
    // login item is removed.
    if (LUserSettingGetBool("Settings", "DisableLaunchAtLogin", false)) {
        LUserSettingDeleteItem("Settings", "DisableLaunchAtLogin");
        services.launchAtLoginUserRemove();
    }
}

void LAppDelegate::applicationWillHide() {
    if (mainWindow_) mainWindow_->EvApplicationWillHide();
}

void LAppDelegate::applicationWillUnhide() {
    if (mainWindow_) mainWindow_->EvApplicationWillUnhide();
}

void LAppDelegate::handleAppleEvent(const zephon::ui::AppleEvent& event) {
    if (mainWindow_) mainWindow_->EvAppleEvent(event);
}
