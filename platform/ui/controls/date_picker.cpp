/*
 * Builds the picker as a row of spin buttons, one per field, each limited by its row of
 * kDateFieldRanges and followed by that row's separator label, all packed into a box the picker
 * holds a reference to. SetFields writes all six spin buttons while silent_ is raised, so
 * OnValueChanged stays quiet for them; any other value change reaches onUserChange. Fields reads
 * the spin buttons back as integers.
 */
#include "platform/ui/controls/date_picker.h"

#include <gtk/gtk.h>

#include "platform/ui/thread_check.h"
#include "platform/ui/widget.h"

namespace zephon::ui {

namespace {

// The limits, entry width in characters and following separator text of one field, in the order of
// DatePicker::Field.
struct DateFieldRange {
    double lowest;
    double highest;
    int widthChars;
    const char* separatorAfter;
};

// The last field has no separator, so five labels sit between the six spin buttons.
constexpr DateFieldRange kDateFieldRanges[DatePicker::kFieldCount] = {
    {1, 9999, 4, "-"}, {1, 12, 2, "-"}, {1, 31, 2, " "}, {0, 23, 2, ":"}, {0, 59, 2, ":"}, {0, 59, 2, nullptr},
};

}  // namespace

DatePicker::DatePicker() {
    AssertMainThread();
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 2);
    box_ = g_object_ref_sink(box);
    for (int i = 0; i < kFieldCount; ++i) {
        const DateFieldRange& range = kDateFieldRanges[i];
        GtkWidget* spin = gtk_spin_button_new_with_range(range.lowest, range.highest, 1);
        gtk_spin_button_set_numeric(GTK_SPIN_BUTTON(spin), TRUE);
        gtk_spin_button_set_digits(GTK_SPIN_BUTTON(spin), 0);
        // IF_VALID keeps text typed outside the field's range from becoming its value.
        gtk_spin_button_set_update_policy(GTK_SPIN_BUTTON(spin), GTK_UPDATE_IF_VALID);
        gtk_entry_set_width_chars(GTK_ENTRY(spin), range.widthChars);
        g_signal_connect(spin, "value-changed", G_CALLBACK(+[](GtkSpinButton* s, gpointer self) {
                             OnValueChanged(s, self);
                         }),
                         this);
        gtk_box_pack_start(GTK_BOX(box), spin, FALSE, FALSE, 0);
        spins_[i] = spin;
        if (range.separatorAfter != nullptr) {
            gtk_box_pack_start(GTK_BOX(box), gtk_label_new(range.separatorAfter), FALSE, FALSE, 0);
        }
    }
    gtk_widget_show_all(box);
}

DatePicker::~DatePicker() {
    AssertMainThread();
    onUserChange = nullptr;
    // The handlers carry this, so they are disconnected before the picker goes; the spin buttons
    // belong to the box and are released with it.
    for (void* spin : spins_) g_signal_handlers_disconnect_matched(spin, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    g_object_unref(box_);
}

std::unique_ptr<Widget> DatePicker::MakeWidget() { return std::make_unique<Widget>(box_); }

void DatePicker::SetFields(const DateFields& fields) {
    AssertMainThread();
    const int values[kFieldCount] = {fields.year, fields.month, fields.day, fields.hour, fields.minute, fields.second};
    // Each set_value emits value-changed at once, and the raised count lets OnValueChanged drop
    // those emissions.
    ++silent_;
    for (int i = 0; i < kFieldCount; ++i) gtk_spin_button_set_value(GTK_SPIN_BUTTON(spins_[i]), values[i]);
    --silent_;
}

DateFields DatePicker::Fields() const {
    AssertMainThread();
    auto value = [this](Field f) { return gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(spins_[f])); };
    return DateFields{value(kYear), value(kMonth), value(kDay), value(kHour), value(kMinute), value(kSecond)};
}

void DatePicker::OnValueChanged(void*, void* self) {
    auto* picker = static_cast<DatePicker*>(self);
    if (picker->silent_ > 0 || !picker->onUserChange) return;
    picker->onUserChange();
}

}  // namespace zephon::ui
