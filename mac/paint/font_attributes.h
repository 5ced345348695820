#pragma once
// A copyable record of a font: face name (260 characters), size with its
// unit and style bits (1 bold, 2 italic, 4 underline, 8 strike-out).

#include <cstdint>

enum LFontSizeUnit : int32_t {
    kLFontSizeCharacters = 0,  // multiples of the system font size
    kLFontSizePoints = 1,
    kLFontSizePixels = 2,
    kLFontSizeMillimeters = 3,
    kLFontSizeCustom = 4,  // points given directly
};

enum : int32_t {
    kLFontStyleBold = 1,
    kLFontStyleItalic = 2,
    kLFontStyleUnderline = 4,
    kLFontStyleStrikeout = 8,
};

class LFontAttributes {
public:
    LFontAttributes();
    LFontAttributes(const char* face, float size, LFontSizeUnit unit, int styleBits, float scale);
    LFontAttributes(const LFontAttributes& other);
    LFontAttributes& operator=(const LFontAttributes& other);

    void SizeSet(float size, LFontSizeUnit unit);
    float SizeGet() const { return size; }
    LFontSizeUnit SizeUnitGet() const { return unit; }
    // Each returns the stored size unchanged; the caller picks by the unit.
    float SizeGetCharacters() const { return size; }
    float SizeGetPoints() const { return size; }
    float SizeGetPixels() const { return size; }
    float SizeGetMillimeters() const { return size; }
    float SizeGetCustom() const { return size; }
    float ScaleGet() const { return scale; }
    int GetStyleBits() const { return styleBits; }

    bool IsBold() const { return (styleBits & kLFontStyleBold) != 0; }
    bool IsItalic() const { return (styleBits & kLFontStyleItalic) != 0; }
    bool IsUnderline() const { return (styleBits & kLFontStyleUnderline) != 0; }
    bool IsStrikeout() const { return (styleBits & kLFontStyleStrikeout) != 0; }
    const char* GetName() const { return faceName; }

private:
    char faceName[260];
    float size = 1.0f;
    LFontSizeUnit unit = kLFontSizeCharacters;
    float scale = 1.0f;
    int32_t styleBits = 0;
};
