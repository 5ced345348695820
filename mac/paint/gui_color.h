#pragma once
// Colour values of painting: LRGBColor (three 16-bit channels, the form the
// platform takes), LGuiColorRef and LGuiColor (an RGB colour), LGuiColorAlpha
// (with an 8-bit alpha, 255 opaque) and LColourRGB with its conversion from
// hue, lightness and saturation. A channel holds its 8-bit value in the high
// byte (value x 256); floats are the byte times 1/255.

#include <cstdint>

#include "mac/paint/cg_types.h"

// The single-precision 1/255 every float conversion uses.
inline constexpr float kLColorByteToFloat = 0.003921569f;

class LRGBColor {
public:
    LRGBColor() = default;
    LRGBColor(uint16_t redChannel, uint16_t greenChannel, uint16_t blueChannel)
        : red(redChannel), green(greenChannel), blue(blueChannel) {}
    // Black for no colour or one without a device RGB form; each component
    // x 255 is truncated.
    explicit LRGBColor(const NSColor* color);
    LRGBColor(const LRGBColor&) = default;
    LRGBColor& operator=(const LRGBColor&) = default;

    NSColor GetCocoaColor(float alpha) const;
    NSColor GetUIColor(float alpha) const;

    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
};

class LGuiColorRef {
public:
    LGuiColorRef() = default;
    LGuiColorRef(const LGuiColorRef&) = default;
    LGuiColorRef& operator=(const LGuiColorRef&) = default;

    void SetRed(unsigned char value) { nativeColor.red = uint16_t(value << 8); }
    void SetGreen(unsigned char value) { nativeColor.green = uint16_t(value << 8); }
    void SetBlue(unsigned char value) { nativeColor.blue = uint16_t(value << 8); }
    unsigned char GetRed() const { return static_cast<unsigned char>(nativeColor.red >> 8); }
    unsigned char GetGreen() const { return static_cast<unsigned char>(nativeColor.green >> 8); }
    unsigned char GetBlue() const { return static_cast<unsigned char>(nativeColor.blue >> 8); }
    float GetRedf() const { return float(GetRed()) * kLColorByteToFloat; }
    float GetGreenf() const { return float(GetGreen()) * kLColorByteToFloat; }
    float GetBluef() const { return float(GetBlue()) * kLColorByteToFloat; }

    LRGBColor GetNativeColor() const { return nativeColor; }

    // Any of the three 16-bit channels, low bytes included.
    bool operator!=(const LGuiColorRef& other) const {
        return nativeColor.red != other.nativeColor.red || nativeColor.green != other.nativeColor.green ||
               nativeColor.blue != other.nativeColor.blue;
    }
    bool operator==(const LGuiColorRef& other) const { return !(*this != other); }

protected:
    LRGBColor nativeColor;
};

class LGuiColor : public LGuiColorRef {
public:
    LGuiColor() = default;
    LGuiColor(unsigned char r, unsigned char g, unsigned char b);
    LGuiColor(const LGuiColor&) = default;
    LGuiColor(const LGuiColorRef& other) : LGuiColorRef(other) {}
    explicit LGuiColor(LRGBColor color) { nativeColor = color; }
    LGuiColor& operator=(const LGuiColor&) = default;
    LGuiColor& operator=(const LGuiColorRef& other) {
        LGuiColorRef::operator=(other);
        return *this;
    }

    static LGuiColor GetSysActiveBorderColor();
    static LGuiColor GetSysInactiveBorderColor();
    static LGuiColor GetSysButtonTextColor();
    static LGuiColor GetSysControlBackgroundColor();
    static LGuiColor GetSysDisabledTextColor();
};

class LGuiColorAlpha : public LGuiColorRef {
public:
    // Opaque black.
    LGuiColorAlpha() = default;
    LGuiColorAlpha(const LGuiColorRef& color, unsigned char alphaValue) : LGuiColorRef(color), alpha(alphaValue) {}
    LGuiColorAlpha(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
    LGuiColorAlpha(const LGuiColorAlpha&) = default;
    LGuiColorAlpha& operator=(const LGuiColorAlpha&) = default;

    unsigned char GetAlpha() const { return alpha; }
    float GetAlphaf() const { return float(alpha) * kLColorByteToFloat; }

private:
    unsigned char alpha = 255;
};

// Hue in turns (only the fraction counts), saturation and lightness 0 ... 1.
struct LColourHLS {
    double hue = 0;
    double saturation = 0;
    double lightness = 0;
};

struct LColourRGB {
    LColourRGB& operator=(const LColourHLS& colour);

    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};
