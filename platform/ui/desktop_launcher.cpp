/*
 * Provides a DesktopLauncher that opens URIs through GIO with a launch context of the default GDK
 * display, stamped with the current event time, and installs it into platform/shell. Calls from
 * other threads are posted to the main thread. Showing items is passed on to the built-in
 * launcher.
 */
#include "platform/ui/desktop_launcher.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <string>

#include "platform/runloop/main_thread.h"
#include "platform/runloop/main_queue.h"
#include "platform/shell/desktop.h"
#include "platform/ui/thread_check.h"

namespace zephon::ui {

namespace {

bool LaunchWithContext(const std::string& uri) {
    GdkDisplay* display = gdk_display_get_default();
    // With no display, the built-in launcher opens the URI instead.
    if (display == nullptr) return platform::shell::BuiltInDesktopLauncher().LaunchDefaultForUri(uri);
    GdkAppLaunchContext* context = gdk_display_get_app_launch_context(display);
    gdk_app_launch_context_set_timestamp(context, gtk_get_current_event_time());
    GError* error = nullptr;
    const gboolean launched = g_app_info_launch_default_for_uri(uri.c_str(), G_APP_LAUNCH_CONTEXT(context), &error);
    // The error detail is discarded; only the success flag is reported.
    g_clear_error(&error);
    g_object_unref(context);
    return launched != FALSE;
}

class GtkDesktopLauncher : public platform::shell::DesktopLauncher {
public:
    // The handler starts once, from the main thread; a call from another
    // thread is carried out there and counts as handed on.
    bool LaunchDefaultForUri(const std::string& uri) override {
        if (runloop::IsMainThread()) return LaunchWithContext(uri);
        // The result tells whether the task was posted, not whether the launch succeeded.
        return runloop::PostToMainThread([uri] { LaunchWithContext(uri); });
    }
    void ShowItems(const std::vector<std::string>& uris, std::function<void(bool shown)> done) override {
        platform::shell::BuiltInDesktopLauncher().ShowItems(uris, std::move(done));
    }
};

}  // namespace

void InstallDesktopLauncher() {
    AssertMainThread();
    // Function-local static: one launcher for the process that outlives every call.
    static GtkDesktopLauncher launcher;
    // A launcher installed before (a test's) stays.
    platform::shell::DesktopLauncher* previous = platform::shell::SetDesktopLauncher(&launcher);
    // If another launcher was already set, it is put back, so this one only fills an empty slot.
    if (previous != nullptr && previous != &launcher) platform::shell::SetDesktopLauncher(previous);
}

}  // namespace zephon::ui
