#pragma once
// LEditFlags: the options of an edit view, passed by value. Single-line
// views hold at most 32766 characters, never wrap and never scroll; multi-
// line ones have no limit and get a scroll bar for each automatic scrolling
// asked for. Eleven one-byte flags, then the alignment.

#include <cstdint>

class LEditFlags {
public:
    LEditFlags() = default;

    bool IsAutoResizing() const { return autoResizing; }
    bool IsLowerCase() const { return lowerCase; }
    bool IsUpperCase() const { return upperCase; }
    bool IsNumber() const { return number; }
    bool IsReadOnly() const { return readOnly; }
    bool IsBorder() const { return border; }
    bool IsAutoHScroll() const { return autoHScroll; }
    bool IsAutoVScroll() const { return autoVScroll; }
    bool IsSingleLine() const { return singleLine; }
    bool IsRichEdit() const { return richEdit; }
    bool IsAutoURLDetect() const { return autoURLDetect; }
    bool IsTextAlignLeft() const { return alignment == 0; }
    bool IsTextAlignCenter() const { return alignment == 1; }
    bool IsTextAlignRight() const { return alignment == 2; }
    // 0 left, 1 centred, 2 right; any other leaves the view's own.
    int32_t Alignment() const { return alignment; }

    void SetReadOnly(bool on = true) { readOnly = on; }
    // A vertical scroll bar: the view scrolls vertically by itself.
    void SetVScroll() { autoVScroll = true; }
    void SetAutoResizing(bool on = true) { autoResizing = on; }
    void SetLowerCase(bool on = true) { lowerCase = on; }
    void SetUpperCase(bool on = true) { upperCase = on; }
    void SetNumber(bool on = true) { number = on; }
    void SetBorder(bool on = true) { border = on; }
    void SetAutoHScroll(bool on = true) { autoHScroll = on; }
    void SetAutoVScroll(bool on = true) { autoVScroll = on; }
    void SetSingleLine(bool on = true) { singleLine = on; }
    void SetRichEdit(bool on = true) { richEdit = on; }
    void SetAutoURLDetect(bool on = true) { autoURLDetect = on; }
    void SetAlignment(int32_t value) { alignment = value; }

private:
    bool autoResizing = true;
    bool lowerCase = false;
    bool upperCase = false;
    bool number = false;
    bool readOnly = false;
    bool border = true;
    bool autoHScroll = false;
    bool autoVScroll = false;
    bool singleLine = false;
    bool richEdit = false;
    bool autoURLDetect = true;
    int32_t alignment = 0;
};

static_assert(sizeof(LEditFlags) == 16, "eleven flags, padding, a 32-bit alignment");
