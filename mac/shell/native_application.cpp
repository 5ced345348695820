#include "mac/shell/native_application.h"

#include <algorithm>

#include "mac/shell/native_window.h"
#include "mac/shell/notification_center.h"
#include "platform/runloop/main_loop.h"
#include "platform/runloop/main_queue.h"
#include "platform/ui/event_monitor.h"

struct LNativeApplication::ModalSession {
    LNativeWindow* window = nullptr;
    int code = 0;
    zephon::runloop::MainLoop loop;
};

LNativeApplication& LNativeApplication::Shared() {
    static LNativeApplication application;
    return application;
}

LNativeWindow* LNativeApplication::modalWindow() const {
    return sessions_.empty() ? nullptr : sessions_.back()->window;
}

int LNativeApplication::runModalForWindow(LNativeWindow* window) {
    if (window == nullptr) return 0;
    ModalSession session;
    session.window = window;
    sessions_.push_back(&session);
    window->platform().SetModal(true);
    window->makeKeyAndOrderFront();
    session.loop.Run();
    std::erase(sessions_, &session);
    // The window may be gone already when the run ended with its closing.
    if (std::find(windows_.begin(), windows_.end(), window) != windows_.end()) window->platform().SetModal(false);
    return session.code;
}

void LNativeApplication::stopModalWithCode(int code) {
    if (sessions_.empty()) return;
    sessions_.back()->code = code;
    sessions_.back()->loop.Quit();
}

const LNativeEvent* LNativeApplication::currentEvent() const { return zephon::ui::CurrentEvent(); }

void LNativeApplication::addWindow(LNativeWindow* window) { windows_.push_back(window); }

void LNativeApplication::removeWindow(LNativeWindow* window) {
    std::erase(windows_, window);
    if (keyWindow_ == window) keyWindow_ = nullptr;
    if (mainWindow_ == window) mainWindow_ = nullptr;
    for (ModalSession* s : sessions_) {
        if (s->window == window) s->window = nullptr;
    }
}

void LNativeApplication::noteActive(LNativeWindow* window, bool active) {
    if (active) {
        keyWindow_ = window;
        if (window->canBecomeMainWindow() && !window->isPanel()) mainWindow_ = window;
    } else if (keyWindow_ == window) {
        keyWindow_ = nullptr;
    }
    // Focus moves between two windows in two steps; the application changes
    // state only when the turn has settled.
    if (activationCheckQueued_) return;
    activationCheckQueued_ = true;
    zephon::runloop::PostToMainThread([this] {
        activationCheckQueued_ = false;
        CheckActivation();
    });
}

void LNativeApplication::CheckActivation() {
    const bool active = keyWindow_ != nullptr;
    if (active == active_) return;
    LNotificationCenter& center = LNotificationCenter::Default();
    center.post(active ? kApplicationWillBecomeActiveNotification : kApplicationWillResignActiveNotification, this);
    active_ = active;
    center.post(active ? kApplicationDidBecomeActiveNotification : kApplicationDidResignActiveNotification, this);
}
