/*
 * Builds PlatformColor values either from RGB components or as a pattern with no RGB form. Each
 * SystemColor maps to a fixed RGB value of the dark appearance.
 */
#include "platform/paint/color.h"

namespace zephon::paint {

PlatformColor PlatformColor::DeviceRGB(double red, double green, double blue, double alpha) {
    PlatformColor color;
    color.red_ = red;
    color.green_ = green;
    color.blue_ = blue;
    color.alpha_ = alpha;
    return color;
}

PlatformColor PlatformColor::Pattern() {
    PlatformColor color;
    // The components keep their defaults, black with alpha 1, but InDeviceRGB returns nothing for
    // this colour.
    color.rgb_ = false;
    return color;
}

std::optional<PlatformColor> PlatformColor::InDeviceRGB() const {
    if (!rgb_) return std::nullopt;
    return *this;
}

PlatformColor GetSystemColor(SystemColor which) {
    // Bytes of the dark appearance; light grey is two thirds white in either.
    switch (which) {
        case SystemColor::WindowFrame:
            return PlatformColor::DeviceRGB(0.4, 0.4, 0.4, 1);
        case SystemColor::LightGray:
            return PlatformColor::DeviceRGB(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 1);
        case SystemColor::ControlText:
            return PlatformColor::DeviceRGB(1, 1, 1, 0.85);
        case SystemColor::ControlBackground:
            // 30 / 255 is about 0.118, a near-black grey.
            return PlatformColor::DeviceRGB(30 / 255.0, 30 / 255.0, 30 / 255.0, 1);
    }
    // Reached only for a SystemColor value outside the enumerators, and gives opaque black.
    return PlatformColor::DeviceRGB(0, 0, 0, 1);
}

}  // namespace zephon::paint
