#include "platform/ui/ui.h"

#include <gtk/gtk.h>

#include <string>

#include "platform/paint/system_font.h"
#include "platform/runloop/main_thread.h"
#include "platform/ui/event_translate.h"
#include "platform/ui/thread_check.h"

namespace zephon::ui {
namespace {

int gState = 0;  // 0 not tried, 1 up, -1 no display

// The application's one style sheet, over the theme's. Window decorations
// drawn by GTK carry no shadow and no margin, so a window's frame is exactly
// what is seen; title bars stay compact. The dark parts (class zephon-dark)
// use the grey of the dark theme. Every widget speaks in the system font.
// Controls give up the theme's minimum sizes and most of its padding, so a
// control takes the frame the window gives it (1.23 character units high, a
// line of text and its border), and buttons their shadow, which the theme
// draws outside the frame over the neighbours.
const char kStyleSheet[] =
    "decoration { margin: 0; box-shadow: none; border: none; border-radius: 0; }\n"
    "window.csd decoration { box-shadow: none; margin: 0; }\n"
    "headerbar { min-height: 22px; padding: 0 4px; border-radius: 0; }\n"
    "headerbar button.titlebutton { min-height: 16px; min-width: 16px; padding: 1px; margin: 0; }\n"
    "headerbar.zephon-dark { background: rgb(75,75,75); border-color: rgb(60,60,60); box-shadow: none; }\n"
    "headerbar.zephon-dark button.titlebutton { color: white; }\n"
    "label.zephon-caption { color: white; }\n"
    "button, entry, spinbutton, combobox, combobox button, combobox entry, checkbutton, radiobutton, scale,\n"
    "progressbar, progressbar trough, progressbar progress, notebook tab, spinbutton button {\n"
    "  min-height: 0; min-width: 0; }\n"
    "button { padding: 0 6px; box-shadow: none; }\n"
    "entry, spinbutton entry { padding: 0 4px; }\n"
    "combobox button { padding: 0 4px; }\n"
    "combobox arrow { min-height: 12px; min-width: 12px; }\n"
    "spinbutton button { padding: 0 4px; }\n"
    "checkbutton, radiobutton { padding: 0; }\n"
    "check, radio { min-height: 14px; min-width: 14px; margin: 0 4px 0 0; }\n"
    "scale { padding: 0; }\n"
    "notebook tab { padding: 2px 8px; }\n"
    "label.zephon-shortcut { margin-left: 24px; opacity: 0.6; }\n"
    // The dark palette of controls that keep GTK's look under a dark
    // appearance: faces grey 48, frames grey 32, white text, grey 160 when
    // disabled, the theme's background 55, 56, 64 behind lists and menus.
    ".zephon-dark-appearance, .zephon-dark-appearance entry, .zephon-dark-appearance button {\n"
    "  color: white; background-color: rgb(48,48,48); border-color: rgb(32,32,32); background-image: none; }\n"
    ".zephon-dark-appearance:disabled, .zephon-dark-appearance *:disabled { color: rgb(160,160,160); }\n"
    ".zephon-dark-appearance menu, .zephon-dark-appearance list, .zephon-dark-appearance treeview {\n"
    "  color: white; background-color: rgb(55,56,64); }\n"
    ".zephon-dark-appearance *:selected { background-color: rgb(92,92,92); color: white; }\n"
    // Dark tabs: white labels on grey 48, the chosen tab and the pages on
    // the window's grey 75.
    "notebook.zephon-dark-appearance > header { background-color: rgb(48,48,48); border-color: rgb(32,32,32); }\n"
    "notebook.zephon-dark-appearance > header tab { color: white; background-color: transparent; }\n"
    "notebook.zephon-dark-appearance > header tab:checked { background-color: rgb(75,75,75); }\n"
    "notebook.zephon-dark-appearance > header tab:disabled { color: rgb(160,160,160); }\n"
    "notebook.zephon-dark-appearance > stack { background-color: rgb(75,75,75); }\n";

void InstallStyleSheet() {
    const std::string css = "* { " + paint::SystemFontCss() + " }\n" + kStyleSheet;
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

// Text of GTK's widgets measures as painted text does: font metrics neither
// hinted nor rounded to whole pixels (the drawing layer's setting), so a
// line of the system font takes the height the character cell says. The
// desktop's settings may set the screen's font options again; they keep the
// rest and lose only the hinted metrics.
void UnhintedMetrics(GdkScreen* screen) {
    const cairo_font_options_t* current = gdk_screen_get_font_options(screen);
    if (current != nullptr && cairo_font_options_get_hint_metrics(current) == CAIRO_HINT_METRICS_OFF) return;
    cairo_font_options_t* options = current != nullptr ? cairo_font_options_copy(current) : cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    gdk_screen_set_font_options(screen, options);
    cairo_font_options_destroy(options);
}

// The settings hand the screen new font options when the desktop's fonts
// change; setting ours again comes back here and stops at the check above.
void OnFontOptionsChanged(GObject* screen, GParamSpec*, gpointer) { UnhintedMetrics(GDK_SCREEN(screen)); }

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
    GdkScreen* screen = gdk_screen_get_default();
    UnhintedMetrics(screen);
    g_signal_connect(screen, "notify::font-options", G_CALLBACK(OnFontOptionsChanged), nullptr);
    gState = 1;
    return true;
}

bool IsInitialized() { return gState > 0; }

void SetPreferDarkTheme(bool dark) {
    AssertMainThread();
    if (!IsInitialized()) return;
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
}

void Sync() {
    AssertMainThread();
    if (!IsInitialized()) return;
    gdk_display_sync(gdk_display_get_default());
}

unsigned DoubleClickTimeMs() {
    AssertMainThread();
    gint ms = 400;
    if (IsInitialized()) g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &ms, nullptr);
    return ms > 0 ? unsigned(ms) : 400u;
}

double DoubleClickDistance() {
    AssertMainThread();
    gint distance = 5;
    if (IsInitialized()) g_object_get(gtk_settings_get_default(), "gtk-double-click-distance", &distance, nullptr);
    return distance;
}

}  // namespace zephon::ui
