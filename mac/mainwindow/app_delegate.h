#pragma once
// LAppDelegate: the delegate of the application object. It decides whether
// the windowed run goes on at all (first-run installation), creates the main
// window object, starts the sources of application events, starts the main
// window once launching has finished, forwards hiding, events and the end
// of the run to it, and does the last bookkeeping before the process ends.
// Main thread only.

#include <memory>

#include "mac/shell/native_application.h"

class LMainWindow;

// The application's bus name and the object path of its application interface.
constexpr const char* kApplicationBusName = "com.trelmsoftware.zephon";
constexpr const char* kApplicationObjectPath = "/com/trelmsoftware/zephon";

class LAppDelegate : public LNativeApplicationDelegate {
public:
    // Makes the application's main window object (the derived main window).
    using MainWindowFactory = std::unique_ptr<LMainWindow> (*)();
    explicit LAppDelegate(MainWindowFactory factory);
    ~LAppDelegate() override;

    void applicationWillFinishLaunching() override;
    void applicationDidFinishLaunching() override;
    bool applicationShouldTerminateAfterLastWindowClosed() override;
    void applicationWillTerminate() override;
    void applicationWillHide() override;
    void applicationWillUnhide() override;
    void handleAppleEvent(const zephon::ui::AppleEvent& event) override;

    LMainWindow* GetMainWindow() const { return mainWindow_.get(); }

private:
    MainWindowFactory factory_;
    std::unique_ptr<LMainWindow> mainWindow_;
};
