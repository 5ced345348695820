/*
 * Ends a modal colour-panel run when the panel closes: reads its RGBA, stops the run, and keeps
 * that colour as a device-RGB NSColor for the caller.
 */
#include "mac/dialogs/panels/cocoa_color_picker_delegate.h"

#include "platform/ui/dialogs/file_chooser.h"

LCocoaColorPickerDelegate::LCocoaColorPickerDelegate(zephon::ui::ColorChooser* panel) : pPanel(panel) {
    if (pPanel != nullptr) pPanel->SetShouldClose([this] { return windowShouldClose(); });
}

LCocoaColorPickerDelegate::~LCocoaColorPickerDelegate() {
    if (pPanel != nullptr) pPanel->SetShouldClose(nullptr);
}

bool LCocoaColorPickerDelegate::windowShouldClose() {
    bClosed = true;
    // Opaque black is kept when there is no panel.
    double rgba[4] = {0, 0, 0, 1};
    if (pPanel != nullptr) {
        pPanel->GetColor(rgba);
        pPanel->Stop();
    }
    pChosenColor = std::make_unique<NSColor>(NSColor::DeviceRGB(rgba[0], rgba[1], rgba[2], rgba[3]));
    return true;
}
