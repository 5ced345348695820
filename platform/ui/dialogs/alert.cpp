/*
 * Runs a modal GtkMessageDialog built from an AlertRequest and returns which button was pressed
 * and the check box's final state. runningAlert points at the dialog during gtk_dialog_run and is
 * restored afterwards, so nested alerts unwind to the outer one.
 */
#include "platform/ui/dialogs/alert.h"

#include <gtk/gtk.h>

#include "platform/ui/thread_check.h"

namespace zephon::ui {

namespace {

GtkWidget* runningAlert = nullptr;

GtkMessageType MessageTypeOf(AlertStyle style) {
    switch (style) {
        case AlertStyle::kWarning: return GTK_MESSAGE_WARNING;
        case AlertStyle::kError: return GTK_MESSAGE_ERROR;
        case AlertStyle::kInformation: break;
    }
    return GTK_MESSAGE_INFO;
}

}  // namespace

AlertAnswer RunAlert(const AlertRequest& request) {
    AssertMainThread();
    AlertAnswer answer;
    // Starts from the request's state, so the answer keeps it when no check box is shown.
    answer.checkBoxState = request.checkBoxState;
    GtkWindow* parent = request.parent != nullptr ? GTK_WINDOW(request.parent) : nullptr;
    // The "%s" format keeps any percent signs in the message from being read as format directives.
    GtkWidget* dialog = gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                               MessageTypeOf(request.style), GTK_BUTTONS_NONE, "%s",
                                               request.message.c_str());
    if (!request.informative.empty()) {
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", request.informative.c_str());
    }
    // Responses count from 1 by position, so that none of GTK's own
    // (negative) answers can be taken for a button.
    for (size_t i = 0; i < request.buttons.size(); ++i) {
        gtk_dialog_add_button(GTK_DIALOG(dialog), request.buttons[i].c_str(), int(i) + 1);
    }
    // Response 1 is the first button, so Return answers it.
    if (!request.buttons.empty()) gtk_dialog_set_default_response(GTK_DIALOG(dialog), 1);
    GtkWidget* check = nullptr;
    if (request.showCheckBox) {
        check = gtk_check_button_new_with_label(request.checkBoxText.c_str());
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check), request.checkBoxState);
        GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
        gtk_box_pack_start(GTK_BOX(area), check, FALSE, FALSE, 0);
        gtk_widget_show(check);
        // Read after the run, even when the alert was destroyed under it.
        g_object_ref(check);
    }
    gtk_window_set_position(GTK_WINDOW(dialog), parent != nullptr ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    GtkWidget* outer = runningAlert;
    runningAlert = dialog;
    // The extra reference keeps the dialog object valid even if it is destroyed while running; it
    // is dropped after the final destroy.
    g_object_ref(dialog);
    const int response = gtk_dialog_run(GTK_DIALOG(dialog));
    runningAlert = outer;
    if (check != nullptr) {
        answer.checkBoxState = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check));
        g_object_unref(check);
    }
    // Maps the response back to an index: with two buttons, response 2 gives 1; GTK's negative
    // responses leave -1.
    if (response >= 1 && response <= int(request.buttons.size())) answer.button = response - 1;
    gtk_widget_destroy(dialog);
    g_object_unref(dialog);
    return answer;
}

void* RunningAlertWindow() { return runningAlert; }

}  // namespace zephon::ui
