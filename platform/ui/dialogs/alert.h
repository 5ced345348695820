#pragma once
// The platform alert: a message in bold, an informative text, one to three
// buttons (the first is the default, answered by Return), an optional check
// box, and a style; run modally over a parent toplevel or centred on the
// screen. Main thread only.

#include <string>
#include <vector>

namespace zephon::ui {

enum class AlertStyle { kWarning, kInformation, kError };

struct AlertRequest {
    std::string message;
    std::string informative;
    // In order; the first is the default button.
    std::vector<std::string> buttons;
    AlertStyle style = AlertStyle::kInformation;
    bool showCheckBox = false;
    std::string checkBoxText;
    bool checkBoxState = false;
    // The GtkWindow of the parent toplevel; null: centred on the screen.
    void* parent = nullptr;
};

struct AlertAnswer {
    // The position of the pressed button; -1 for any other end (Escape,
    // the close box, a destroyed alert).
    int button = -1;
    bool checkBoxState = false;
};

AlertAnswer RunAlert(const AlertRequest& request);

// The alert being run, as a GtkWindow (null when none): lets tests and
// nested code find it.
void* RunningAlertWindow();

}  // namespace zephon::ui
