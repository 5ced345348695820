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
        gboolean launched = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
        if (error != nullptr)
            g_error_free(error);
        return launched;
    }

    bool ShowItems(const std::vector<std::string>& uris) override
    {
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (bus == nullptr) {
            if (error != nullptr)
                g_error_free(error);
            return false;
        }
        GVariantBuilder items;
        g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
        for (const std::string& uri : uris)
            g_variant_builder_add(&items, "s", uri.c_str());
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
            "ShowItems", g_variant_new("(ass)", &items, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, kShowItemsTimeoutMs,
            nullptr, &error);
        g_object_unref(bus);
        if (error != nullptr)
            g_error_free(error);
        if (reply == nullptr)
            return false;
        g_variant_unref(reply);
        return true;
    }
};

GioLauncher gGioLauncher;
std::atomic<DesktopLauncher*> gLauncher{nullptr};

DesktopLauncher& CurrentLauncher()
{
    DesktopLauncher* launcher = gLauncher.load();
    return launcher != nullptr ? *launcher : gGioLauncher;
}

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

DesktopLauncher* SetDesktopLauncher(DesktopLauncher* launcher)
{
    return gLauncher.exchange(launcher);
}

std::string FileUriFromPath(const std::string& path)
{
    if (path.empty())
        return {};
    std::string absolute = path;
    if (absolute[0] != '/') {
        gchar* current = g_get_current_dir();
        absolute = std::string(current) + "/" + path;
        g_free(current);
    }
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
        std::string uri = FileUriFromPath(path);
        if (!uri.empty())
            uris.push_back(uri);
    }
    if (!uris.empty() && CurrentLauncher().ShowItems(uris))
        return true;
    return OpenPath(FolderOf(paths.front()));
}

} // namespace platform::shell
