// The built-in launcher against file managers on a private session bus of
// the test's own.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/shell/desktop.h"

namespace platform::shell {
namespace {

// Records what is opened; the file manager is asked through the built-in
// launcher, over the bus.
class BusLauncher final : public DesktopLauncher {
public:
    // Records URIs instead of launching them, so the fallback folder open can be checked.
    bool LaunchDefaultForUri(const std::string& uri) override
    {
        launched.push_back(uri);
        return true;
    }
    // Delegates to the built-in launcher so the request really goes over the bus, and wraps done
    // so each reply is counted.
    void ShowItems(const std::vector<std::string>& uris, std::function<void(bool)> done) override
    {
        BuiltInDesktopLauncher().ShowItems(uris, [this, done](bool shown) {
            ++answers;
            done(shown);
        });
    }

    std::vector<std::string> launched;
    // Stays at 0 while the file manager holds its reply back.
    int answers = 0;
};

// A file manager that answers ShowItems only when told to.
class SlowFileManager {
public:
    // Registers the ShowItems method at its object path and asks for the well-known name on the
    // given connection. owned turns true once the bus grants the name. The connection must outlive
    // this object.
    explicit SlowFileManager(GDBusConnection* bus) : bus_(bus)
    {
        // ShowItems takes an array of URI strings and a startup string, and returns nothing.
        static const char kInterface[] = "<node><interface name='org.freedesktop.FileManager1'>"
                                         "<method name='ShowItems'><arg type='as' direction='in'/>"
                                         "<arg type='s' direction='in'/></method></interface></node>";
        info_ = g_dbus_node_info_new_for_xml(kInterface, nullptr);
        // Only a method-call handler is given; the interface has no properties.
        static const GDBusInterfaceVTable kTable = {OnCall, nullptr, nullptr, {}};
        object_ = g_dbus_connection_register_object(bus_, "/org/freedesktop/FileManager1", info_->interfaces[0],
                                                    &kTable, this, nullptr, nullptr);
        name_ = g_bus_own_name_on_connection(bus_, "org.freedesktop.FileManager1", G_BUS_NAME_OWNER_FLAGS_NONE,
                                             OnNameAcquired, nullptr, this, nullptr);
    }
    // Replies to any held call first so the caller is not left waiting, then undoes the setup in
    // reverse order.
    ~SlowFileManager()
    {
        if (pending_ != nullptr)
            g_dbus_method_invocation_return_value(pending_, nullptr);
        g_bus_unown_name(name_);
        g_dbus_connection_unregister_object(bus_, object_);
        g_dbus_node_info_unref(info_);
    }
    // A call must be pending. Sends an empty reply and clears pending_, so the destructor will not
    // reply twice.
    void Answer()
    {
        g_dbus_method_invocation_return_value(pending_, nullptr);
        pending_ = nullptr;
    }

    bool owned = false;
    std::vector<std::string> asked;
    // The call that OnCall holds without replying. Answer or the destructor completes it. Tests
    // poll it to see that a call arrived.
    GDBusMethodInvocation* pending_ = nullptr;

private:
    // Runs from the main context once the name is granted; tests wait on owned before calling.
    static void OnNameAcquired(GDBusConnection*, const gchar*, gpointer data)
    {
        static_cast<SlowFileManager*>(data)->owned = true;
    }
    // Unpacks the (as s) arguments, appends each URI to asked and ignores the startup id. It keeps
    // the invocation without replying, so the caller's answer waits until Answer.
    static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
    {
        auto* self = static_cast<SlowFileManager*>(data);
        GVariantIter* uris = nullptr;
        const gchar* startup = nullptr;
        // &s borrows strings from parameters, so each URI is copied into asked before parameters
        // goes away.
        g_variant_get(parameters, "(as&s)", &uris, &startup);
        const gchar* uri = nullptr;
        while (g_variant_iter_next(uris, "&s", &uri))
            self->asked.push_back(uri);
        g_variant_iter_free(uris);
        self->pending_ = invocation;
    }

    GDBusConnection* bus_;
    GDBusNodeInfo* info_ = nullptr;
    guint object_ = 0;
    guint name_ = 0;
};

class DesktopBusTest : public ::testing::Test {
protected:
    // Starts a private bus once for the suite, and only if dbus-daemon is on PATH. Otherwise bus_
    // stays null and SetUp skips every test.
    static void SetUpTestSuite()
    {
        gchar* daemon = g_find_program_in_path("dbus-daemon");
        if (daemon == nullptr)
            return;
        g_free(daemon);
        bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(bus_);
    }
    static void TearDownTestSuite()
    {
        if (bus_ == nullptr)
            return;
        g_test_dbus_down(bus_);
        g_object_unref(bus_);
        bus_ = nullptr;
    }
    void SetUp() override
    {
        if (bus_ == nullptr)
            GTEST_SKIP() << "dbus-daemon is not installed";
        // Swapped in only when the bus exists, matching the check in TearDown.
        previous_ = SetDesktopLauncher(&launcher_);
    }
    void TearDown() override
    {
        if (bus_ != nullptr)
            SetDesktopLauncher(previous_);
    }

    // Turns the main context until done() or ten seconds have passed.
    template <class Done>
    static bool Turn(Done done)
    {
        // Polls with non-blocking iterations and returns the final done(), so a timeout shows up
        // as false.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < until)
            g_main_context_iteration(nullptr, FALSE);
        return done();
    }

    static GTestDBus* bus_;
    BusLauncher launcher_;
    DesktopLauncher* previous_ = nullptr;
};

GTestDBus* DesktopBusTest::bus_ = nullptr;

TEST_F(DesktopBusTest, ASlowFileManagerDoesNotHoldUpTheCaller)
{
    // A separate client connection to the private bus for the fake file manager, so it owns the
    // name on its own connection.
    GDBusConnection* service = g_dbus_connection_new_for_address_sync(
        g_test_dbus_get_bus_address(bus_),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    ASSERT_NE(service, nullptr);
    {
        SlowFileManager manager(service);
        // Waits for the name first; otherwise RevealItems could find no file manager.
        ASSERT_TRUE(Turn([&] { return manager.owned; }));
        const auto start = std::chrono::steady_clock::now();
        // RevealItems must return before the file manager answers; the one-second bound checks
        // that it does not wait for the reply.
        EXPECT_TRUE(RevealItems({"/data/rec.wav"}));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "the call does not wait";
        ASSERT_TRUE(Turn([&] { return manager.pending_ != nullptr; }));
        // The path reaches the file manager as a file URI.
        EXPECT_EQ(manager.asked, (std::vector<std::string>{"file:///data/rec.wav"}));
        // No answer has come back yet, because the reply is still held.
        EXPECT_EQ(launcher_.answers, 0);
        manager.Answer();
        ASSERT_TRUE(Turn([&] { return launcher_.answers == 1; }));
        // A positive answer must not trigger the folder-open fallback.
        EXPECT_TRUE(launcher_.launched.empty()) << "the file manager took the items";
    }
    g_object_unref(service);
}

TEST_F(DesktopBusTest, WithoutAFileManagerTheFolderOpens)
{
    // Nothing owns the file manager name on this bus. The single answer is expected to be
    // negative, so the parent folder is opened instead.
    EXPECT_TRUE(RevealItems({"/data/sub/rec.wav"}));
    ASSERT_TRUE(Turn([&] { return launcher_.answers == 1; }));
    EXPECT_EQ(launcher_.launched, (std::vector<std::string>{"file:///data/sub"}));
}

} // namespace
} // namespace platform::shell
