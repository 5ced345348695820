#pragma once
// How a text is laid out in a box: horizontal and vertical alignment,
// wrapping and trimming. The text manager reads only these four.

#include <cstdint>

enum LAlignmentX : int32_t { kLAlignLeft = 0, kLAlignCenterX = 1, kLAlignRight = 2 };
enum LAlignmentY : int32_t { kLAlignTop = 0, kLAlignCenterY = 1, kLAlignBottom = 2 };
// Any value other than 0 wraps at words.
enum LTextWrapping : int32_t { kLTextSingleLine = 0, kLTextWrapWords = 1 };
enum LTextTrimming : int32_t {
    kLTextTrimNone = 0,
    kLTextTrimCharacter = 1,
    kLTextTrimWord = 2,
    kLTextTrimEllipsis = 3,
};
enum LTextHotKeyPrefix : int32_t { kLTextHotKeyNone = 0 };

class LDrawTextFormat {
public:
    // Left, top, wrapping at words, no trimming.
    LDrawTextFormat() = default;
    LDrawTextFormat(LAlignmentX x, LAlignmentY y, LTextWrapping wrap, LTextTrimming trim, bool flag)
        : alignmentX(x), alignmentY(y), wrapping(wrap), trimming(trim), paintFlag(flag) {}

    LAlignmentX GetAlignmentX() const { return alignmentX; }
    LAlignmentY GetAlignmentY() const { return alignmentY; }
    LTextWrapping GetTextWrapping() const { return wrapping; }
    LTextTrimming GetTextTrimming() const { return trimming; }
    LTextHotKeyPrefix GetHotKeyPrefix() const { return hotKeyPrefix; }
    // True when the paint surface made the format, false for the measurer's.
    bool GetFlag() const { return paintFlag; }

    void SetAlignmentX(LAlignmentX x) { alignmentX = x; }
    void SetAlignmentY(LAlignmentY y) { alignmentY = y; }
    void SetTextWrapping(LTextWrapping wrap) { wrapping = wrap; }
    void SetTextTrimming(LTextTrimming trim) { trimming = trim; }
    void SetHotKeyPrefix(LTextHotKeyPrefix prefix) { hotKeyPrefix = prefix; }

private:
    LAlignmentX alignmentX = kLAlignLeft;
    LAlignmentY alignmentY = kLAlignTop;
    LTextWrapping wrapping = kLTextWrapWords;
    LTextTrimming trimming = kLTextTrimNone;
    LTextHotKeyPrefix hotKeyPrefix = kLTextHotKeyNone;
    bool paintFlag = true;
    [[maybe_unused]] float reserved = 0.0f;
};
