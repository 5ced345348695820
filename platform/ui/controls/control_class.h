#pragma once
// Which of the classes of native control that are placed with a bezel
// allowance a widget is (the toolkit's widget type). Main thread only.

#include "platform/ui/widget.h"

namespace zephon::ui {

enum class ControlClass {
    kOther,
    kRadioButton,
    kCheckBox,       // a check button with its box
    kToggleButton,   // a button that stays pressed (cool and check buttons)
    kButton,         // any other button: push, help, disclosure
    kComboBox,       // with an entry
    kPullDownList,   // a combo box without an entry
    kSlider,
    kTabView,
    kGroup,
    kScrollBar,
};

ControlClass ClassOfControl(const Widget& widget);

}  // namespace zephon::ui
