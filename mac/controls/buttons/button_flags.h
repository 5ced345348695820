#pragma once
// LButtonFlags: the options of buttons made by AddButton.

#include <cstdint>

class LButtonFlags {
public:
    bool IsImageIcon() const { return imageKind == 1; }
    bool IsImageBitmap() const { return imageKind == 2; }
    void SetImageIcon() { imageKind = 1; }
    void SetImageBitmap() { imageKind = 2; }
    // A check button instead of a cool button.
    bool IsCheckStyle() const { return options[2] != 0; }
    void SetCheckStyle(bool on = true) { options[2] = on ? 1 : 0; }
    void SetText() { options[5] = 1; }
    bool IsTextAlignLeft() const { return textPosition == 0; }
    bool IsTextBelowImage() const { return textPosition == 2; }
    void SetTextAlignLeft() { textPosition = 0; }
    void SetTextBelowImage() { textPosition = 2; }

    // 0 none, 1 icon, 2 bitmap.
    int32_t imageKind = 0;
    // The third is the check style, the sixth the text flag (read by nothing).
    uint8_t options[6] = {0, 0, 0, 0, 0, 0};
    // 0 text left, 1 image left of the text (or text alone), 2 text below.
    int32_t textPosition = 1;
};
