#include "platform/ui/ui.h"

#include <gtk/gtk.h>

#include "platform/runloop/main_thread.h"
#include "platform/ui/event_translate.h"

namespace zephon::ui {
namespace {

int gState = 0;  // 0 not tried, 1 up, -1 no display

// Window decorations drawn by GTK carry no shadow and no margin, so a
// window's frame is exactly what is seen; title bars stay compact. The dark
// parts (class zephon-dark) use the grey of the dark theme.
const char kStyleSheet[] =
    "decoration { margin: 0; box-shadow: none; border: none; border-radius: 0; }\n"
    "window.csd decoration { box-shadow: none; margin: 0; }\n"
    "headerbar { min-height: 22px; padding: 0 4px; border-radius: 0; }\n"
    "headerbar button.titlebutton { min-height: 16px; min-width: 16px; padding: 1px; margin: 0; }\n"
    "headerbar.zephon-dark { background: rgb(75,75,75); border-color: rgb(60,60,60); box-shadow: none; }\n"
    "headerbar.zephon-dark button.titlebutton { color: white; }\n"
    "label.zephon-caption { color: white; }\n";

void InstallStyleSheet() {
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, kStyleSheet, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

}  // namespace

bool Init() {
    if (gState != 0) return gState > 0;
    if (!runloop::IsMainThread()) return false;
    // The window layer needs global positions and nested modal loops: X11.
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr)) {
        gState = -1;
        return false;
    }
    detail::InstallEventHook();
    InstallStyleSheet();
    gState = 1;
    return true;
}

bool IsInitialized() { return gState > 0; }

void SetPreferDarkTheme(bool dark) {
    if (!IsInitialized()) return;
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
}

void Sync() {
    if (!IsInitialized()) return;
    gdk_display_sync(gdk_display_get_default());
}

unsigned DoubleClickTimeMs() {
    gint ms = 400;
    if (IsInitialized()) g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &ms, nullptr);
    return ms > 0 ? unsigned(ms) : 400u;
}

double DoubleClickDistance() {
    gint distance = 5;
    if (IsInitialized()) g_object_get(gtk_settings_get_default(), "gtk-double-click-distance", &distance, nullptr);
    return distance;
}

}  // namespace zephon::ui
