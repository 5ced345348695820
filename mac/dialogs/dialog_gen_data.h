#pragma once
// LDialogGenData: a dialog template. A caption, a client size in logical
// points, whether the title bar has a close button, and the generator that
// adds the dialog's controls by id.

#include "mac/dialogs/fixed_text.h"

class LDialog;

// Adds a layout's controls to the dialog, offset by (x, y) in points; with
// asDialog false (a page inside another window) it adds no standard buttons.
using LDialogControlGenerator = void (*)(LDialog& dialog, int x, int y, bool asDialog);

class LDialogGenData {
public:
    static constexpr int kCaptionSize = kFixedTextSize;

    LDialogGenData(const char* caption, int width, int height, LDialogControlGenerator generator,
                   bool windowCloseButton);

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    const char* GetCaption() const { return caption; }
    bool IsWindowCloseButton() const { return windowCloseButton; }
    LDialogControlGenerator GetGenerator() const { return generator; }

    // A generator's first step: the dark theme when it is on globally, else
    // the light one.
    static void InitTheme(LDialog& dialog);

    // Both need the window marked as built from a template.
    void CreateControlsDialog(LDialog& dialog) const;
    void CreateControlsEmbeddedWindow(LDialog& dialog) const;

private:
    int width;
    int height;
    char caption[kCaptionSize];
    bool windowCloseButton;
    LDialogControlGenerator generator;
};
