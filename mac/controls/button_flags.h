#pragma once
// LButtonFlags: the options of buttons made by AddButton.

#include <cstdint>

class LButtonFlags {
public:
    bool IsImageIcon() const { return imageKind == 1; }
    bool IsImageBitmap() const { return imageKind == 2; }
    bool IsCheckStyle() const { return checkStyle != 0; }
    bool IsTextAlignLeft() const { return textPosition == 0; }
    bool IsTextBelowImage() const { return textPosition == 2; }
    void SetImageIcon() { imageKind = 1; }
    void SetImageBitmap() { imageKind = 2; }
    void SetCheckStyle(bool on = true) { checkStyle = on ? 1 : 0; }
    void SetTextAlignLeft() { textPosition = 0; }
    void SetTextBelowImage() { textPosition = 2; }
    void SetText() { text = 1; }

private:
    int32_t imageKind = 0;  // 0 none, 1 icon, 2 bitmap
    uint8_t option1 = 0;
    uint8_t option2 = 0;
    uint8_t checkStyle = 0;
    uint8_t option4 = 0;
    uint8_t option5 = 0;
    uint8_t text = 0;          // set by SetText, read by nothing
    int32_t textPosition = 1;  // 0 left, 1 default, 2 below the image
};
