#pragma once
// LEditFlags: the options of an edit view. Single-line views hold at most
// 0x7FFF characters and never scroll; multi-line ones have no limit and get
// a scroller for each automatic scrolling asked for.

class LEditFlags {
public:
    bool IsSingleLine() const { return singleLine; }
    bool IsAutoHScroll() const { return autoHScroll; }
    bool IsAutoVScroll() const { return autoVScroll; }
    bool IsBorder() const { return border; }
    bool IsReadOnly() const { return readOnly; }
    void SetSingleLine(bool on = true) { singleLine = on; }
    void SetAutoHScroll(bool on = true) { autoHScroll = on; }
    void SetAutoVScroll(bool on = true) { autoVScroll = on; }
    // A vertical scroller: the view scrolls vertically by itself.
    void SetVScroll() { autoVScroll = true; }
    void SetBorder(bool on = true) { border = on; }
    void SetReadOnly(bool on = true) { readOnly = on; }

private:
    bool singleLine = false;
    bool autoHScroll = false;
    bool autoVScroll = false;
    bool border = false;
    bool readOnly = false;
};
