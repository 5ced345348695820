/*
 * Turns outside requests into AppleEvent records and delivers them to a single handler on the main
 * thread. The sources are the session-bus methods of org.freedesktop.Application, the SIGTERM and
 * SIGHUP signals, and the single 'oapp' event posted at start. All state sits in the gSources
 * global, which StartAppleEventSources fills and StopAppleEventSources releases and resets. Post
 * tags each event with the current generation, so events queued before a stop or restart are
 * dropped rather than reaching the new handler.
 */
#include "platform/ui/apple_event_sources.h"

#include <gio/gio.h>
#include <glib-unix.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/runloop/main_queue.h"

namespace zephon::ui {

namespace {

constexpr const char* kIntrospection =
    "<node>"
    " <interface name='org.freedesktop.Application'>"
    "  <method name='Activate'><arg type='a{sv}' name='platform_data' direction='in'/></method>"
    "  <method name='Open'>"
    "   <arg type='as' name='uris' direction='in'/><arg type='a{sv}' name='platform_data' direction='in'/>"
    "  </method>"
    "  <method name='ActivateAction'>"
    "   <arg type='s' name='action_name' direction='in'/><arg type='av' name='parameter' direction='in'/>"
    "   <arg type='a{sv}' name='platform_data' direction='in'/>"
    "  </method>"
    " </interface>"
    "</node>";

// The global state of a single start: the handler, the bus name owner and registration ids, the
// signal source ids, and whether the name is currently owned.
struct Sources {
    AppleEventHandler handler;
    std::string path;
    GDBusNodeInfo* node = nullptr;
    guint ownerId = 0;
    guint registrationId = 0;
    GDBusConnection* connection = nullptr;
    guint terminateSource = 0;
    guint hangUpSource = 0;
    bool owned = false;
    // Tells events posted before a stop from those of a later start.
    unsigned generation = 0;
};

Sources gSources;
unsigned gGeneration = 0;

// Events reach the handler in a later turn of the main loop, never inside a
// bus or signal callback: the handler may run nested loops.
void Post(AppleEvent event) {
    const unsigned generation = gSources.generation;
    // Example: a start gets generation 1, and a later stop resets it to 0 (or a new start sets it
    // to 2), so an event queued under generation 1 is not delivered.
    zephon::runloop::PostToMainThread([event = std::move(event), generation] {
        if (gSources.handler && gSources.generation == generation) gSources.handler(event);
    });
}

AppleEvent MakeEvent(uint32_t id) {
    AppleEvent event;
    // The class keeps its default, the core event class.
    event.eventId = id;
    return event;
}

void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                  GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
    const std::string name = method;
    if (name == "Activate") {
        // Replies to the caller before posting, so the bus caller does not wait on the handler.
        g_dbus_method_invocation_return_value(invocation, nullptr);
        Post(MakeEvent(kReopenApplication));
        return;
    }
    if (name == "Open") {
        AppleEvent event = MakeEvent(kOpenDocuments);
        event.hasDirectObject = true;
        GVariant* uris = g_variant_get_child_value(parameters, 0);
        GVariantIter iter;
        g_variant_iter_init(&iter, uris);
        const gchar* uri = nullptr;
        while (g_variant_iter_next(&iter, "&s", &uri)) event.directObject.emplace_back(uri);
        g_variant_unref(uris);
        g_dbus_method_invocation_return_value(invocation, nullptr);
        Post(std::move(event));
        return;
    }
    if (name == "ActivateAction") {
        const gchar* action = nullptr;
        g_variant_get_child(parameters, 0, "&s", &action);
        if (action != nullptr && std::string(action) == "quit") {
            g_dbus_method_invocation_return_value(invocation, nullptr);
            Post(MakeEvent(kQuitApplication));
            return;
        }
        // Any action other than "quit" is refused with an error; platform_data is ignored for all
        // methods.
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_NOT_SUPPORTED,
                                              "The action is not known.");
        return;
    }
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                          "The method is not known.");
}

// Handles method calls only; the interface has no properties.
const GDBusInterfaceVTable kVTable = {OnMethodCall, nullptr, nullptr, {nullptr}};

void OnBusAcquired(GDBusConnection* connection, const gchar*, gpointer) {
    gSources.connection = connection;
    // Registers the object once per start, using the only interface in the introspection XML.
    if (gSources.node == nullptr || gSources.registrationId != 0) return;
    gSources.registrationId = g_dbus_connection_register_object(
        connection, gSources.path.c_str(), gSources.node->interfaces[0], &kVTable, nullptr, nullptr, nullptr);
}

// DO_NOT_QUEUE means a second instance is not queued for the name; it gets NameLost and owned
// stays false.
void OnNameAcquired(GDBusConnection*, const gchar*, gpointer) { gSources.owned = true; }

void OnNameLost(GDBusConnection*, const gchar*, gpointer) { gSources.owned = false; }

gboolean OnEndSignal(gpointer) {
    AppleEvent event = MakeEvent(kQuitApplication);
    event.quitReason = kReallyLogOut;
    Post(std::move(event));
    // Keeps the source installed, so a later signal posts another quit event.
    return G_SOURCE_CONTINUE;
}

// A session bus is there to use: named in the environment, or the user's
// bus socket in the runtime folder. Never start one (no autolaunch).
bool SessionBusAvailable() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Checking for a bus first keeps GIO from autolaunching one when the name is owned.
    if (address != nullptr && address[0] != 0) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] == 0) return false;
    struct stat info {};
    const std::string socket = std::string(runtime) + "/bus";
    return stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

void StartAppleEventSources(const char* busName, const char* objectPath, AppleEventHandler handler) {
    // Releases anything from an earlier start before taking the new handler.
    StopAppleEventSources();
    gSources.handler = std::move(handler);
    // The generation is set before the first Post, because Post captures it.
    gSources.generation = ++gGeneration;
    gSources.path = objectPath != nullptr ? objectPath : "/";
    gSources.terminateSource = g_unix_signal_add(SIGTERM, OnEndSignal, nullptr);
    gSources.hangUpSource = g_unix_signal_add(SIGHUP, OnEndSignal, nullptr);
    // Posted before the bus checks, so 'oapp' arrives even when there is no usable bus.
    Post(MakeEvent(kOpenApplication));
    // An invalid name or a missing session bus leaves only the signal and 'oapp' sources running.
    if (busName == nullptr || !g_dbus_is_name(busName) || !SessionBusAvailable()) return;
    gSources.node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    // A callback without a connection leaves the object unregistered and the name not owned.
    gSources.ownerId = g_bus_own_name(G_BUS_TYPE_SESSION, busName, G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
                                      OnBusAcquired, OnNameAcquired, OnNameLost, nullptr, nullptr);
}

void StopAppleEventSources() {
    if (gSources.registrationId != 0 && gSources.connection != nullptr)
        g_dbus_connection_unregister_object(gSources.connection, gSources.registrationId);
    if (gSources.ownerId != 0) g_bus_unown_name(gSources.ownerId);
    if (gSources.node != nullptr) g_dbus_node_info_unref(gSources.node);
    if (gSources.terminateSource != 0) g_source_remove(gSources.terminateSource);
    if (gSources.hangUpSource != 0) g_source_remove(gSources.hangUpSource);
    // Resetting sets the generation to 0, which makes every event still queued go undelivered.
    gSources = Sources();
}

bool AppleEventBusNameOwned() { return gSources.owned; }

std::string UrlPath(const std::string& url) {
    // A file URI becomes its local filename, with escapes decoded.
    gchar* file = g_filename_from_uri(url.c_str(), nullptr, nullptr);
    if (file != nullptr) {
        std::string path = file;
        g_free(file);
        return path;
    }
    GUri* parsed = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
    // When a URL cannot be parsed, the result is an empty string.
    if (parsed == nullptr) return {};
    std::string path = g_uri_get_path(parsed);
    g_uri_unref(parsed);
    return path;
}

}  // namespace zephon::ui
