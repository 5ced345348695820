#pragma once
// LNativeApplication stands for the application object of the window system
// (NSApp): which window is key and main, the modal loop and its window, the
// event being handled, activation, and the main menu. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "mac/shell/native_view.h"
#include "platform/ui/apple_event.h"

class LNativeWindow;

// The application's menu bar as the window layer sees it (NSApp's main
// menu); the menus of the application install theirs. Its key equivalents
// are matched here, in the one route of shortcuts (a window's
// performKeyEquivalent), never by the toolkit, so no shortcut runs twice.
class LNativeMainMenu {
public:
    virtual ~LNativeMainMenu() = default;
    // Chooses the item whose key equivalent the key-down event is; true
    // when one was chosen.
    virtual bool performKeyEquivalent(const LNativeEvent& event) = 0;
    // Around every modal run; the menu counts the nesting.
    virtual void DisableMenus() = 0;
    virtual void EnableMenus() = 0;
};

// What the application's delegate hears of the application's life (the
// NSApplicationDelegate messages). Every message comes on the main thread.
class LNativeApplicationDelegate {
public:
    virtual ~LNativeApplicationDelegate() = default;
    virtual void applicationWillFinishLaunching() {}
    virtual void applicationDidFinishLaunching() {}
    virtual bool applicationShouldTerminateAfterLastWindowClosed() { return true; }
    virtual void applicationWillTerminate() {}
    virtual void applicationWillHide() {}
    virtual void applicationWillUnhide() {}
    // An event from outside the program: open the application, reopen, open
    // documents, quit, get URL.
    virtual void handleAppleEvent(const zephon::ui::AppleEvent& event) { (void)event; }
};

class LNativeApplication {
public:
    static LNativeApplication& Shared();

    // Not owned; it must outlive the run.
    void setDelegate(LNativeApplicationDelegate* delegate) { delegate_ = delegate; }
    LNativeApplicationDelegate* delegate() const { return delegate_; }
    // The windowed run: tells the delegate that launching begins and has
    // finished, then runs the application's loop until terminate, and tells
    // the delegate the application ends. Returns at once while no delegate is
    // set, and when the delegate asked to terminate while launching.
    void run();
    // Ends the run once the turn under way is over (before the run starts:
    // the run ends right after launching). Main thread.
    void terminate();
    bool isRunning() const { return running_; }
    // Hands an event from another program to the delegate; dropped without one.
    void dispatchAppleEvent(const zephon::ui::AppleEvent& event);

    // The application hidden: all of its windows minimised; unhide brings
    // them back. The delegate hears of both first.
    bool isHidden() const { return hidden_; }
    void hide();
    void unhide();

    LNativeWindow* keyWindow() const { return keyWindow_; }
    LNativeWindow* mainWindow() const { return mainWindow_; }
    // The window of the innermost modal run, null outside one.
    LNativeWindow* modalWindow() const;
    bool isActive() const { return active_; }

    // Runs a nested loop until stopModalWithCode; the window keeps every
    // input of the application meanwhile. Returns the code.
    int runModalForWindow(LNativeWindow* window);
    // Ends the innermost modal loop; modal sessions above it are not loops
    // and stay as they are.
    void stopModalWithCode(int code);

    // A modal session: the window made modal (with a grab) and brought
    // forward, while its caller goes on and runs the session one step at a
    // time. Null for a null window.
    struct ModalSession;
    static constexpr int kModalResponseStop = -1000;
    static constexpr int kModalResponseContinue = -1002;
    ModalSession* beginModalSessionForWindow(LNativeWindow* window);
    // Dispatches what is pending, without waiting; input only for the
    // session's windows. kModalResponseContinue while the session's window
    // exists, else kModalResponseStop.
    int runModalSession(ModalSession* session);
    // The window stays modal while another run or session of it goes on.
    void endModalSession(ModalSession* session);
    // The mark of the innermost modal run: toplevels noticed after it
    // belong to the run (zephon::ui::MarkToplevels).
    uint64_t modalRunMark() const;
    // Whether the event is for the run's window, a window made since the
    // run's mark or one that stands in front of the run's window (its
    // dialogs, its controls' lists and menus).
    static bool EventBelongsToRun(const LNativeEvent& event, uint64_t mark, const LNativeWindow* runWindow);

    // Not owned; null removes it.
    void setMainMenu(LNativeMainMenu* menu) { mainMenu_ = menu; }
    LNativeMainMenu* mainMenu() const { return mainMenu_; }
    bool performMenuKeyEquivalent(const LNativeEvent& event);

    const LNativeEvent* currentEvent() const;
    // The window system activates windows, not applications: a window
    // brought forward with makeKeyAndOrderFront activates the application.
    void activateIgnoringOtherApps(bool) {}

    // Kept by the windows.
    void addWindow(LNativeWindow* window);
    void removeWindow(LNativeWindow* window);
    const std::vector<LNativeWindow*>& windows() const { return windows_; }
    void noteActive(LNativeWindow* window, bool active);

private:
    void CheckActivation();
    // Ends the modality of a window that no run or session holds any more.
    void ReleaseModality(LNativeWindow* window);

    std::vector<LNativeWindow*> windows_;
    std::vector<ModalSession*> sessions_;
    LNativeWindow* keyWindow_ = nullptr;
    LNativeWindow* mainWindow_ = nullptr;
    LNativeMainMenu* mainMenu_ = nullptr;
    LNativeApplicationDelegate* delegate_ = nullptr;
    bool running_ = false;
    bool terminateRequested_ = false;
    bool lastWindowCheckQueued_ = false;
    bool hidden_ = false;
    bool active_ = false;
    bool activationCheckQueued_ = false;
};
