/*
 * Holds the options of a single-line input as bytes, with setters and tests. Each on/off option is
 * a byte that tests as nonzero, and the alignment is one int holding 0, 1 or 2. By default
 * auto-resizing is on, the text is left aligned, and password, number and read-only are off.
 */
#pragma once
// LInputFlags: the options of single-line inputs.

#include <cstdint>

class LInputFlags {
public:
    void SetAutoResizing(bool on) { autoResizing = on ? 1 : 0; }
    bool IsPassword() const { return password != 0; }
    bool IsNumber() const { return number != 0; }
    bool IsReadOnly() const { return readOnly != 0; }
    // The alignment tests compare exactly, so a value other than 0, 1 or 2 answers false to all
    // three.
    bool IsTextAlignLeft() const { return alignment == 0; }
    bool IsTextAlignCenter() const { return alignment == 1; }
    bool IsTextAlignRight() const { return alignment == 2; }
    void SetPassword(bool on = true) { password = on ? 1 : 0; }
    void SetNumber(bool on = true) { number = on ? 1 : 0; }
    void SetReadOnly(bool on = true) { readOnly = on ? 1 : 0; }
    void SetTextAlignLeft() { alignment = 0; }
    void SetTextAlignCenter() { alignment = 1; }
    void SetTextAlignRight() { alignment = 2; }

private:
    uint8_t autoResizing = 1;  // not read by the window
    uint8_t password = 0;
    uint8_t unused1 = 0;
    uint8_t unused2 = 0;
    uint8_t number = 0;
    uint8_t readOnly = 0;
    uint8_t unused3 = 1;
    uint8_t unused4 = 0;
    uint8_t unused5 = 0;
    int32_t alignment = 0;  // 0 left, 1 centre, 2 right
};
