#pragma once
// The main window's desktop notifications, one at a time, through the
// notification server of the session bus (org.freedesktop.Notifications).
// A click on the notification reaches the main window as
// EvNotifyBubbleLeftClicked, the user's dismissal as EvNotifyBubbleClosed,
// on the main thread and only while the window is valid. Without a session
// bus or a server nothing shows and nothing fails.

#include <gio/gio.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/runloop/timer.h"

class LMainWindowLink;

class LUserNotificationManager {
public:
    // How the user reacted: the notification's contents clicked, or it was
    // dismissed (or its action button used).
    static constexpr int kActivationContentsClicked = 1;
    static constexpr int kActivationDismissed = 2;

    // Main thread. window is not owned; null: reactions go nowhere.
    explicit LUserNotificationManager(LMainWindowLink* window);
    ~LUserNotificationManager();
    LUserNotificationManager(const LUserNotificationManager&) = delete;
    LUserNotificationManager& operator=(const LUserNotificationManager&) = delete;

    // Replaces the notification shown before; image is an icon name or a
    // file path (may be null); the notification goes again after timeout
    // seconds.
    void sendNotification(const char* text, const char* title, const char* subtitle, const char* image,
                          int timeoutSeconds);
    void removeNotification();

    // A reaction of the user to the current notification: removes it and
    // hands the reaction to the window on the main thread.
    void scheduleHandleActivation(int activationType);
    void handleActivation(int activationType);

    // "LNOTIFICATION_Zephon_<n>" of the current notification; empty when none.
    const std::string& currentIdentifier() const { return m_identifier; }
    bool hasBus() const { return m_bus != nullptr; }

private:
    struct Pending;
    // What a subscription's callbacks reach; the manager lets go of it when
    // it goes, since a callback may still come after unsubscribing.
    struct SignalLink {
        LUserNotificationManager* manager;
    };
    static void NotifyDone(GObject* source, GAsyncResult* result, gpointer data);
    static void OnSignal(GDBusConnection*, const char*, const char*, const char*, const char* signal,
                         GVariant* parameters, gpointer data);
    void CloseOnServer(uint32_t id);

    LMainWindowLink* m_window;
    zephon::runloop::Timer m_removalTimer;
    std::string m_identifier;
    // The server's id of the current notification once it answered; 0 before.
    uint32_t m_serverId = 0;
    // The send whose notification is current; answers of earlier sends are
    // closed at once.
    unsigned long m_currentSend = 0;
    GDBusConnection* m_bus = nullptr;
    GCancellable* m_cancel = nullptr;
    guint m_actionSubscription = 0;
    guint m_closedSubscription = 0;
    SignalLink* m_actionLink = nullptr;
    SignalLink* m_closedLink = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
