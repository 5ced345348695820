/*
 * Wraps a frameless GtkEntry and routes its signals into Entry: each insert-text and delete-text
 * goes first to OfferInsert or OfferDelete, which build the text the entry would hold and ask
 * acceptEdit, stopping the signal on refusal. The first step of an edit records the text and
 * selection and queues a high-priority idle call to ReportEdit, which either restores a selection
 * lost to a refused typed character or reports the finished change to onUserChange. silent_ keeps
 * SetText and that restore out of the check. A focus-out is also checked from an idle call, once
 * the window knows its new focus widget.
 */
#include "platform/ui/controls/entry.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>

#include "platform/ui/thread_check.h"

namespace zephon::ui {
namespace {

void OnEntryInsert(GtkEditable* editable, gchar* text, gint length, gint* position, gpointer data) {
    // A negative length means the text is nul-terminated and is read to its end; otherwise exactly
    // length bytes are taken.
    const std::string inserted = length < 0 ? std::string(text) : std::string(text, size_t(length));
    if (!static_cast<Entry*>(data)->OfferInsert(inserted, *position)) {
        // Stopping the emission keeps the default handler from inserting the text.
        g_signal_stop_emission_by_name(editable, "insert-text");
    }
}

void OnEntryDelete(GtkEditable* editable, gint start, gint end, gpointer data) {
    if (!static_cast<Entry*>(data)->OfferDelete(start, end)) g_signal_stop_emission_by_name(editable, "delete-text");
}

gboolean OnEntryEditDone(gpointer data) {
    static_cast<Entry*>(data)->ReportEdit();
    // One-shot: returning G_SOURCE_REMOVE ends the idle source, whose id ReportEdit has already
    // cleared.
    return G_SOURCE_REMOVE;
}

void OnEntryPaste(GtkEntry* entry, gpointer data) {
    if (static_cast<Entry*>(data)->HandlePaste()) g_signal_stop_emission_by_name(entry, "paste-clipboard");
}

// A password never leaves the entry (GTK refuses it too; this holds
// whatever the version does).
void OnEntryCopyRefused(GtkEntry* entry, gpointer) {
    g_signal_stop_emission_by_name(entry, "copy-clipboard");
}

void OnEntryCutRefused(GtkEntry* entry, gpointer) { g_signal_stop_emission_by_name(entry, "cut-clipboard"); }

// No context menu of GTK's: the control sends its right-click command.
gboolean OnEntryPopupMenu(GtkWidget*, gpointer) { return TRUE; }

// Connected after GTK's handler, so onDrawn paints over the finished entry; FALSE lets the
// remaining draw handlers run.
gboolean OnEntryDrawn(GtkWidget* widget, cairo_t* cr, gpointer data) {
    DrawContext context(cr, widget);
    static_cast<Entry*>(data)->HandleDrawn(context);
    return FALSE;
}

gboolean OnEntryFocusOut(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<Entry*>(data)->HandleFocusOut();
    // FALSE lets GTK still process the focus-out.
    return FALSE;
}

gboolean OnEntryFocusSettled(gpointer data) {
    static_cast<Entry*>(data)->CheckFocusMoved();
    return G_SOURCE_REMOVE;
}

// Byte offset of a character position in UTF-8 text (the end when past it).
size_t EntryByteOffset(const std::string& text, int position) {
    if (position < 0) return text.size();
    const char* start = text.c_str();
    // Example: for "héllo", position 2 counts 'h' (one byte) and 'é' (two bytes), giving byte
    // offset 3; a position of 5 or more, or a negative one, gives the end, 6.
    const glong characters = g_utf8_strlen(start, glong(text.size()));
    if (position >= characters) return text.size();
    return size_t(g_utf8_offset_to_pointer(start, position) - start);
}

}  // namespace

Entry::Entry(Kind kind) : kind_(kind) {
    AssertMainThread();
    entry_ = gtk_entry_new();
    g_object_ref_sink(entry_);
    // Enter in the entry activates the window's default widget.
    gtk_entry_set_activates_default(GTK_ENTRY(entry_), TRUE);
    gtk_entry_set_has_frame(GTK_ENTRY(entry_), FALSE);
    gtk_widget_show(GTK_WIDGET(entry_));
    g_signal_connect(entry_, "insert-text", G_CALLBACK(OnEntryInsert), this);
    g_signal_connect(entry_, "delete-text", G_CALLBACK(OnEntryDelete), this);
    g_signal_connect(entry_, "paste-clipboard", G_CALLBACK(OnEntryPaste), this);
    g_signal_connect(entry_, "popup-menu", G_CALLBACK(OnEntryPopupMenu), this);
    g_signal_connect_after(entry_, "draw", G_CALLBACK(OnEntryDrawn), this);
    g_signal_connect(entry_, "focus-out-event", G_CALLBACK(OnEntryFocusOut), this);
    // A password entry hides its characters, tells input methods it takes a password, and refuses
    // copy and cut as well.
    if (kind_ == Kind::kPassword) {
        gtk_entry_set_visibility(GTK_ENTRY(entry_), FALSE);
        gtk_entry_set_input_purpose(GTK_ENTRY(entry_), GTK_INPUT_PURPOSE_PASSWORD);
        g_signal_connect(entry_, "copy-clipboard", G_CALLBACK(OnEntryCopyRefused), this);
        g_signal_connect(entry_, "cut-clipboard", G_CALLBACK(OnEntryCutRefused), this);
    }
}

Entry::~Entry() {
    AssertMainThread();
    // The idle sources carry this, so they are removed before the entry goes; an id of 0 means
    // none is queued.
    if (reportPending_ != 0) g_source_remove(reportPending_);
    if (focusPending_ != 0) g_source_remove(focusPending_);
    g_signal_handlers_disconnect_matched(entry_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    // A password leaves no copy in the entry's buffer.
    if (kind_ == Kind::kPassword) gtk_entry_set_text(GTK_ENTRY(entry_), "");
    g_object_unref(entry_);
}

std::unique_ptr<Widget> Entry::TakeWidget() { return std::make_unique<Widget>(entry_); }

void Entry::SetText(const std::string& text) {
    AssertMainThread();
    // The raised count makes OfferInsert and OfferDelete accept the replacement at once without
    // starting a user edit.
    ++silent_;
    gtk_entry_set_text(GTK_ENTRY(entry_), text.c_str());
    --silent_;
}

std::string Entry::Text() const {
    AssertMainThread();
    return gtk_entry_get_text(GTK_ENTRY(entry_));
}

void Entry::SetAlignment(int alignment) {
    AssertMainThread();
    // 1 gives 0.5 and 2 gives 1.0; any other value, not only 0, aligns left.
    gtk_entry_set_alignment(GTK_ENTRY(entry_), alignment == 1 ? 0.5f : alignment == 2 ? 1.0f : 0.0f);
}

void Entry::SetEditable(bool editable) {
    AssertMainThread();
    gtk_editable_set_editable(GTK_EDITABLE(entry_), editable);
}

bool Entry::IsEditable() const { return gtk_editable_get_editable(GTK_EDITABLE(entry_)); }

double Entry::FontLineHeight() const {
    AssertMainThread();
    PangoLayout* layout = gtk_entry_get_layout(GTK_ENTRY(entry_));
    PangoContext* context = pango_layout_get_context(layout);
    const PangoFontDescription* description = pango_layout_get_font_description(layout);
    // A layout with no font of its own uses the context's font.
    if (description == nullptr) description = pango_context_get_font_description(context);
    PangoFontMetrics* metrics = pango_context_get_metrics(context, description, nullptr);
    // Ascent plus descent is in Pango units; dividing by PANGO_SCALE gives points, so 12288 units
    // become 12.
    const double height = double(pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics)) /
                          PANGO_SCALE;
    pango_font_metrics_unref(metrics);
    return height;
}

double Entry::TextWidth() const {
    AssertMainThread();
    PangoRectangle logical{};
    pango_layout_get_extents(gtk_entry_get_layout(GTK_ENTRY(entry_)), nullptr, &logical);
    return double(logical.width) / PANGO_SCALE;
}

void Entry::SelectRange(int start, int length) {
    AssertMainThread();
    gtk_editable_select_region(GTK_EDITABLE(entry_), start, start + length);
}

void Entry::SelectedRange(int& start, int& length) const {
    gint from = 0, to = 0;
    if (!gtk_editable_get_selection_bounds(GTK_EDITABLE(entry_), &from, &to)) {
        // With no selection the range is the cursor: start at its position, length 0.
        from = to = gtk_editable_get_position(GTK_EDITABLE(entry_));
    }
    start = from;
    length = to - from;
}

void Entry::Paste() {
    AssertMainThread();
    // Emitting the signal runs the same path as the user's paste, so OnEntryPaste offers it to
    // onPaste first.
    g_signal_emit_by_name(entry_, "paste-clipboard");
}

bool Entry::PerformAction(const char* action) {
    AssertMainThread();
    const std::string name = action != nullptr ? action : "";
    if (name == "cut") {
        g_signal_emit_by_name(entry_, "cut-clipboard");
    } else if (name == "copy") {
        g_signal_emit_by_name(entry_, "copy-clipboard");
    } else if (name == "selectAll") {
        // An end of -1 extends the selection to the end of the text.
        gtk_editable_select_region(GTK_EDITABLE(entry_), 0, -1);
    } else {
        return false;
    }
    return true;
}

void Entry::MoveFocus(bool forward) {
    AssertMainThread();
    // The entry's Widget wrapper is looked up from the native widget; without one nothing moves.
    if (Widget* wrapper = Widget::FromNative(entry_)) MoveFocusFrom(*wrapper, forward);
}

namespace {

GtkWidget* TextFieldOf(Widget& widget) {
    GtkWidget* native = GTK_WIDGET(widget.native());
    if (GTK_IS_ENTRY(native)) return native;
    // A combo box that has an entry holds it as its child; any other widget has no text field.
    if (GTK_IS_COMBO_BOX(native) && gtk_combo_box_get_has_entry(GTK_COMBO_BOX(native))) {
        return gtk_bin_get_child(GTK_BIN(native));
    }
    return nullptr;
}

}  // namespace

bool Entry::SelectRangeIn(Widget& widget, int start, int length) {
    AssertMainThread();
    GtkWidget* field = TextFieldOf(widget);
    if (field == nullptr) return false;
    gtk_editable_select_region(GTK_EDITABLE(field), start, start + length);
    return true;
}

bool Entry::MoveFocusFrom(Widget& widget, bool forward) {
    AssertMainThread();
    GtkWidget* field = TextFieldOf(widget);
    if (field == nullptr) return false;
    GtkWidget* top = gtk_widget_get_toplevel(field);
    // A widget not placed in a window has itself or a container as its top, which is not a
    // toplevel, so nothing moves.
    if (top == nullptr || !gtk_widget_is_toplevel(top)) return false;
    // Emitting move-focus on the window moves its focus as Tab or Shift+Tab would.
    g_signal_emit_by_name(top, "move-focus", forward ? GTK_DIR_TAB_FORWARD : GTK_DIR_TAB_BACKWARD);
    return true;
}

void Entry::BeginUserEdit() {
    // Later steps of the same edit, such as the insert after a delete, keep the state recorded by
    // the first.
    if (pendingUser_) return;
    // The first step of an edit (a typed character deletes the selection,
    // then inserts): the text and selection before it.
    pendingUser_ = true;
    deletedInEdit_ = false;
    restore_ = false;
    // Read before any step changes the text; ReportEdit compares against it and restores it.
    before_ = Text();
    SelectedRange(beforeStart_, beforeLength_);
    // The edit is whole once the event that made it has been handled.
    if (reportPending_ == 0) reportPending_ = g_idle_add_full(G_PRIORITY_HIGH, OnEntryEditDone, this, nullptr);
}

bool Entry::OfferInsert(const std::string& text, int position) {
    // Changes from SetText or from a restore pass without a check.
    if (silent_ > 0) return true;
    BeginUserEdit();
    // The entry has not changed yet, so Text() with the new text at its byte offset is what it
    // would hold: inserting "x" at 1 in "ab" proposes "axb".
    std::string proposed = Text();
    proposed.insert(EntryByteOffset(proposed, position), text);
    if (!acceptEdit || acceptEdit(proposed)) return true;
    // The selection this text was to replace comes back once GTK is done
    // with the event (it places the cursor after the refusal).
    if (deletedInEdit_) restore_ = true;
    return false;
}

bool Entry::OfferDelete(int start, int end) {
    if (silent_ > 0) return true;
    BeginUserEdit();
    std::string proposed = Text();
    // Both ends go through EntryByteOffset: deleting 1 to 3 in "abcd" erases bytes 1 to 3 and
    // proposes "ad"; a negative end maps to the text's end.
    const size_t from = EntryByteOffset(proposed, start);
    const size_t to = EntryByteOffset(proposed, end);
    if (to > from) proposed.erase(from, to - from);
    if (acceptEdit && !acceptEdit(proposed)) return false;
    // Marks that a selection may have been removed, so a refused insert that follows gets it back.
    deletedInEdit_ = true;
    return true;
}

void Entry::ReportEdit() {
    // The source has fired and is gone, so its id is cleared first.
    reportPending_ = 0;
    if (!pendingUser_) return;
    pendingUser_ = false;
    // A copy, so the text passed on stays fixed even if onUserChange starts another edit that
    // overwrites before_.
    const std::string before = before_;
    if (restore_) {
        restore_ = false;
        // Under silent_ the restore passes OfferInsert and OfferDelete without a check and is not
        // reported.
        ++silent_;
        gtk_entry_set_text(GTK_ENTRY(entry_), before.c_str());
        gtk_editable_select_region(GTK_EDITABLE(entry_), beforeStart_, beforeStart_ + beforeLength_);
        --silent_;
        return;
    }
    // An edit that left the text as it was, such as every step refused or the same text put back,
    // is not reported.
    if (Text() == before) return;
    if (onUserChange) onUserChange(before);
}

void Entry::HandleFocusOut() {
    // The window tells which widget has the focus only after the event.
    if (focusPending_ == 0) focusPending_ = g_idle_add(OnEntryFocusSettled, this);
}

void Entry::CheckFocusMoved() {
    focusPending_ = 0;
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(entry_));
    // A window that stopped being active keeps its focus widget.
    if (GTK_IS_WINDOW(top) && gtk_window_get_focus(GTK_WINDOW(top)) == GTK_WIDGET(entry_)) return;
    // Reached when the window's focus is elsewhere, or when the entry sits in no window.
    if (onFocusMoved) onFocusMoved();
}

void Entry::HandleDrawn(DrawContext& context) {
    if (onDrawn) onDrawn(context);
}

// With no onPaste, or one returning false, GTK pastes as usual.
bool Entry::HandlePaste() { return onPaste && onPaste(); }

namespace {

// The key under which the entry holds its colour provider, so a later call finds and removes it.
const char kColoursKey[] = "zephon-entry-colours";

// Maps a 0-to-1 component to 0 to 255, clamped and rounded: 0.5 gives 128, 1.2 gives 255.
int EntryChannel(double c) { return int(std::clamp(c, 0.0, 1.0) * 255 + 0.5); }

}  // namespace

void Entry::SetColoursOf(void* gtkEntry, const double text[3], const double background[3], const double caret[3]) {
    AssertMainThread();
    // The earlier provider is removed first, so colour settings never stack.
    ResetColoursOf(gtkEntry);
    char css[256];
    std::snprintf(css, sizeof(css),
                  "entry { color: rgb(%d,%d,%d); background-color: rgb(%d,%d,%d); caret-color: rgb(%d,%d,%d); }",
                  EntryChannel(text[0]), EntryChannel(text[1]), EntryChannel(text[2]), EntryChannel(background[0]),
                  EntryChannel(background[1]), EntryChannel(background[2]), EntryChannel(caret[0]),
                  EntryChannel(caret[1]), EntryChannel(caret[2]));
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css, -1, nullptr);
    GtkStyleContext* style = gtk_widget_get_style_context(GTK_WIDGET(gtkEntry));
    // One above application priority, so these colours outrank other application-level CSS.
    gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    // The entry holds the provider's reference, released by g_object_unref when the data is
    // replaced or cleared, or the entry is finalized.
    g_object_set_data_full(G_OBJECT(gtkEntry), kColoursKey, provider, g_object_unref);
}

void Entry::ResetColoursOf(void* gtkEntry) {
    AssertMainThread();
    auto* provider = static_cast<GtkCssProvider*>(g_object_get_data(G_OBJECT(gtkEntry), kColoursKey));
    if (provider == nullptr) return;
    gtk_style_context_remove_provider(gtk_widget_get_style_context(GTK_WIDGET(gtkEntry)), GTK_STYLE_PROVIDER(provider));
    // Clearing the data drops the entry's reference to the provider through its destroy function.
    g_object_set_data(G_OBJECT(gtkEntry), kColoursKey, nullptr);
}

}  // namespace zephon::ui
