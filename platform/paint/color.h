#pragma once
// A colour of the window system (the platform's colour object): either a
// device RGB colour with alpha, or a colour without an RGB form (a pattern),
// and the fixed system colours of the application's dark appearance.

#include <optional>

namespace zephon::paint {

class PlatformColor {
public:
    // Components from 0 to 1.
    static PlatformColor DeviceRGB(double red, double green, double blue, double alpha);
    // A colour that has no device RGB form.
    static PlatformColor Pattern();

    // The colour in device RGB, or nothing when it has no such form.
    std::optional<PlatformColor> InDeviceRGB() const;

    double Red() const { return red_; }
    double Green() const { return green_; }
    double Blue() const { return blue_; }
    double Alpha() const { return alpha_; }

private:
    bool rgb_ = true;
    double red_ = 0;
    double green_ = 0;
    double blue_ = 0;
    double alpha_ = 1;
};

enum class SystemColor {
    WindowFrame,
    LightGray,
    ControlText,
    ControlBackground,
};

// The system colours as the dark appearance shows them.
PlatformColor GetSystemColor(SystemColor which);

}  // namespace zephon::paint
