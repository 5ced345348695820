/*
 * Converts platform colours to and from the 16-bit channel form, fetches system colours and turns
 * hue, lightness and saturation into 8-bit RGB. Platform components are taken in device RGB,
 * clamped and truncated to a byte held in each channel's high half. The reverse conversion reads
 * back only that high byte.
 */
#include "mac/paint/gui_color.h"

#include <algorithm>
#include <cmath>

namespace {

// Truncated toward zero; components outside 0 ... 1 (extended range) are held to it.
uint16_t ChannelFromComponent(double component) {
    // A component of 0.5 gives 127 (127.5 truncated), stored as 0x7F00; a component of 1.2 clamps
    // to 1 and gives 0xFF00.
    const int byte = std::clamp(int(std::clamp(component, 0.0, 1.0) * 255), 0, 255);
    return uint16_t(byte << 8);
}

LGuiColor FromSystem(zephon::paint::SystemColor which) {
    const NSColor color = zephon::paint::GetSystemColor(which);
    return LGuiColor(LRGBColor(&color));
}

// Values outside 0 ... 1 (from saturation or lightness outside it) are held to it.
uint8_t ByteFromValue(double value) { return uint8_t(int(std::clamp(value, 0.0, 1.0) * 255 + 0.5)); }

}  // namespace

LRGBColor::LRGBColor(const NSColor* color) {
    // Both early returns leave the channels at their zero defaults, which gives black.
    if (color == nullptr) return;
    const std::optional<NSColor> rgb = color->InDeviceRGB();
    if (!rgb) return;
    red = ChannelFromComponent(rgb->Red());
    green = ChannelFromComponent(rgb->Green());
    blue = ChannelFromComponent(rgb->Blue());
}

NSColor LRGBColor::GetCocoaColor(float alpha) const { return GetUIColor(alpha); }

NSColor LRGBColor::GetUIColor(float alpha) const {
    // Low bytes are dropped, so a channel of 0x7F80 becomes 127 x 1/255.
    return NSColor::DeviceRGB((red >> 8) * double(kLColorByteToFloat), (green >> 8) * double(kLColorByteToFloat),
                              (blue >> 8) * double(kLColorByteToFloat), alpha);
}

LGuiColor::LGuiColor(unsigned char r, unsigned char g, unsigned char b) {
    SetRed(r);
    SetGreen(g);
    SetBlue(b);
}

LGuiColor LGuiColor::GetSysActiveBorderColor() { return FromSystem(zephon::paint::SystemColor::WindowFrame); }

LGuiColor LGuiColor::GetSysInactiveBorderColor() { return FromSystem(zephon::paint::SystemColor::LightGray); }

LGuiColor LGuiColor::GetSysButtonTextColor() { return FromSystem(zephon::paint::SystemColor::ControlText); }

LGuiColor LGuiColor::GetSysControlBackgroundColor() {
    return FromSystem(zephon::paint::SystemColor::ControlBackground);
}

// A fixed mid grey, not taken from the system.
LGuiColor LGuiColor::GetSysDisabledTextColor() { return LGuiColor(128, 128, 128); }

LGuiColorAlpha::LGuiColorAlpha(unsigned char r, unsigned char g, unsigned char b, unsigned char a) : alpha(a) {
    SetRed(r);
    SetGreen(g);
    SetBlue(b);
}

LColourRGB& LColourRGB::operator=(const LColourHLS& c) {
    // Six times the hue fraction picks a sector. For hue 0.25, a is 1.5, so r is 0.5, g is 1 and b
    // is 0 before saturation and lightness are applied.
    const double a = 6 * (c.hue - std::floor(c.hue));
    double r = 0, g = 0, b = 0;
    if (a < 2) {
        r = std::min(2 - a, 1.0);
        g = std::min(a, 1.0);
    } else if (a < 4) {
        g = std::min(4 - a, 1.0);
        b = std::min(a - 2, 1.0);
    } else {
        r = std::min(a - 4, 1.0);
        b = std::min(6 - a, 1.0);
    }
    const double s = c.saturation;
    const double l = c.lightness;
    auto finish = [s, l](double w) {
        // Saturation blends the hue weight toward grey. Below lightness 0.5 the result scales
        // toward black, and from 0.5 up it moves toward white. With s 1, l 0.5 and w 0.5, v is 1,
        // the result is 0.5, and the byte is 128.
        const double v = 2 * s * w + 1 - s;
        return l < 0.5 ? v * l : (1 - l) * v + 2 * l - 1;
    };
    red = ByteFromValue(finish(r));
    green = ByteFromValue(finish(g));
    blue = ByteFromValue(finish(b));
    return *this;
}
