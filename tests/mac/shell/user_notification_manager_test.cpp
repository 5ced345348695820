// Desktop notifications against a fake notification server: this program
// runs itself again inside a private session bus (dbus-run-session), where a
// thread of its own owns org.freedesktop.Notifications.

#include "mac/shell/user_notification_manager.h"

#include <gtest/gtest.h>

#include <gio/gio.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "library/system/threads/copy_data.h"
#include "mac/shell/main_window_link.h"
#include "platform/runloop/main_loop.h"
#include "tests/mac/shell/run_program.h"

namespace {

// Set only in the environment of the rerun under dbus-run-session. The outer test skips when it is
// set, and the inner fixture skips when it is not.
constexpr const char* kInsideVariable = "ZEPHON_TEST_PRIVATE_NOTIFICATIONS";

// The interface the fake server registers. MethodCall reads the fourth Notify argument as the
// title, and the two signals are what Emit sends back to the manager.
constexpr const char* kServerXml = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
</node>)";

// The notification server: its own connection and main context on a thread.
class FakeNotificationServer {
public:
    // Waits up to 20 seconds for Run to set ready. On a timeout ready stays 0, and IsReady is
    // false, just as it is for 2.
    FakeNotificationServer() {
        thread = std::thread([this] { Run(); });
        std::unique_lock<std::mutex> hold(lock);
        changed.wait_for(hold, std::chrono::seconds(20), [this] { return ready != 0; });
    }
    // Quitting lets a running loop return, so the thread can end before join.
    ~FakeNotificationServer() {
        if (loop != nullptr) g_main_loop_quit(loop);
        thread.join();
    }
    bool IsReady() const { return ready == 1; }

    std::vector<std::string> Calls() {
        std::lock_guard<std::mutex> hold(lock);
        return calls;
    }
    size_t CallCount() { return Calls().size(); }
    // Ids start at 1 and rise with each Notify, so this is the id of the last one, or 0 before
    // any.
    uint32_t LastId() {
        std::lock_guard<std::mutex> hold(lock);
        return nextId - 1;
    }
    // Flushing puts the signal on the bus before the test starts pumping its own loop, where the
    // manager sees it.
    void Emit(const char* signal, GVariant* parameters) {
        g_dbus_connection_emit_signal(connection, nullptr, "/org/freedesktop/Notifications",
                                      "org.freedesktop.Notifications", signal, parameters, nullptr);
        g_dbus_connection_flush_sync(connection, nullptr, nullptr);
    }

private:
    void Run() {
        GMainContext* context = g_main_context_new();
        // A private context pushed as this thread's default makes the connection's method calls
        // dispatch on this thread's loop. The server therefore answers while the test thread pumps
        // its own main loop.
        g_main_context_push_thread_default(context);
        GError* error = nullptr;
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (address != nullptr) {
            // A separate connection to the session bus address, opened as a client of the message
            // bus, so the server is a peer of its own beside the manager's connection.
            connection = g_dbus_connection_new_for_address_sync(
                address,
                GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                     G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, &error);
            g_free(address);
        }
        bool owned = false;
        if (connection != nullptr) {
            GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kServerXml, nullptr);
            // Static so the table outlives the registration; only method calls are handled, with
            // no properties.
            static const GDBusInterfaceVTable vtable = {MethodCall, nullptr, nullptr, {}};
            g_dbus_connection_register_object(connection, "/org/freedesktop/Notifications", info->interfaces[0],
                                              &vtable, this, nullptr, nullptr);
            g_dbus_node_info_unref(info);
            GVariant* reply = g_dbus_connection_call_sync(
                connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                g_variant_new("(su)", "org.freedesktop.Notifications", 4u), G_VARIANT_TYPE("(u)"),
                G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
            // Only an answer of 1, primary owner of the name, counts as owning it. Any failure
            // leaves owned false, and ready becomes 2.
            if (reply != nullptr) {
                uint32_t answer = 0;
                g_variant_get(reply, "(u)", &answer);
                owned = answer == 1;
                g_variant_unref(reply);
            }
        }
        g_clear_error(&error);
        loop = g_main_loop_new(context, FALSE);
        {
            std::lock_guard<std::mutex> hold(lock);
            // Written under the lock the constructor waits with and notified afterwards, so its
            // predicate cannot miss the change.
            ready = owned ? 1 : 2;
        }
        changed.notify_all();
        // The loop runs only when the name is owned; otherwise the thread tears down at once.
        if (owned) g_main_loop_run(loop);
        g_main_loop_unref(loop);
        if (connection != nullptr) g_object_unref(connection);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    // Runs on the server thread, and the lock guards calls and nextId against Calls and LastId on
    // the test thread. "&s" borrows the title without copying it. Any method other than Notify is
    // taken as CloseNotification, the only other method in the XML.
    static void MethodCall(GDBusConnection*, const char*, const char*, const char*, const char* method,
                           GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
        auto* server = static_cast<FakeNotificationServer*>(data);
        std::lock_guard<std::mutex> hold(server->lock);
        if (std::string(method) == "Notify") {
            const char* title = nullptr;
            g_variant_get_child(parameters, 3, "&s", &title);
            const uint32_t id = server->nextId++;
            server->calls.push_back("Notify " + std::to_string(id) + " " + title);
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
        } else {
            uint32_t id = 0;
            g_variant_get(parameters, "(u)", &id);
            server->calls.push_back("Close " + std::to_string(id));
            g_dbus_method_invocation_return_value(invocation, nullptr);
        }
    }

    std::thread thread;
    std::mutex lock;
    std::condition_variable changed;
    int ready = 0;  // 1 owns the name, 2 failed
    GMainLoop* loop = nullptr;
    GDBusConnection* connection = nullptr;
    std::vector<std::string> calls;
    uint32_t nextId = 1;
};

// Turns the main loop without blocking until done holds, sleeping 2 ms whenever nothing was
// dispatched; it returns false once the deadline has passed. With a predicate that is always
// false, it simply pumps for ms milliseconds.
bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (!zephon::runloop::MainLoop::Iterate(false)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Counts the clicks and closes the manager reports, and setting valid to false makes
// IsMainWindowValid report the window as gone.
class CountingWindow : public LMainWindowLink {
public:
    bool IsMainWindowValid() const override { return valid; }
    void MainWindowReceivedArguments(const CopyData&) override {}
    void EvNotifyBubbleLeftClicked() override { ++clicks; }
    void EvNotifyBubbleClosed() override { ++closes; }
    bool valid = true;
    int clicks = 0;
    int closes = 0;
};

TEST(Notifications, InAPrivateSession) {
    if (getenv(kInsideVariable) != nullptr) GTEST_SKIP() << "the outer run";
    if (access("/usr/bin/dbus-run-session", X_OK) != 0) GTEST_SKIP() << "dbus-run-session is not installed";
    char self[4096];
    // readlink does not terminate what it writes, hence the explicit 0 at length.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    self[length] = 0;
    std::string errors;
    // Reruns this binary inside a private session bus with only the inner tests selected. Status 0
    // means all of them passed, and their standard error comes back in errors.
    const int status = shell_test::RunProgram(
        {"/usr/bin/dbus-run-session", "--", self, "--gtest_filter=NotificationsInside.*"},
        {{kInsideVariable, "1"}}, &errors);
    EXPECT_EQ(status, 0) << errors;
}

TEST(Notifications, WithoutABusNothingShows) {
    char pattern[] = "/tmp/zephon-no-bus-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // Points the session bus at a socket path inside an empty directory, so connecting fails.
    setenv("DBUS_SESSION_BUS_ADDRESS", (std::string("unix:path=") + pattern + "/none").c_str(), 1);
    CountingWindow window;
    LSetMainWindowLink(&window);
    {
        LUserNotificationManager manager(&window);
        EXPECT_FALSE(manager.hasBus());
        manager.sendNotification("text", "title", "subtitle", nullptr, 5);
        // Even without a bus, a send assigns an identifier with this prefix, and removal clears
        // it.
        EXPECT_EQ(manager.currentIdentifier().rfind("LNOTIFICATION_Zephon_", 0), 0u);
        manager.removeNotification();
        EXPECT_TRUE(manager.currentIdentifier().empty());
    }
    LSetMainWindowLink(nullptr);
    rmdir(pattern);
}

class NotificationsInside : public testing::Test {
protected:
    void SetUp() override {
        if (getenv(kInsideVariable) == nullptr) GTEST_SKIP() << "runs inside a private session only";
        // The server member is built before SetUp, so by now it has either taken the name or given
        // up.
        ASSERT_TRUE(server.IsReady());
        LSetMainWindowLink(&window);
    }
    void TearDown() override { LSetMainWindowLink(nullptr); }

    FakeNotificationServer server;
    CountingWindow window;
};

TEST_F(NotificationsInside, ASecondSendReplacesTheFirst) {
    LUserNotificationManager manager(&window);
    ASSERT_TRUE(manager.hasBus());
    manager.sendNotification("first text", "first", "", nullptr, 60);
    const std::string firstIdentifier = manager.currentIdentifier();
    ASSERT_TRUE(PumpUntil([&] { return server.CallCount() == 1; }));
    // The manager has the server's answer before the next send.
    PumpUntil([] { return false; }, 200);
    // Replacing a notification whose id is known closes it before the new Notify, so the log is
    // Notify 1, Close 1, Notify 2.
    manager.sendNotification("second text", "second", "", nullptr, 60);
    EXPECT_NE(manager.currentIdentifier(), firstIdentifier);
    ASSERT_TRUE(PumpUntil([&] { return server.CallCount() == 3; }));
    PumpUntil([] { return false; }, 200);
    const auto calls = server.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "Notify 1 first");
    EXPECT_EQ(calls[1], "Close 1");
    EXPECT_EQ(calls[2], "Notify 2 second");
}

TEST_F(NotificationsInside, ASendReplacedBeforeTheServerAnsweredIsClosed) {
    LUserNotificationManager manager(&window);
    manager.sendNotification("a", "first", "", nullptr, 60);
    // The second send comes before the server has answered the first. The first is still closed
    // once its id arrives, so Close 1 ends the log after Notify 2.
    manager.sendNotification("b", "second", "", nullptr, 60);
    ASSERT_TRUE(PumpUntil([&] { return server.CallCount() == 3; }));
    PumpUntil([] { return false; }, 200);
    const auto calls = server.Calls();
    ASSERT_EQ(calls.size(), 3u) << "only the first one is closed";
    EXPECT_EQ(calls[2], "Close 1");
}

TEST_F(NotificationsInside, AClickReachesTheWindowOnceAndNotAfterItHasGone) {
    LUserNotificationManager manager(&window);
    manager.sendNotification("text", "title", "subtitle", nullptr, 60);
    ASSERT_TRUE(PumpUntil([&] { return server.CallCount() == 1; }));
    // Let the manager take the server's answer.
    PumpUntil([] { return false; }, 200);
    const uint32_t id = server.LastId();
    // The "default" action counts as a click, and a second one for the same id must not count
    // again.
    server.Emit("ActionInvoked", g_variant_new("(us)", id, "default"));
    ASSERT_TRUE(PumpUntil([&] { return window.clicks == 1; }));
    server.Emit("ActionInvoked", g_variant_new("(us)", id, "default"));
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(window.clicks, 1) << "the notification was gone after the first click";

    // Dismissed by the user.
    manager.sendNotification("text", "again", "", nullptr, 60);
    ASSERT_TRUE(PumpUntil([&] { return server.CallCount() == 2; }));
    PumpUntil([] { return false; }, 200);
    server.Emit("NotificationClosed", g_variant_new("(uu)", server.LastId(), 2u));
    ASSERT_TRUE(PumpUntil([&] { return window.closes == 1; }));

    // The window's platform window has gone: nothing reaches it.
    manager.sendNotification("text", "late", "", nullptr, 60);
    ASSERT_TRUE(PumpUntil([&] { return server.CallCount() == 3; }));
    PumpUntil([] { return false; }, 200);
    // With the window invalid, a click for the current id must leave clicks at 1.
    window.valid = false;
    server.Emit("ActionInvoked", g_variant_new("(us)", server.LastId(), "default"));
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(window.clicks, 1);
}

TEST_F(NotificationsInside, TheTimerRemovesTheNotification) {
    LUserNotificationManager manager(&window);
    // A timeout of 1 lets the manager's own timer close notification 1, waited for up to 10000 ms,
    // and clear the identifier.
    manager.sendNotification("text", "brief", "", nullptr, 1);
    ASSERT_TRUE(PumpUntil([&] { return server.CallCount() == 2; }, 10000));
    EXPECT_EQ(server.Calls()[1], "Close 1");
    EXPECT_TRUE(manager.currentIdentifier().empty());
}

}  // namespace
