#pragma once
// Where a wizard puts its buttons (pixels of the client area): Help at the
// left margin, Next and Finish sharing one place at the right margin, Back
// left of them and Cancel left of Back, one spacer apart. Pure arithmetic
// over the window's metrics given as values.

struct LWizardButtonRowInput {
    int x = 0, y = 0, width = 0, height = 0;
    int marginWidth = 0;
    int marginHeight = 0;
    int spacerWidth = 0;
    int buttonHeight = 0;
    // The least width of Next, Finish and Back (12 character units).
    int minimumWidth = 0;
    bool hasHelp = false;
    int helpWidth = 0, helpHeight = 0;
    // Measured widths.
    int nextWidth = 0, finishWidth = 0, backWidth = 0, cancelWidth = 0;
};

struct LWizardButtonPlace {
    int x = 0, y = 0, width = 0, height = 0;
};

struct LWizardButtonRow {
    bool hasHelp = false;
    LWizardButtonPlace help, nextAndFinish, back, cancel;
};

LWizardButtonRow LWizardButtonRowLayout(const LWizardButtonRowInput& in);
