/*
 * Maps a widget's GTK type to a ControlClass by testing from the most derived type to the least,
 * so a widget that passes several tests gets the first that matches.
 */
#include "platform/ui/controls/control_class.h"

#include <gtk/gtk.h>

#include "platform/ui/controls/pull_down_list.h"
#include "platform/ui/thread_check.h"

namespace zephon::ui {

ControlClass ClassOfControl(const Widget& widget) {
    AssertMainThread();
    auto* native = GTK_WIDGET(widget.native());
    // A pull-down list's face is recognised before any type test, so it is classed as a pull-down
    // list whatever its GTK type.
    if (PullDownList::IsFace(native)) return ControlClass::kPullDownList;
    // Most derived first: a radio button is a check button is a toggle button.
    if (GTK_IS_RADIO_BUTTON(native)) return ControlClass::kRadioButton;
    if (GTK_IS_CHECK_BUTTON(native)) return ControlClass::kCheckBox;
    if (GTK_IS_TOGGLE_BUTTON(native)) return ControlClass::kToggleButton;
    if (GTK_IS_BUTTON(native)) return ControlClass::kButton;
    // A combo box is a combo box only with an entry; without one it is a pull-down list.
    if (GTK_IS_COMBO_BOX(native)) {
        return gtk_combo_box_get_has_entry(GTK_COMBO_BOX(native)) ? ControlClass::kComboBox
                                                                  : ControlClass::kPullDownList;
    }
    if (GTK_IS_SCALE(native)) return ControlClass::kSlider;
    if (GTK_IS_NOTEBOOK(native)) return ControlClass::kTabView;
    if (GTK_IS_FRAME(native)) return ControlClass::kGroup;
    if (GTK_IS_SCROLLBAR(native)) return ControlClass::kScrollBar;
    return ControlClass::kOther;
}

}  // namespace zephon::ui
