/*
 * Shows one desktop notification at a time through the session bus notification service and turns
 * clicks and user dismissals into calls on the main window link. Sending removes the previous
 * notification, records a new send number, arms a removal timer and calls Notify asynchronously.
 * NotifyDone keeps the server's id only if that send is still current. OnSignal matches server
 * signals against that id and schedules activation on the main thread. A SignalLink for each
 * subscription and a shared alive flag let callbacks that arrive late find that the manager is
 * gone.
 */
#include "mac/shell/user_notification_manager.h"

#include <cstdio>
#include <cstring>

#include "mac/shell/main_window_link.h"
#include "platform/runloop/main_queue.h"
#include "platform/ui/thread_check.h"

namespace {

constexpr const char* kNotificationsName = "org.freedesktop.Notifications";
constexpr const char* kNotificationsPath = "/org/freedesktop/Notifications";
// The server's reason for a notification the user dismissed.
constexpr uint32_t kClosedByUser = 2;

// Notifications sent by the process, for their identifiers.
unsigned long gNotificationsSent = 0;

}  // namespace

struct LUserNotificationManager::Pending {
    LUserNotificationManager* manager;
    unsigned long send;
};

LUserNotificationManager::LUserNotificationManager(LMainWindowLink* window) : m_window(window) {
    zephon::ui::AssertMainThread();
    GError* error = nullptr;
    m_bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    // Without a session bus m_bus stays null. Sends then only update the identifier and the
    // removal timer, and the destructor skips all bus cleanup.
    if (m_bus == nullptr) {
        g_clear_error(&error);
        return;
    }
    m_cancel = g_cancellable_new();
    // Only the server's own signals count: the sender is the name's owner.
    auto freeLink = [](gpointer link) { delete static_cast<SignalLink*>(link); };
    // The bus frees each link through freeLink once its subscription ends. The destructor sets the
    // manager pointer to null first, so a signal delivered in between is ignored.
    m_actionLink = new SignalLink{this};
    m_closedLink = new SignalLink{this};
    m_actionSubscription = g_dbus_connection_signal_subscribe(
        m_bus, kNotificationsName, kNotificationsName, "ActionInvoked", kNotificationsPath, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, OnSignal, m_actionLink, freeLink);
    m_closedSubscription = g_dbus_connection_signal_subscribe(
        m_bus, kNotificationsName, kNotificationsName, "NotificationClosed", kNotificationsPath, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, OnSignal, m_closedLink, freeLink);
}

LUserNotificationManager::~LUserNotificationManager() {
    *m_alive = false;
    removeNotification();
    if (m_bus != nullptr) {
        m_actionLink->manager = nullptr;
        m_closedLink->manager = nullptr;
        g_dbus_connection_signal_unsubscribe(m_bus, m_actionSubscription);
        g_dbus_connection_signal_unsubscribe(m_bus, m_closedSubscription);
        // Cancelling makes pending Notify calls finish with an error, so NotifyDone returns before
        // it reads the manager.
        g_cancellable_cancel(m_cancel);
        // The close sent above must leave before the connection goes.
        g_dbus_connection_flush_sync(m_bus, nullptr, nullptr);
        g_object_unref(m_cancel);
        g_object_unref(m_bus);
    }
}

void LUserNotificationManager::sendNotification(const char* text, const char* title, const char* subtitle,
                                                const char* image, int timeoutSeconds) {
    zephon::ui::AssertMainThread();
    // Counted even without a bus, so each send in the process gets its own number; the third send
    // gets identifier number 3.
    ++gNotificationsSent;
    removeNotification();
    char identifier[64];
    snprintf(identifier, sizeof identifier, "LNOTIFICATION_%s_%lu", "Zephon", gNotificationsSent);
    m_identifier = identifier;
    m_currentSend = gNotificationsSent;
    // Example: a timeout of 5 seconds arms 5000 ms, and zero or a negative timeout arms 0 ms.
    m_removalTimer.Start(unsigned(timeoutSeconds > 0 ? timeoutSeconds : 0) * 1000u, [this] { removeNotification(); });
    if (m_bus == nullptr) return;

    // The body is the subtitle and the text on separate lines: subtitle "A" and text "B" give
    // "A\nB", text alone gives "B", and an empty text leaves only the subtitle.
    std::string body = subtitle != nullptr ? subtitle : "";
    if (text != nullptr && text[0] != 0) {
        if (!body.empty()) body += '\n';
        body += text;
    }
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    // The click on the notification itself; no button is shown for it.
    g_variant_builder_add(&actions, "s", "default");
    g_variant_builder_add(&actions, "s", "");
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    // Replaces-id 0 asks for a new notification, and the expiry of -1 leaves it to the server;
    // removal after the timeout is driven by m_removalTimer.
    GVariant* parameters = g_variant_new("(susssasa{sv}i)", "Zephon", uint32_t(0), image != nullptr ? image : "",
                                         title != nullptr ? title : "", body.c_str(), &actions, &hints, int32_t(-1));
    g_dbus_connection_call(m_bus, kNotificationsName, kNotificationsPath, kNotificationsName, "Notify", parameters,
                           G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, m_cancel, NotifyDone,
                           new Pending{this, m_currentSend});
}

void LUserNotificationManager::NotifyDone(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply == nullptr) {
        // Cancelled (the manager is gone) or no server: nothing shows.
        g_clear_error(&error);
        return;
    }
    uint32_t id = 0;
    g_variant_get(reply, "(u)", &id);
    g_variant_unref(reply);
    LUserNotificationManager* manager = pending->manager;
    // Example: send 1 is still pending when send 2 starts, so send 1's reply has send 1, not 2,
    // and its notification is closed at once. An empty identifier means the notification was
    // removed before the reply, and it is closed the same way.
    if (pending->send == manager->m_currentSend && !manager->m_identifier.empty())
        manager->m_serverId = id;
    else
        manager->CloseOnServer(id);  // replaced or removed before the server answered
}

void LUserNotificationManager::CloseOnServer(uint32_t id) {
    // Id 0 stands for no notification on the server.
    if (m_bus == nullptr || id == 0) return;
    g_dbus_connection_call(m_bus, kNotificationsName, kNotificationsPath, kNotificationsName, "CloseNotification",
                           g_variant_new("(u)", id), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
}

void LUserNotificationManager::removeNotification() {
    m_removalTimer.Cancel();
    // Closes whatever the server shows before the state is cleared. The id is reset so a second
    // call sends no second close.
    CloseOnServer(m_serverId);
    m_serverId = 0;
    m_identifier.clear();
}

void LUserNotificationManager::OnSignal(GDBusConnection*, const char*, const char*, const char*, const char* signal,
                                        GVariant* parameters, gpointer data) {
    LUserNotificationManager* manager = static_cast<SignalLink*>(data)->manager;
    // A null manager means the destructor has already detached this link.
    if (manager == nullptr) return;
    uint32_t id = 0;
    if (std::strcmp(signal, "ActionInvoked") == 0 && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
        const char* action = nullptr;
        g_variant_get(parameters, "(u&s)", &id, &action);
        // Only "default" is acted on, the single action each notification is sent with.
        if (id != 0 && id == manager->m_serverId && std::strcmp(action, "default") == 0)
            manager->scheduleHandleActivation(kActivationContentsClicked);
    } else if (std::strcmp(signal, "NotificationClosed") == 0 &&
               g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
        uint32_t reason = 0;
        g_variant_get(parameters, "(uu)", &id, &reason);
        // Closes of other notifications, including those of other applications, carry other ids
        // and are ignored.
        if (id == 0 || id != manager->m_serverId) return;
        if (reason == kClosedByUser) {
            manager->scheduleHandleActivation(kActivationDismissed);
        } else {
            // Expired or closed by the server: nothing of it is left to remove.
            manager->m_serverId = 0;
            manager->removeNotification();
        }
    }
}

void LUserNotificationManager::scheduleHandleActivation(int activationType) {
    // Without a window link nothing is scheduled, and the notification is not removed here.
    if (m_window == nullptr) return;
    // The alive flag is captured by value, so the posted task can still check it after the manager
    // is destroyed.
    zephon::runloop::PostToMainThread([this, alive = m_alive, activationType] {
        if (*alive) handleActivation(activationType);
    });
    // Already gone on the server; only our side is left.
    m_serverId = 0;
    removeNotification();
}

void LUserNotificationManager::handleActivation(int activationType) {
    zephon::ui::AssertMainThread();
    // Does nothing when this link is no longer the main window link or its main window is no
    // longer valid.
    if (m_window == nullptr || LGetMainWindowLink() != m_window || !m_window->IsMainWindowValid()) return;
    if (activationType == kActivationContentsClicked)
        m_window->EvNotifyBubbleLeftClicked();
    else if (activationType == kActivationDismissed)
        m_window->EvNotifyBubbleClosed();
}
