/*
 * Implements the application singleton: the window list, key and main window, modal runs and
 * sessions, the launch-to-terminate life cycle, hiding and activation. Modal state is a stack of
 * sessions: runModalForWindow pushes one that lives on its own stack frame and spins its own loop,
 * while beginModalSessionForWindow allocates a stepped one that the caller drives with
 * runModalSession and frees with endModalSession. Windows report themselves through addWindow,
 * removeWindow and noteActive; the last-window check and the activation notifications are posted
 * to a later turn of the main loop.
 */
#include "mac/shell/native_application.h"

#include <algorithm>

#include "mac/shell/event_queue.h"
#include "mac/shell/native_window.h"
#include "mac/shell/notification_center.h"
#include "platform/runloop/main_loop.h"
#include "platform/runloop/main_queue.h"
#include "platform/ui/event_monitor.h"
#include "platform/ui/run_toplevels.h"
#include "platform/ui/thread_check.h"

struct LNativeApplication::ModalSession {
    LNativeWindow* window = nullptr;
    int code = 0;
    uint64_t mark = 0;
    // A session is stepped by its caller; only a run has a loop of its own.
    bool stepped = false;
    zephon::runloop::MainLoop loop;
};

LNativeApplication& LNativeApplication::Shared() {
    static LNativeApplication application;
    return application;
}

LNativeWindow* LNativeApplication::modalWindow() const {
    zephon::ui::AssertMainThread();
    return sessions_.empty() ? nullptr : sessions_.back()->window;
}

int LNativeApplication::runModalForWindow(LNativeWindow* window) {
    zephon::ui::AssertMainThread();
    if (window == nullptr) return 0;
    // Lives on this frame; it is erased from sessions_ before the return, so the stack keeps no
    // pointer to it.
    ModalSession session;
    session.window = window;
    session.mark = zephon::ui::MarkToplevels();
    sessions_.push_back(&session);
    window->platform().SetModal(true);
    window->makeKeyAndOrderFront();
    // Blocks here, dispatching nested events, until stopModalWithCode or terminate quits this
    // loop.
    session.loop.Run();
    std::erase(sessions_, &session);
    // The window passed in may have been removed during the run; ReleaseModality checks windows_
    // before touching it.
    ReleaseModality(window);
    // 0 when terminate ended the run rather than stopModalWithCode.
    return session.code;
}

void LNativeApplication::stopModalWithCode(int code) {
    zephon::ui::AssertMainThread();
    for (auto s = sessions_.rbegin(); s != sessions_.rend(); ++s) {
        // Stepped sessions have no loop to quit, so the innermost run beneath them is the one
        // ended; with no run the call does nothing.
        if ((*s)->stepped) continue;
        (*s)->code = code;
        (*s)->loop.Quit();
        return;
    }
}

LNativeApplication::ModalSession* LNativeApplication::beginModalSessionForWindow(LNativeWindow* window) {
    zephon::ui::AssertMainThread();
    if (window == nullptr) return nullptr;
    // Ownership passes to the caller until endModalSession deletes it.
    auto* session = new ModalSession;
    session->window = window;
    session->stepped = true;
    session->mark = zephon::ui::MarkToplevels();
    sessions_.push_back(session);
    window->platform().SetModal(true);
    window->makeKeyAndOrderFront();
    return session;
}

int LNativeApplication::runModalSession(ModalSession* session) {
    zephon::ui::AssertMainThread();
    if (session == nullptr || session->window == nullptr) return kModalResponseStop;
    LMacDispatchEvents();
    // What was dispatched may have closed the window or ended the session.
    const bool running = std::find(sessions_.begin(), sessions_.end(), session) != sessions_.end();
    // removeWindow nulls session->window when the window closes, which makes this report Stop.
    return running && session->window != nullptr ? kModalResponseContinue : kModalResponseStop;
}

void LNativeApplication::endModalSession(ModalSession* session) {
    zephon::ui::AssertMainThread();
    if (session == nullptr) return;
    // Erased before ReleaseModality so this session no longer holds the window.
    std::erase(sessions_, session);
    LNativeWindow* window = session->window;
    delete session;
    ReleaseModality(window);
}

void LNativeApplication::ReleaseModality(LNativeWindow* window) {
    // The window may be gone already when the run ended with its closing.
    if (window == nullptr || std::find(windows_.begin(), windows_.end(), window) == windows_.end()) return;
    // Any other run or session of the same window keeps it modal, for example a nested run of it
    // that is still going.
    for (const ModalSession* s : sessions_) {
        if (s->window == window) return;
    }
    window->platform().SetModal(false);
}

uint64_t LNativeApplication::modalRunMark() const {
    zephon::ui::AssertMainThread();
    return sessions_.empty() ? 0 : sessions_.back()->mark;
}

bool LNativeApplication::EventBelongsToRun(const LNativeEvent& event, uint64_t mark, const LNativeWindow* runWindow) {
    zephon::ui::AssertMainThread();
    // Events aimed at the run's window itself belong without consulting the mark.
    if (runWindow != nullptr && LNativeWindow::FromPlatform(event.window) == runWindow) return true;
    return zephon::ui::BelongsToRun(event.toplevel, mark, runWindow != nullptr ? &runWindow->platform() : nullptr);
}

bool LNativeApplication::performMenuKeyEquivalent(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    // Only key-down events reach the menu; key-up and other events give false.
    return mainMenu_ != nullptr && event.type == zephon::ui::EventType::kKeyDown && mainMenu_->performKeyEquivalent(event);
}

const LNativeEvent* LNativeApplication::currentEvent() const {
    zephon::ui::AssertMainThread();
    return zephon::ui::CurrentEvent();
}

void LNativeApplication::run() {
    zephon::ui::AssertMainThread();
    // A second call while running is ignored, so run does not nest.
    if (delegate_ == nullptr || running_) return;
    running_ = true;
    delegate_->applicationWillFinishLaunching();
    // Terminate during launching skips didFinishLaunching and the loop, but
    // applicationWillTerminate is still sent.
    if (!terminateRequested_) delegate_->applicationDidFinishLaunching();
    if (!terminateRequested_) zephon::runloop::MainLoop::Application().Run();
    delegate_->applicationWillTerminate();
    running_ = false;
    // Reset so a later run starts without a pending request.
    terminateRequested_ = false;
}

void LNativeApplication::terminate() {
    zephon::ui::AssertMainThread();
    terminateRequested_ = true;
    // Modal runs inside the application's loop end first.
    for (ModalSession* s : sessions_) {
        // Stepped sessions are left to their callers.
        if (!s->stepped) s->loop.Quit();
    }
    // Before run starts only the flag is set; run checks it after each launch step.
    if (running_) zephon::runloop::MainLoop::Application().Quit();
}

void LNativeApplication::dispatchAppleEvent(const zephon::ui::AppleEvent& event) {
    zephon::ui::AssertMainThread();
    if (delegate_ != nullptr) delegate_->handleAppleEvent(event);
}

void LNativeApplication::hide() {
    zephon::ui::AssertMainThread();
    // Repeated hides are ignored.
    if (hidden_) return;
    if (delegate_ != nullptr) delegate_->applicationWillHide();
    hidden_ = true;
    // A copy is iterated so windows_ may change during miniaturize without breaking the loop.
    const std::vector<LNativeWindow*> shown = windows_;
    for (LNativeWindow* w : shown) {
        // Windows already minimised or not shown are left as they are.
        if (w->isVisible() && !w->isMiniaturized()) w->miniaturize();
    }
}

void LNativeApplication::unhide() {
    zephon::ui::AssertMainThread();
    if (!hidden_) return;
    if (delegate_ != nullptr) delegate_->applicationWillUnhide();
    hidden_ = false;
    const std::vector<LNativeWindow*> shown = windows_;
    for (LNativeWindow* w : shown) {
        if (w->isMiniaturized()) w->deminiaturize();
    }
}

void LNativeApplication::addWindow(LNativeWindow* window) {
    zephon::ui::AssertMainThread();
    windows_.push_back(window);
}

void LNativeApplication::removeWindow(LNativeWindow* window) {
    zephon::ui::AssertMainThread();
    std::erase(windows_, window);
    // Clears pointers to the removed window so they do not point at it afterwards.
    if (keyWindow_ == window) keyWindow_ = nullptr;
    if (mainWindow_ == window) mainWindow_ = nullptr;
    for (ModalSession* s : sessions_) {
        // A stepped session then reports Stop; a run's loop goes on until it is stopped.
        if (s->window == window) s->window = nullptr;
    }
    // The last window gone ends the run when the delegate says so; asked in
    // a later turn, not inside the closing.
    if (!windows_.empty() || !running_ || delegate_ == nullptr || lastWindowCheckQueued_) return;
    // The flag folds many closings in one turn into a single posted check.
    lastWindowCheckQueued_ = true;
    zephon::runloop::PostToMainThread([this] {
        lastWindowCheckQueued_ = false;
        // Conditions are checked again, since a window may have opened before the task ran.
        if (windows_.empty() && running_ && delegate_ != nullptr &&
            delegate_->applicationShouldTerminateAfterLastWindowClosed())
            terminate();
    });
}

void LNativeApplication::noteActive(LNativeWindow* window, bool active) {
    zephon::ui::AssertMainThread();
    if (active) {
        keyWindow_ = window;
        // Panels and windows that cannot be main become key only; the main window stays the
        // previous one.
        if (window->canBecomeMainWindow() && !window->isPanel()) mainWindow_ = window;
    } else if (keyWindow_ == window) {
        // Cleared only if this window was key, so a late resign after another window became key
        // does nothing.
        keyWindow_ = nullptr;
    }
    // Focus moves between two windows in two steps; the application changes
    // state only when the turn has settled.
    if (activationCheckQueued_) return;
    activationCheckQueued_ = true;
    zephon::runloop::PostToMainThread([this] {
        activationCheckQueued_ = false;
        // By then the window losing focus and the one gaining it have both reported, so a switch
        // between two of the application's windows posts no resign and become pair.
        CheckActivation();
    });
}

void LNativeApplication::CheckActivation() {
    zephon::ui::AssertMainThread();
    const bool active = keyWindow_ != nullptr;
    // No change, no notifications.
    if (active == active_) return;
    LNotificationCenter& center = LNotificationCenter::Default();
    // The will- notice is posted before active_ flips and the did- notice after, so observers of
    // the first still see the old state.
    center.post(active ? kApplicationWillBecomeActiveNotification : kApplicationWillResignActiveNotification, this);
    active_ = active;
    center.post(active ? kApplicationDidBecomeActiveNotification : kApplicationDidResignActiveNotification, this);
}
