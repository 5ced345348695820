/*
 * Holds a reference to the widget so it outlives the watch, connects a key-press handler bound to
 * this object, and on each press translates the GDK event into an Event for the callback, whose
 * answer decides whether the key goes on.
 */
#include "platform/ui/controls/key_watch.h"

#include <gtk/gtk.h>

#include "platform/ui/event_translate.h"
#include "platform/ui/thread_check.h"

namespace zephon::ui {

KeyWatch::KeyWatch(void* gtkWidget, std::function<bool(const Event&)> onKeyPress)
    : widget_(g_object_ref(gtkWidget)), onKeyPress_(std::move(onKeyPress)) {
    AssertMainThread();
    g_signal_connect(widget_, "key-press-event", G_CALLBACK(+[](GtkWidget* w, GdkEvent* e, gpointer self) {
                         return gboolean(OnKeyPress(w, e, self));
                     }),
                     this);
}

KeyWatch::~KeyWatch() {
    AssertMainThread();
    g_signal_handlers_disconnect_matched(widget_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    g_object_unref(widget_);
}

int KeyWatch::OnKeyPress(void*, void* event, void* self) {
    auto* watch = static_cast<KeyWatch*>(self);
    // With no callback every key passes on.
    if (!watch->onKeyPress_) return FALSE;
    return watch->onKeyPress_(detail::Translate(static_cast<const GdkEvent*>(event))) ? TRUE : FALSE;
}

}  // namespace zephon::ui
