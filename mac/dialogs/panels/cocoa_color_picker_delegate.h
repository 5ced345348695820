#pragma once
// The colour panel's delegate for a modal run: ends the run when the user
// closes the panel and keeps a copy of the colour the panel showed then. The
// caller opens the panel, runs it and reads the result.

#include <memory>

#include "mac/paint/cg_types.h"

namespace zephon::ui {
class ColorChooser;
}

class LCocoaColorPickerDelegate {
public:
    // Installs itself as the panel's close handler.
    explicit LCocoaColorPickerDelegate(zephon::ui::ColorChooser* panel);
    ~LCocoaColorPickerDelegate();
    LCocoaColorPickerDelegate(const LCocoaColorPickerDelegate&) = delete;
    LCocoaColorPickerDelegate& operator=(const LCocoaColorPickerDelegate&) = delete;

    // The panel is closing: keeps its colour, ends the run; it closes.
    bool windowShouldClose();
    bool isClosed() const { return bClosed; }
    // Null before the panel was closed; the delegate keeps it.
    const NSColor* getChosenColor() const { return pChosenColor.get(); }

private:
    bool bClosed = false;
    zephon::ui::ColorChooser* pPanel = nullptr;
    std::unique_ptr<NSColor> pChosenColor;
};
