#pragma once
// LStaticFlags: the options of static texts and styled hyperlinks.

#include <cstdint>

class LStaticFlags {
public:
    LStaticFlags() = default;
    // The alignment when it is 0 (left), 1 (centre) or 2 (right); any other
    // value leaves left alignment.
    explicit LStaticFlags(int align) {
        if (align >= 0 && align <= 2) alignment = align;
    }

    void SetEndEllipsis() { ellipsis = 2; }
    void SetPathEllipsis() { ellipsis = 1; }
    bool IsPathEllipsis() const { return ellipsis == 1; }
    bool IsEndEllipsis() const { return ellipsis == 2; }
    void SetAlignCenter() { alignment = 1; }
    void SetAlignRight() { alignment = 2; }
    bool IsLeftAligned() const { return alignment == 0; }
    bool IsCenterAligned() const { return alignment == 1; }
    bool IsRightAligned() const { return alignment == 2; }

    // 0 none, 1 middle (path), 2 end.
    int32_t ellipsis = 0;
    // 0 left, 1 centre, 2 right.
    int32_t alignment = 0;
    int32_t reserved = 0;
};
