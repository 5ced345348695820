/*
 * Checks the colour types. LGuiColor keeps each 8-bit channel in the high byte of a 16-bit
 * LRGBColor channel, and platform colours convert into it by truncation. System colours come back
 * with fixed values, and LGuiColorAlpha carries its own alpha. LColourRGB converts from hue,
 * saturation and lightness.
 */
#include "mac/paint/gui_color.h"

#include <gtest/gtest.h>

namespace {

TEST(GuiColor, BytesLiveInTheHighByteOfEachChannel) {
    const LGuiColor c(10, 20, 30);
    EXPECT_EQ(c.GetRed(), 10);
    EXPECT_EQ(c.GetGreen(), 20);
    EXPECT_EQ(c.GetBlue(), 30);
    const LRGBColor native = c.GetNativeColor();
    // Each byte is multiplied by 256, so 10 becomes 2560. The float accessors scale by 1/255.
    EXPECT_EQ(native.red, 2560);
    EXPECT_EQ(native.green, 5120);
    EXPECT_EQ(native.blue, 7680);
    EXPECT_FLOAT_EQ(c.GetRedf(), 10 * 0.003921569f);

    LGuiColor lowByte(LRGBColor(2561, 5120, 7680));
    // Only the low byte of red differs (2561 against 2560), yet != reports a difference.
    EXPECT_TRUE(lowByte != c);
    EXPECT_FALSE(LGuiColor(c) != c);
}

TEST(GuiColor, PlatformColoursConvertByTruncation) {
    const NSColor nearlyRed = NSColor::DeviceRGB(0.999, 0.5, 0, 1);
    // 0.999 × 255 is 254.745 and 0.5 × 255 is 127.5. Both are truncated, to 254 and 127, before
    // being shifted into the high byte.
    EXPECT_EQ(LRGBColor(&nearlyRed).red, 254 * 256);
    EXPECT_EQ(LRGBColor(&nearlyRed).green, 127 * 256);
    const NSColor pattern = NSColor::Pattern();
    // A pattern colour and a null pointer both give 0 channels.
    EXPECT_EQ(LRGBColor(&pattern).red, 0);
    EXPECT_EQ(LRGBColor(nullptr).blue, 0);
    for (int byte : {0, 1, 127, 128, 254, 255}) {
        // Every byte value survives a round trip through a Cocoa colour unchanged, and the Cocoa
        // colour takes the alpha it is given.
        const NSColor exact = LGuiColor(byte, 0, 0).GetNativeColor().GetCocoaColor(0.5f);
        EXPECT_EQ(LRGBColor(&exact).red, byte * 256) << byte;
        EXPECT_FLOAT_EQ(float(exact.Alpha()), 0.5f);
    }
}

TEST(GuiColor, SystemColoursComeFromThePlatform) {
    // The expected values are those the test platform reports for these system colours.
    EXPECT_FALSE(LGuiColor::GetSysDisabledTextColor() != LGuiColor(128, 128, 128));
    EXPECT_EQ(LGuiColor::GetSysInactiveBorderColor().GetRed(), 170);
    EXPECT_EQ(LGuiColor::GetSysButtonTextColor().GetGreen(), 255);
    EXPECT_EQ(LGuiColor::GetSysControlBackgroundColor().GetBlue(), 30);
    EXPECT_EQ(LGuiColor::GetSysActiveBorderColor().GetRed(), 102);
}

TEST(GuiColor, AlphaColoursKeepTheirAlpha) {
    const LGuiColorAlpha c(1, 2, 3, 128);
    EXPECT_EQ(c.GetAlpha(), 128);
    EXPECT_FLOAT_EQ(c.GetAlphaf(), 128 * 0.003921569f);
    EXPECT_EQ(LGuiColorAlpha(LGuiColor(9, 9, 9), 7).GetAlpha(), 7);
    // With no arguments the colour is opaque.
    EXPECT_EQ(LGuiColorAlpha().GetAlpha(), 255);
}

TEST(ColourRGB, HueLightnessAndSaturationConvert) {
    struct Case {
        double hue, saturation, lightness;
        int r, g, b;
    };
    // Hue is a fraction of a full turn: 1/6 is yellow, 1/3 green and so on. 1.25 wraps to 0.25 and
    // -0.25 wraps to 0.75, and both give 128 in the half-lit channel. Saturation 0 gives grey at
    // 0.3 × 255 = 76.5, rounded to 77. Lightness 0.25 halves red to 128, lightness 1 gives white,
    // and saturation 3 behaves like 1.
    const Case cases[] = {
        {0, 1, 0.5, 255, 0, 0},         {1.0 / 6, 1, 0.5, 255, 255, 0}, {1.0 / 3, 1, 0.5, 0, 255, 0},
        {0.5, 1, 0.5, 0, 255, 255},     {2.0 / 3, 1, 0.5, 0, 0, 255},   {5.0 / 6, 1, 0.5, 255, 0, 255},
        {1.25, 1, 0.5, 128, 255, 0},    {-0.25, 1, 0.5, 128, 0, 255},   {0.3, 0, 0.3, 77, 77, 77},
        {0, 1, 0.25, 128, 0, 0},        {0, 1, 1, 255, 255, 255},       {0, 3, 0.5, 255, 0, 0},
    };
    for (const Case& c : cases) {
        LColourRGB rgb;
        rgb = LColourHLS{c.hue, c.saturation, c.lightness};
        EXPECT_EQ(rgb.red, c.r) << c.hue << " " << c.saturation << " " << c.lightness;
        EXPECT_EQ(rgb.green, c.g) << c.hue;
        EXPECT_EQ(rgb.blue, c.b) << c.hue;
    }
}

}  // namespace
