#pragma once
// The colour roles of the custom-drawn views: one function per role, each
// building its colour again on every call from the role's light value and,
// where it has them, its dark and midnight values. The dark value replaces
// the light one while the dark theme is on; the midnight value replaces
// either while the midnight palette is on, whatever the dark theme says.
//
// A role's colour converts to the host's colour type (LGuiColor), so views
// written over any host take it as their own.

#include <concepts>

struct LViewColorThemeRgb {
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;

    // Only to colour types that read back their bytes, so a raw channel
    // record (16-bit channels) never takes the bytes by mistake.
    template <class C>
        requires std::constructible_from<C, unsigned char, unsigned char, unsigned char> &&
                 requires(const C& c) { c.GetRed(); }
    operator C() const {
        return C(red, green, blue);
    }

    bool operator==(const LViewColorThemeRgb&) const = default;
};

// The dark theme's switch as the application holds it (on unless the host
// installs another answer); null restores the default.
using LViewColorThemeDarkQuery = bool (*)();
void LViewColorThemeDarkQueryInstall(LViewColorThemeDarkQuery query);
bool LViewColorThemeIsDarkThemeEnabled();

// The midnight palette: always on.
bool LViewColorThemeIsMidnightEnabled();
// The light popup menu variant ("DEQe"), asked once per process.
bool LViewColorThemePopupMenuLightTheme();

LViewColorThemeRgb LViewColorThemeBackground();
LViewColorThemeRgb LViewColorThemeBackgroundSecondary();
LViewColorThemeRgb LViewColorThemeControl();
LViewColorThemeRgb LViewColorThemeControlDisabled();
LViewColorThemeRgb LViewColorThemeControlBorder();
LViewColorThemeRgb LViewColorThemeControlBorderDisabled();
LViewColorThemeRgb LViewColorThemeControlMain();
LViewColorThemeRgb LViewColorThemeControlMainDisabled();
LViewColorThemeRgb LViewColorThemeButton();
LViewColorThemeRgb LViewColorThemeButtonHover();
LViewColorThemeRgb LViewColorThemeButtonClicked();
LViewColorThemeRgb LViewColorThemeButtonDisabled();
LViewColorThemeRgb LViewColorThemeButtonPrimary();
LViewColorThemeRgb LViewColorThemeButtonPrimaryHover();
LViewColorThemeRgb LViewColorThemeButtonPrimaryClicked();
LViewColorThemeRgb LViewColorThemeButtonPrimaryBorder();
LViewColorThemeRgb LViewColorThemeCheckboxHover();
LViewColorThemeRgb LViewColorThemeCheckboxCheck();
LViewColorThemeRgb LViewColorThemeCheckboxCheckDisabled();
LViewColorThemeRgb LViewColorThemeGroupboxBorder();
LViewColorThemeRgb LViewColorThemeText();
LViewColorThemeRgb LViewColorThemeTextSecondary();
LViewColorThemeRgb LViewColorThemeTextDisabled();
LViewColorThemeRgb LViewColorThemeToolbar();
LViewColorThemeRgb LViewColorThemeToolbarBorder();
LViewColorThemeRgb LViewColorThemeToolbarButtonHover();
LViewColorThemeRgb LViewColorThemeToolbarButtonHoverBorder();
LViewColorThemeRgb LViewColorThemeToolbarButtonDown();
LViewColorThemeRgb LViewColorThemeToolbarButtonDownBorder();
LViewColorThemeRgb LViewColorThemeToolbarTab();
LViewColorThemeRgb LViewColorThemeToolbarTabBorder();
LViewColorThemeRgb LViewColorThemeToolbarTabHover();
LViewColorThemeRgb LViewColorThemeToolbarTabSelected();
LViewColorThemeRgb LViewColorThemeListText();
LViewColorThemeRgb LViewColorThemeListTextHighlight();
LViewColorThemeRgb LViewColorThemePopupMenuItem();
LViewColorThemeRgb LViewColorThemePopupMenuItemHover();
LViewColorThemeRgb LViewColorThemePopupMenuItemText();
LViewColorThemeRgb LViewColorThemePopupMenuBorder();
LViewColorThemeRgb LViewColorThemePDLHighlight();
LViewColorThemeRgb LViewColorThemePDLSeparator();
LViewColorThemeRgb LViewColorThemeRadioButtonHover();
LViewColorThemeRgb LViewColorThemeRadioButtonCheck();
LViewColorThemeRgb LViewColorThemeRadioButtonCheckDisabled();
LViewColorThemeRgb LViewColorThemeScrollbar();
LViewColorThemeRgb LViewColorThemeScrollbarButtonHover();
LViewColorThemeRgb LViewColorThemeScrollbarButtonClicked();
LViewColorThemeRgb LViewColorThemeScrollbarThumb();
LViewColorThemeRgb LViewColorThemeScrollbarThumbHover();
LViewColorThemeRgb LViewColorThemeScrollbarThumbClicked();
LViewColorThemeRgb LViewColorThemeScrollbarArrow();
LViewColorThemeRgb LViewColorThemeScrollbarArrowClicked();
LViewColorThemeRgb LViewColorThemeScrollbarArrowDisabled();
LViewColorThemeRgb LViewColorThemeSliderTrack();
LViewColorThemeRgb LViewColorThemeSliderTrackFull();
LViewColorThemeRgb LViewColorThemeStatusbar();
LViewColorThemeRgb LViewColorThemeDBDisplayTop();
LViewColorThemeRgb LViewColorThemeDBDisplayBottom();
LViewColorThemeRgb LViewColorThemeDBDisplayBorder();
LViewColorThemeRgb LViewColorThemeDBDisplayMeterTop();
LViewColorThemeRgb LViewColorThemeDBDisplayMeterBottom();
LViewColorThemeRgb LViewColorThemeDBDisplayMeterBorder();
LViewColorThemeRgb LViewColorThemeSpectrumTop();
LViewColorThemeRgb LViewColorThemeSpectrumBottom();
LViewColorThemeRgb LViewColorThemeSpectrumBorder();
