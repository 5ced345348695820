/*
 * Owns the hidden radio button that starts a radio group, which the group's buttons join through
 * none().
 */
#include "platform/ui/controls/radio_group.h"

#include <gtk/gtk.h>

#include "platform/ui/thread_check.h"

namespace zephon::ui {

RadioGroup::RadioGroup() {
    AssertMainThread();
    GtkWidget* none = gtk_radio_button_new(nullptr);
    // The button is sunk because no container ever holds it.
    g_object_ref_sink(none);
    none_ = none;
}

RadioGroup::~RadioGroup() {
    AssertMainThread();
    g_object_unref(none_);
}

}  // namespace zephon::ui
