/*
 * Holds the options of a single-line input as one byte per option, with setters that store 1 or 0
 * and getters that count any nonzero byte as on. Every option starts off except autoResizing and
 * unused2, which start at 1. The alignment starts at left.
 */
#pragma once
// LInputFlags: the options of single-line inputs.

#include <cstdint>

class LInputFlags {
public:
    void SetAutoResizing(bool on) { autoResizing = on ? 1 : 0; }
    void SetPassword(bool on = true) { password = on ? 1 : 0; }
    void SetNumber(bool on = true) { number = on ? 1 : 0; }
    void SetReadOnly(bool on = true) { readOnly = on ? 1 : 0; }
    // Centre and right overwrite any earlier alignment. No setter returns it to left; only the
    // initial 0 means left.
    void SetTextAlignCenter() { textAlignment = 1; }
    void SetTextAlignRight() { textAlignment = 2; }
    bool IsPassword() const { return password != 0; }
    bool IsNumber() const { return number != 0; }
    bool IsReadOnly() const { return readOnly != 0; }
    bool IsTextAlignLeft() const { return textAlignment == 0; }
    bool IsTextAlignCenter() const { return textAlignment == 1; }
    bool IsTextAlignRight() const { return textAlignment == 2; }

    uint8_t autoResizing = 1;  // not read by the window
    uint8_t password = 0;
    uint8_t unused1[2] = {0, 0};
    uint8_t number = 0;
    uint8_t readOnly = 0;
    uint8_t unused2 = 1;
    uint8_t unused3[2] = {0, 0};
    // 0 left, 1 centre, 2 right.
    int32_t textAlignment = 0;
};
