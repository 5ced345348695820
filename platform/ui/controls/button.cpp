/*
 * Builds a button control on top of a GTK toggle button (a check button, or a radio button for
 * radio controls) that holds a box with an image and a label. Its kind decides whether it draws an
 * indicator, keeps a state or springs back, and UpdateLabel lays out the title, image and
 * alignment each time a related setting changes. The GTK signals are routed to the Button through
 * this-pointer callbacks: clicks go to HandleClicked, and press, release and hover go to the
 * optional callbacks. settingState_ hides the clicks that GTK emits during programmatic changes
 * from HandleClicked, and lastState_ keeps the state from before a user click, so that the
 * tri-state cycle can be computed after GTK has already flipped the button.
 */
#include "platform/ui/controls/button.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "platform/ui/controls/image_view.h"
#include "platform/ui/controls/radio_group.h"
#include "platform/ui/thread_check.h"

namespace zephon::ui {
namespace {

void OnButtonClicked(GtkButton*, gpointer data) { static_cast<Button*>(data)->HandleClicked(); }

gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto* button = static_cast<Button*>(data);
    // Only a single press of the primary button counts, not double or triple clicks; FALSE lets
    // GTK go on handling the press.
    if (event->type == GDK_BUTTON_PRESS && event->button == 1 && button->onPressed) button->onPressed();
    return FALSE;
}

gboolean OnButtonCrossing(GtkWidget*, GdkEventCrossing* event, gpointer data) {
    auto* button = static_cast<Button*>(data);
    // Crossings caused by grabs are ignored; the callback gets true when the pointer enters and
    // false when it leaves.
    if (event->mode == GDK_CROSSING_NORMAL && button->onHover) button->onHover(event->type == GDK_ENTER_NOTIFY);
    return FALSE;
}

gboolean OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto* button = static_cast<Button*>(data);
    if (event->button == 1 && button->onReleased) button->onReleased();
    return FALSE;
}

void OnDefaultMapped(GtkWidget* widget, gpointer) {
    // Grabs the default only if the button may still be the default when its window is mapped.
    if (gtk_widget_get_can_default(widget)) gtk_widget_grab_default(widget);
}

}  // namespace

Button::Button(bool radio) : radio_(radio) {
    AssertMainThread();
    if (radio) {
        // A hidden sibling of its own group holds the "on" while the button
        // is off (GTK never turns the only active radio button off) until
        // the button joins the group of its group view.
        GtkWidget* off = gtk_radio_button_new(nullptr);
        // The hidden member is never packed into a container, so the Button keeps it alive by
        // sinking its floating reference.
        g_object_ref_sink(off);
        // A new member of an existing group starts inactive, so the button starts off while the
        // hidden member holds the "on".
        button_ = gtk_radio_button_new_from_widget(GTK_RADIO_BUTTON(off));
        radioOff_ = off;
        kind_ = Kind::kRadio;
    } else {
        button_ = gtk_check_button_new();
    }
    // Holding its own reference keeps the widget valid whether or not a container has taken it.
    g_object_ref_sink(button_);
    box_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    image_ = gtk_image_new();
    label_ = gtk_label_new("");
    gtk_box_pack_start(GTK_BOX(box_), GTK_WIDGET(image_), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box_), GTK_WIDGET(label_), TRUE, TRUE, 0);
    gtk_widget_show(GTK_WIDGET(label_));
    gtk_widget_show(GTK_WIDGET(box_));
    gtk_container_add(GTK_CONTAINER(button_), GTK_WIDGET(box_));
    gtk_widget_show(GTK_WIDGET(button_));
    // Every handler gets this as its data, which lets the destructor disconnect them all at once.
    g_signal_connect(button_, "clicked", G_CALLBACK(OnButtonClicked), this);
    g_signal_connect(button_, "button-press-event", G_CALLBACK(OnButtonPress), this);
    g_signal_connect(button_, "button-release-event", G_CALLBACK(OnButtonRelease), this);
    g_signal_connect(button_, "enter-notify-event", G_CALLBACK(OnButtonCrossing), this);
    g_signal_connect(button_, "leave-notify-event", G_CALLBACK(OnButtonCrossing), this);
    // Applies the mode, style and relief for the starting kind.
    SetKind(kind_);
}

Button::~Button() {
    AssertMainThread();
    // Disconnects first so that a widget outliving the Button cannot call back into it.
    g_signal_handlers_disconnect_matched(button_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    g_object_unref(button_);
    if (radioOff_ != nullptr) g_object_unref(radioOff_);
}

// The Widget wraps the same GTK button, not a copy of it.
std::unique_ptr<Widget> Button::TakeWidget() { return std::make_unique<Widget>(button_); }

void Button::JoinRadioGroup(RadioGroup& group) {
    AssertMainThread();
    if (!radio_) return;
    // Joining may toggle the button, and that click must not reach HandleClicked.
    settingState_ = true;
    gtk_radio_button_join_group(GTK_RADIO_BUTTON(button_), GTK_RADIO_BUTTON(group.none()));
    settingState_ = false;
    // The button holds the group's hidden member too, so that either may go first.
    g_object_ref(group.none());
    g_object_unref(radioOff_);
    radioOff_ = group.none();
    // Refreshes the remembered state, since joining may have changed it.
    lastState_ = State();
}

void Button::SetKind(Kind kind) {
    AssertMainThread();
    // A radio button stays a radio kind whatever is asked.
    if (radio_) kind = Kind::kRadio;
    kind_ = kind;
    GtkToggleButton* toggle = GTK_TOGGLE_BUTTON(button_);
    const bool indicator = kind == Kind::kCheckBox || kind == Kind::kRadio;
    // Checkbox and radio kinds draw an indicator; every other kind is drawn as a plain toggle
    // button.
    gtk_toggle_button_set_mode(toggle, indicator);
    GtkStyleContext* style = gtk_widget_get_style_context(GTK_WIDGET(button_));
    if (kind == Kind::kHelp) {
        gtk_style_context_add_class(style, "circular");
    } else {
        gtk_style_context_remove_class(style, "circular");
    }
    // SetKind resets the relief from the kind, so a later SetBordered call can override it.
    gtk_button_set_relief(GTK_BUTTON(button_), kind == Kind::kDisclosure ? GTK_RELIEF_NONE : GTK_RELIEF_NORMAL);
    // Kinds that do not keep a state fall back to off.
    if (kind == Kind::kPush || kind == Kind::kCool || kind == Kind::kHelp) SetState(0);
    UpdateLabel();
}

void Button::SetTitle(const std::string& title) {
    AssertMainThread();
    title_ = title;
    UpdateLabel();
}

std::string Button::Title() const { return title_; }

void Button::UpdateLabel() {
    GtkLabel* label = GTK_LABEL(label_);
    GtkImage* image = GTK_IMAGE(image_);
    if (kind_ == Kind::kHelp) {
        // The help kind always shows "?", whatever the title is.
        gtk_label_set_text(label, "?");
    } else if (kind_ == Kind::kDisclosure) {
        gtk_label_set_text(label, "");
        // The disclosure arrow points down when the state is on and right when it is off.
        gtk_image_set_from_icon_name(image, State() != 0 ? "pan-down-symbolic" : "pan-end-symbolic",
                                     GTK_ICON_SIZE_BUTTON);
    } else {
        gtk_label_set_text(label, title_.c_str());
    }
    using P = ImagePosition;
    // Otherwise an image shows only when it has a position and has content.
    const bool hasImage = kind_ == Kind::kDisclosure ||
                          (imagePosition_ != P::kNone && gtk_image_get_storage_type(image) != GTK_IMAGE_EMPTY);
    gtk_widget_set_visible(GTK_WIDGET(image), hasImage);
    // The title is hidden when only the image is wanted, or when the button is a disclosure.
    gtk_widget_set_visible(GTK_WIDGET(label), !(hasImage && imagePosition_ == P::kOnly) && kind_ != Kind::kDisclosure);
    const bool stacked = imagePosition_ == P::kAbove || imagePosition_ == P::kBelow;
    gtk_orientable_set_orientation(GTK_ORIENTABLE(box_), stacked ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL);
    // The image after the title when it goes right of it or below it.
    const bool imageLast = imagePosition_ == P::kRight || imagePosition_ == P::kBelow;
    // Index 1 puts the image after the label in the box.
    gtk_box_reorder_child(GTK_BOX(box_), GTK_WIDGET(image), imageLast ? 1 : 0);
    const bool left = alignLeft_ || kind_ == Kind::kCheckBox || kind_ == Kind::kRadio;
    gtk_widget_set_halign(GTK_WIDGET(box_), left ? GTK_ALIGN_START : GTK_ALIGN_CENTER);
    gtk_label_set_xalign(label, left ? 0.0f : 0.5f);
}

void Button::SetState(int state) {
    AssertMainThread();
    settingState_ = true;
    GtkToggleButton* toggle = GTK_TOGGLE_BUTTON(button_);
    // Only a non-radio button can be mixed. For example, SetState(-1) on a checkbox sets
    // inconsistent and clears active, so State() returns -1.
    gtk_toggle_button_set_inconsistent(toggle, !radio_ && state < 0);
    if (state > 0) {
        gtk_toggle_button_set_active(toggle, TRUE);
    } else if (radio_) {
        // Only the button that is on hands the "on" to the hidden member;
        // turning another off leaves the group as it is.
        if (gtk_toggle_button_get_active(toggle)) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(radioOff_), TRUE);
    } else {
        // Turning the button off also clears active, so that a mixed state reads -1 and not 1.
        gtk_toggle_button_set_active(toggle, FALSE);
    }
    // Everything GTK emitted while the state was set has been ignored, so the remembered state is
    // refreshed here.
    settingState_ = false;
    lastState_ = State();
    if (kind_ == Kind::kDisclosure) UpdateLabel();
}

int Button::State() const {
    GtkToggleButton* toggle = GTK_TOGGLE_BUTTON(button_);
    // Mixed takes precedence over active.
    if (gtk_toggle_button_get_inconsistent(toggle)) return -1;
    return gtk_toggle_button_get_active(toggle) ? 1 : 0;
}

void Button::SetBordered(bool bordered) {
    AssertMainThread();
    gtk_button_set_relief(GTK_BUTTON(button_), bordered ? GTK_RELIEF_NORMAL : GTK_RELIEF_NONE);
}

void Button::SetAlignLeft(bool left) {
    AssertMainThread();
    alignLeft_ = left;
    UpdateLabel();
}

void Button::SetImagePosition(ImagePosition position) {
    AssertMainThread();
    imagePosition_ = position;
    UpdateLabel();
}

void Button::SetImage(const paint::Image& image, double width, double height) {
    AssertMainThread();
    // UpdateLabel must follow, because whether the image shows depends on whether it has content.
    ImageView::ShowScaled(image_, image, width, height);
    UpdateLabel();
}

void Button::SetTextColor(double red, double green, double blue) {
    AssertMainThread();
    hasTextColor_ = true;
    textColor_[0] = red;
    textColor_[1] = green;
    textColor_[2] = blue;
    UpdateLabelColour();
}

void Button::ResetTextColor() {
    AssertMainThread();
    hasTextColor_ = false;
    UpdateLabelColour();
}

bool Button::HasVisibleFocus() const { return gtk_widget_has_visible_focus(GTK_WIDGET(button_)); }

void Button::SetDefault(bool isDefault) {
    AssertMainThread();
    default_ = isDefault;
    GtkWidget* widget = GTK_WIDGET(button_);
    gtk_widget_set_can_default(widget, isDefault);
    gtk_widget_set_receives_default(widget, isDefault);
    // Removes any earlier map handler so that repeated calls do not stack up handlers.
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(OnDefaultMapped), nullptr);
    if (!isDefault) return;
    // The window it lies in takes it as its default once it is shown there.
    g_signal_connect(widget, "map", G_CALLBACK(OnDefaultMapped), nullptr);
    // A button that is already shown takes the default at once instead of waiting for the next
    // map.
    if (gtk_widget_get_mapped(widget)) gtk_widget_grab_default(widget);
}

void Button::SetHighlightText(bool blue) {
    AssertMainThread();
    highlighted_ = blue;
    UpdateLabelColour();
}

void Button::UpdateLabelColour() {
    GtkLabel* label = GTK_LABEL(label_);
    if (!highlighted_ && !hasTextColor_) {
        gtk_label_set_attributes(label, nullptr);
        return;
    }
    // Maps 0..1 onto 0..65535 with rounding: 0.5 gives 32767.5 + 0.5, which is 32768; out-of-range
    // values are clamped first.
    auto component = [](double c) { return guint16(std::clamp(c, 0.0, 1.0) * 0xFFFF + 0.5); };
    PangoAttrList* attributes = pango_attr_list_new();
    // The highlight colour takes precedence over a custom text colour.
    if (highlighted_) {
        pango_attr_list_insert(attributes, pango_attr_foreground_new(0, 0x7A7A, 0xFFFF));
    } else {
        pango_attr_list_insert(attributes, pango_attr_foreground_new(component(textColor_[0]), component(textColor_[1]),
                                                                     component(textColor_[2])));
    }
    gtk_label_set_attributes(label, attributes);
    // The label holds its own reference to the list, so this reference can be dropped.
    pango_attr_list_unref(attributes);
}

double Button::NaturalWidth() const {
    AssertMainThread();
    // What the button would ask for by itself, not the frame it was given.
    GtkWidget* widget = GTK_WIDGET(button_);
    gint width = -1, height = -1;
    gtk_widget_get_size_request(widget, &width, &height);
    // Clears the size request for a moment so that the preferred width is not raised by it, then
    // restores the request.
    gtk_widget_set_size_request(widget, -1, -1);
    gint minimum = 0, natural = 0;
    gtk_widget_get_preferred_width(widget, &minimum, &natural);
    gtk_widget_set_size_request(widget, width, height);
    return natural;
}

void Button::HandleClicked() {
    // Clicks caused by this code's own state changes are not user actions.
    if (settingState_) return;
    // A radio button that goes off does so because another of its group
    // went on: only that one was clicked.
    if (radio_ && State() == 0) return;
    // Momentary kinds press in and come out again.
    if ((kind_ == Kind::kPush || kind_ == Kind::kCool || kind_ == Kind::kHelp) && State() != 0) {
        // Resets the toggle under the guard, so that this reset does not come back through here as
        // a second click.
        settingState_ = true;
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(button_), FALSE);
        settingState_ = false;
    }
    if (kind_ == Kind::kCheckBox || kind_ == Kind::kCheckButton) {
        const int before = lastState_;
        // Computed from lastState_, because GTK has already flipped active: with mixed allowed the
        // cycle is 1 to 0, 0 to -1, -1 to 1, and without it 1 to 0 and anything else to 1.
        SetState(allowsMixed_ ? (before == 1 ? 0 : before == 0 ? -1 : 1) : (before == 1 ? 0 : 1));
    }
    lastState_ = State();
    if (kind_ == Kind::kDisclosure) UpdateLabel();
    // Runs last, so the callback sees the final state and label.
    if (onClicked) onClicked();
}

}  // namespace zephon::ui
