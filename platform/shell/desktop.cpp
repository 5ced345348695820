/*
 * Routes "open this" and "show these items" requests to a replaceable DesktopLauncher, the
 * built-in one using GIO. Paths become file URIs first, with relative ones resolved against the
 * current directory. Opening calls GIO's default-handler launch directly. Revealing is
 * asynchronous: a heap request carries the URIs and callback through the bus lookup and the file
 * manager's ShowItems call on the default main context. The request is deleted in Finish on every
 * path. When no file manager takes the items, the folder of the first path is opened instead.
 */
#include "platform/shell/desktop.h"

#include <gio/gio.h>

#include <atomic>

namespace platform::shell {

namespace {

// A file manager that cannot answer within this time is treated as absent.
constexpr int kShowItemsTimeoutMs = 5000;

class GioLauncher final : public DesktopLauncher {
public:
    bool LaunchDefaultForUri(const std::string& uri) override
    {
        GError* error = nullptr;
        // Success comes from the return value; the error is only freed.
        gboolean launched = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
        if (error != nullptr)
            g_error_free(error);
        return launched;
    }

    void ShowItems(const std::vector<std::string>& uris, std::function<void(bool)> done) override
    {
        // Started on the main context, whose loop then delivers the bus and
        // the file manager's answers, whichever thread asked.
        auto* request = new ShowRequest{uris, std::move(done)};
        g_main_context_invoke(nullptr, StartShowItems, request);
    }

private:
    struct ShowRequest {
        std::vector<std::string> uris;
        std::function<void(bool)> done;
    };

    static void Finish(ShowRequest* request, bool shown)
    {
        if (request->done)
            request->done(shown);
        delete request;
    }

    static gboolean StartShowItems(gpointer data)
    {
        // Returning G_SOURCE_REMOVE makes the invoked callback run only once.
        g_bus_get(G_BUS_TYPE_SESSION, nullptr, OnBus, data);
        return G_SOURCE_REMOVE;
    }

    static void OnBus(GObject*, GAsyncResult* result, gpointer data)
    {
        auto* request = static_cast<ShowRequest*>(data);
        // Without a session bus the request finishes as not shown, which makes the caller's
        // fallback run.
        GDBusConnection* bus = g_bus_get_finish(result, nullptr);
        if (bus == nullptr) {
            Finish(request, false);
            return;
        }
        GVariantBuilder items;
        g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
        for (const std::string& uri : request->uris)
            g_variant_builder_add(&items, "s", uri.c_str());
        // The method takes the URI array and a second string, passed empty. The reply goes to
        // OnReply with the request as user data, after at most kShowItemsTimeoutMs.
        g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                               "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &items, ""),
                               nullptr, G_DBUS_CALL_FLAGS_NONE, kShowItemsTimeoutMs, nullptr, OnReply, request);
        g_object_unref(bus);
    }

    static void OnReply(GObject* bus, GAsyncResult* result, gpointer data)
    {
        // Any reply counts as shown. An error, missing service or timeout yields null.
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
        if (reply != nullptr)
            g_variant_unref(reply);
        Finish(static_cast<ShowRequest*>(data), reply != nullptr);
    }
};

GioLauncher gGioLauncher;
// Null means the built-in launcher is used. The atomic keeps a swap from one thread and a read
// from another from racing on the pointer.
std::atomic<DesktopLauncher*> gLauncher{nullptr};

DesktopLauncher& CurrentLauncher()
{
    DesktopLauncher* launcher = gLauncher.load();
    return launcher != nullptr ? *launcher : gGioLauncher;
}

// Examples: "/a/b/" trims to "/a/b" and gives "/a"; "/x" gives "/"; "/" gives "/"; "name" gives
// ".".
std::string FolderOf(const std::string& path)
{
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    size_t slash = trimmed.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : trimmed.substr(0, slash);
}

} // namespace

DesktopLauncher& BuiltInDesktopLauncher()
{
    return gGioLauncher;
}

DesktopLauncher* SetDesktopLauncher(DesktopLauncher* launcher)
{
    // Returns null while the built-in launcher was in use, matching what
    // SetDesktopLauncher(nullptr) restores.
    return gLauncher.exchange(launcher);
}

std::string FileUriFromPath(const std::string& path)
{
    if (path.empty())
        return {};
    std::string absolute = path;
    // "docs/a.txt" with current folder /home/u becomes "/home/u/docs/a.txt"; "." and ".." parts
    // are left as they are.
    if (absolute[0] != '/') {
        gchar* current = g_get_current_dir();
        absolute = std::string(current) + "/" + path;
        g_free(current);
    }
    // g_filename_to_uri requires an absolute path and returns null when conversion fails, which
    // gives the empty result.
    gchar* uri = g_filename_to_uri(absolute.c_str(), nullptr, nullptr);
    if (uri == nullptr)
        return {};
    std::string result(uri);
    g_free(uri);
    return result;
}

bool OpenUri(const std::string& uri)
{
    if (uri.empty())
        return false;
    return CurrentLauncher().LaunchDefaultForUri(uri);
}

bool OpenPath(const std::string& path)
{
    std::string uri = FileUriFromPath(path);
    return !uri.empty() && OpenUri(uri);
}

bool RevealItems(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return false;
    std::vector<std::string> uris;
    for (const std::string& path : paths) {
        // Paths that fail to convert are dropped without notice.
        std::string uri = FileUriFromPath(path);
        if (!uri.empty())
            uris.push_back(uri);
    }
    // Taken from the first path as given, even when its URI failed.
    const std::string folder = FolderOf(paths.front());
    if (uris.empty())
        return OpenPath(folder);
    // The folder is captured by value because the callback runs after this function has returned.
    // True means the request was handed over, not that it was shown.
    CurrentLauncher().ShowItems(uris, [folder](bool shown) {
        if (!shown)
            OpenPath(folder);
    });
    return true;
}

} // namespace platform::shell
