// A GTK program that stands in for a launched application:
//   Fake <delay ms> [title]  maps a window titled title after the delay,
//                            then ends 3 s later;
//   Fake exit                ends at once without a window.
// Any further argument (the URI a handler is given) is ignored.

#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>

namespace {

const char* gFakeTitle = "Fake";

gboolean ShowFakeWindow(gpointer) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), gFakeTitle);
    gtk_window_set_default_size(GTK_WINDOW(window), 200, 100);
    gtk_widget_show_all(window);
    return G_SOURCE_REMOVE;
}

gboolean QuitFake(gpointer) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "exit") == 0) return 0;
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(&argc, &argv)) return 1;
    const int delay = std::atoi(argv[1]);
    if (argc > 2) gFakeTitle = argv[2];
    g_timeout_add(guint(delay), ShowFakeWindow, nullptr);
    g_timeout_add(guint(delay + 3000), QuitFake, nullptr);
    gtk_main();
    return 0;
}
