#pragma once
// One GTK radio group for the radio buttons of a group view: a click on one
// of them turns the others off. A hidden member of the group holds the "on"
// while none of the buttons is on (GTK never turns its only active radio
// button off by itself). Main thread only.

namespace zephon::ui {

class RadioGroup {
public:
    RadioGroup();
    ~RadioGroup();
    RadioGroup(const RadioGroup&) = delete;
    RadioGroup& operator=(const RadioGroup&) = delete;

    // The hidden member (GtkRadioButton*) the buttons join.
    void* none() const { return none_; }

private:
    void* none_ = nullptr;  // one reference held
};

}  // namespace zephon::ui
