/*
 * Wraps GTK's file chooser and colour chooser dialogs as modal panels that are built once, set up,
 * run with gtk_dialog_run and then hidden, so each can run more than once before it is destroyed.
 * A FileChooser filters files with a custom, case-insensitive extension rule that reads allowed_
 * at filter time. It can also carry an extra widget with a group pop-up whose changes go to a
 * stored callback. Run records the running object for the length of the run, restores the outer
 * value afterwards and stores the chosen filename for Path. ColorChooser lets a callback veto
 * closing through delete-event and tracks its running dialog the same way.
 */
#include "platform/ui/dialogs/file_chooser.h"

#include <gtk/gtk.h>
#include <strings.h>

#include "platform/ui/thread_check.h"

namespace zephon::ui {
namespace {

// The chooser inside Run; restored to the outer one when a run ends, and cleared when that chooser
// is destroyed.
FileChooser* runningChooser = nullptr;
// The colour dialog inside Run, handled the same way.
GtkWidget* runningColor = nullptr;

bool HasExtension(const char* name, const std::vector<std::string>& extensions) {
    // Only the text after the last dot counts: archive.tar.GZ matches gz but not tar, and a name
    // with no dot never matches.
    const char* dot = name != nullptr ? strrchr(name, '.') : nullptr;
    if (dot == nullptr) return false;
    for (const std::string& e : extensions) {
        if (strcasecmp(dot + 1, e.c_str()) == 0) return true;
    }
    return false;
}

}  // namespace

FileChooser::FileChooser(FileChooserMode mode, const std::string& title, void* parentGtkWindow) {
    AssertMainThread();
    // Open is used for kOpen and for any mode other than kSave and kFolder.
    const GtkFileChooserAction action = mode == FileChooserMode::kSave     ? GTK_FILE_CHOOSER_ACTION_SAVE
                                        : mode == FileChooserMode::kFolder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                                           : GTK_FILE_CHOOSER_ACTION_OPEN;
    const char* accept = mode == FileChooserMode::kSave ? "_Save" : "_Open";
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), parentGtkWindow != nullptr ? GTK_WINDOW(parentGtkWindow) : nullptr,
                                                    action, "_Cancel", GTK_RESPONSE_CANCEL, accept, GTK_RESPONSE_ACCEPT,
                                                    nullptr);
    // Sinks the floating reference so dialog_ holds one reference, which the destructor drops
    // after destroying the dialog.
    g_object_ref_sink(dialog);
    dialog_ = dialog;
    parent_ = parentGtkWindow;
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), FALSE);
    // Local files only, so the chosen file has a filename path.
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
    // The platform's own question before replacing a file.
    if (mode == FileChooserMode::kSave) gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
}

FileChooser::~FileChooser() {
    // A chooser destroyed during its own run stops being reported as running.
    if (runningChooser == this) runningChooser = nullptr;
    // The filter holds its own reference, taken in SetAllowedExtensions.
    if (filter_ != nullptr) g_object_unref(filter_);
    gtk_widget_destroy(GTK_WIDGET(dialog_));
    g_object_unref(dialog_);
}

void FileChooser::SetAcceptLabel(const std::string& text) {
    GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog_), GTK_RESPONSE_ACCEPT);
    // With no accept button there is nothing to relabel.
    if (button != nullptr) gtk_button_set_label(GTK_BUTTON(button), text.c_str());
}

void FileChooser::SetCreateFolders(bool on) { gtk_file_chooser_set_create_folders(GTK_FILE_CHOOSER(dialog_), on); }

bool FileChooser::SetCurrentFolder(const std::string& path) {
    // Empty paths and paths that are not directories are rejected before GTK is asked; otherwise
    // GTK's own result is returned.
    if (path.empty() || !g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) return false;
    return gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog_), path.c_str());
}

void FileChooser::SetCurrentName(const std::string& name) {
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog_), name.c_str());
}

void FileChooser::SetAllowedExtensions(const std::vector<std::string>& extensions) {
    // Stored first: the filter's rule reads allowed_ for each file, so later calls change the rule
    // without a new filter.
    allowed_ = extensions;
    if (filter_ == nullptr) {
        // Built once and kept; its rule gets this object as data.
        GtkFileFilter* filter = gtk_file_filter_new();
        g_object_ref_sink(filter);
        filter_ = filter;
        // A custom rule: GTK's own patterns compare with case.
        gtk_file_filter_add_custom(
            filter, GTK_FILE_FILTER_DISPLAY_NAME,
            [](const GtkFileFilterInfo* info, gpointer p) -> gboolean {
                auto* self = static_cast<FileChooser*>(p);
                // An empty list accepts every file; matching uses the display name.
                return self->allowed_.empty() || HasExtension(info->display_name, self->allowed_);
            },
            this, nullptr);
    }
    // Setting the filter again makes the chooser read the files anew.
    gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(dialog_), nullptr);
    gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(dialog_), GTK_FILE_FILTER(filter_));
}

void FileChooser::SetGroupPopUp(const std::string& label, const std::vector<std::string>& names, int selected,
                                std::function<void(int)> changed) {
    // Each call replaces the callback, builds a new box and replaces the extra widget.
    changed_ = std::move(changed);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    GtkWidget* text = gtk_label_new(label.c_str());
    GtkWidget* combo = gtk_combo_box_text_new();
    for (const std::string& n : names) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), n.c_str());
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), selected);
    gtk_box_pack_start(GTK_BOX(box), text, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), combo, FALSE, FALSE, 0);
    gtk_widget_show_all(box);
    // Kept so SelectedGroup can read the current index.
    combo_ = combo;
    g_signal_connect(combo, "changed", G_CALLBACK(+[](GtkComboBox* c, gpointer p) {
                         auto* self = static_cast<FileChooser*>(p);
                         // Reports the new index, which is -1 when nothing is selected.
                         if (self->changed_) self->changed_(gtk_combo_box_get_active(c));
                     }),
                     this);
    gtk_file_chooser_set_extra_widget(GTK_FILE_CHOOSER(dialog_), box);
}

int FileChooser::SelectedGroup() const {
    // -1 when no pop-up was set.
    return combo_ != nullptr ? gtk_combo_box_get_active(GTK_COMBO_BOX(combo_)) : -1;
}

bool FileChooser::Run(bool activateParent) {
    AssertMainThread();
    FileChooser* outer = runningChooser;
    runningChooser = this;
    // Only a GtkWindow is used as the parent; otherwise the chooser runs without one.
    GtkWindow* parent = parent_ != nullptr && GTK_IS_WINDOW(parent_) ? GTK_WINDOW(parent_) : nullptr;
    GtkWindow* dialog = GTK_WINDOW(dialog_);
    // The chooser is transient for the parent only while it runs.
    gtk_window_set_transient_for(dialog, parent);
    if (activateParent && parent != nullptr) gtk_window_present(parent);
    gtk_widget_show(GTK_WIDGET(dialog_));
    gtk_window_present(dialog);
    const int response = gtk_dialog_run(GTK_DIALOG(dialog_));
    // No longer the parent's child once it has run.
    gtk_window_set_transient_for(dialog, nullptr);
    runningChooser = outer;
    // Cleared before each result, so a cancelled run leaves Path empty.
    path_.clear();
    if (response == GTK_RESPONSE_ACCEPT) {
        gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog_));
        // A null filename leaves the path empty, and Run then returns false even on accept.
        if (name != nullptr) path_ = name;
        g_free(name);
    }
    // Hidden, not destroyed, so the same chooser can be set up and run again.
    gtk_widget_hide(GTK_WIDGET(dialog_));
    return response == GTK_RESPONSE_ACCEPT && !path_.empty();
}

std::string FileChooser::Path() const { return path_; }

// The native dialog of the running chooser; null outside any run.
void* FileChooser::Running() { return runningChooser != nullptr ? runningChooser->dialog_ : nullptr; }

FileChooser* FileChooser::RunningChooser() { return runningChooser; }

ColorChooser::ColorChooser(const std::string& title, void* parentGtkWindow) {
    AssertMainThread();
    GtkWidget* dialog = gtk_color_chooser_dialog_new(title.c_str(), parentGtkWindow != nullptr ? GTK_WINDOW(parentGtkWindow) : nullptr);
    g_object_ref_sink(dialog);
    dialog_ = dialog;
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    // Returning TRUE blocks the close; when no callback is set, the dialog closes.
    g_signal_connect(dialog, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer p) -> gboolean {
                         auto* self = static_cast<ColorChooser*>(p);
                         const bool close = !self->shouldClose_ || self->shouldClose_();
                         return close ? FALSE : TRUE;
                     }),
                     this);
}

ColorChooser::~ColorChooser() {
    // A colour chooser destroyed while running is no longer reported as running.
    if (runningColor == dialog_) runningColor = nullptr;
    gtk_widget_destroy(GTK_WIDGET(dialog_));
    g_object_unref(dialog_);
}

void ColorChooser::SetColor(const double rgba[4]) {
    // Components are taken as given, in GdkRGBA's 0..1 range.
    const GdkRGBA c{rgba[0], rgba[1], rgba[2], rgba[3]};
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(dialog_), &c);
}

void ColorChooser::GetColor(double rgba[4]) const {
    GdkRGBA c{};
    gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(dialog_), &c);
    rgba[0] = c.red;
    rgba[1] = c.green;
    rgba[2] = c.blue;
    rgba[3] = c.alpha;
}

int ColorChooser::Run() {
    AssertMainThread();
    GtkWidget* outer = runningColor;
    runningColor = GTK_WIDGET(dialog_);
    // Returns the GTK response; for example, Stop makes it GTK_RESPONSE_CLOSE.
    const int response = gtk_dialog_run(GTK_DIALOG(dialog_));
    runningColor = outer;
    // Hidden for reuse; only the destructor destroys the dialog.
    gtk_widget_hide(GTK_WIDGET(dialog_));
    return response;
}

// Ending the run with GTK_RESPONSE_CLOSE makes Run return that value.
void ColorChooser::Stop() { gtk_dialog_response(GTK_DIALOG(dialog_), GTK_RESPONSE_CLOSE); }

void* ColorChooser::Running() { return runningColor; }

}  // namespace zephon::ui
