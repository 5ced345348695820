/*
 * Answers each colour role of the custom-drawn views by passing a light value and optional dark
 * and midnight values to Choose, which lets each enabled layer override the one before it. The
 * dark switch comes from a query function that the host installs in an atomic, while
 * IsMidnightEnabled always answers true. Popup menu roles go through ChoosePopup, which first
 * checks a variant flag read once per process. Several roles are built from other roles, so they
 * pick up those roles' layering.
 */
#include "library/view/color_theme.h"

#include <atomic>
#include <optional>

#include "library/system/settings/variant_app_hook.h"

namespace {

using Rgb = LViewColorThemeRgb;
using Maybe = std::optional<Rgb>;
// Passed for a layer a role does not have, so Choose leaves the earlier value in place.
constexpr std::nullopt_t kNone = std::nullopt;

// Atomic so that an install and a concurrent theme query never race; null means the default
// answer, which is dark on.
std::atomic<LViewColorThemeDarkQuery> darkQuery{nullptr};

// The rule every role follows: light, replaced by dark while the dark theme
// is on, replaced by midnight while the midnight palette is on.
Rgb Choose(Rgb light, Maybe dark, Maybe midnight) {
    Rgb colour = light;
    if (dark && LViewColorThemeIsDarkThemeEnabled()) colour = *dark;
    // Midnight is applied after dark so that it wins. Example: Background with both on gives
    // {55,56,64}.
    if (midnight && LViewColorThemeIsMidnightEnabled()) colour = *midnight;
    return colour;
}

// The popup menu roles keep their light value in the light popup variant.
Rgb ChoosePopup(Rgb light, Maybe dark, Maybe midnight) {
    // In the light popup variant, the light value is returned even when the dark and midnight
    // layers are on.
    return LViewColorThemePopupMenuLightTheme() ? light : Choose(light, dark, midnight);
}

}  // namespace

void LViewColorThemeDarkQueryInstall(LViewColorThemeDarkQuery query) { darkQuery.store(query); }

bool LViewColorThemeIsDarkThemeEnabled() {
    const LViewColorThemeDarkQuery query = darkQuery.load();
    return query == nullptr || query();
}

// Because this is always true, any role with a midnight value shows it, and the dark switch
// matters only for roles whose midnight value is kNone.
bool LViewColorThemeIsMidnightEnabled() { return true; }

bool LViewColorThemePopupMenuLightTheme() {
    // A function-local static, so the variant key is asked on the first call only and the answer
    // is reused for the process's lifetime.
    static const bool light = LSVariantAppAsk("DEQe");
    return light;
}

Rgb LViewColorThemeBackground() { return Choose({255, 255, 255}, Rgb{75, 75, 75}, Rgb{55, 56, 64}); }
Rgb LViewColorThemeBackgroundSecondary() { return Choose({200, 200, 200}, Rgb{64, 64, 64}, Rgb{48, 49, 55}); }
Rgb LViewColorThemeControl() { return Choose({255, 255, 255}, Rgb{48, 48, 48}, Rgb{34, 34, 40}); }
// No midnight value, so the result is {64,64,64} with dark on and {200,200,200} with dark off.
Rgb LViewColorThemeControlDisabled() { return Choose({200, 200, 200}, Rgb{64, 64, 64}, kNone); }
Rgb LViewColorThemeControlBorder() { return Choose({173, 173, 173}, Rgb{32, 32, 32}, Rgb{34, 34, 40}); }
Rgb LViewColorThemeControlBorderDisabled() { return Choose({212, 208, 200}, Rgb{48, 48, 48}, kNone); }
Rgb LViewColorThemeControlMain() { return Choose({16, 16, 16}, Rgb{235, 235, 235}, kNone); }
Rgb LViewColorThemeControlMainDisabled() { return Choose({128, 128, 128}, Rgb{135, 135, 135}, kNone); }
Rgb LViewColorThemeButton() { return Choose({255, 255, 255}, Rgb{100, 100, 100}, Rgb{65, 67, 76}); }
Rgb LViewColorThemeButtonHover() { return Choose({225, 239, 251}, Rgb{125, 125, 125}, Rgb{77, 80, 90}); }
Rgb LViewColorThemeButtonClicked() { return Choose({201, 229, 252}, Rgb{64, 64, 64}, Rgb{48, 49, 55}); }
Rgb LViewColorThemeButtonDisabled() { return Choose({225, 225, 225}, Rgb{64, 64, 64}, Rgb{48, 49, 55}); }
// No dark value, and midnight is on, so the result is {76,118,200} whatever the dark switch says.
Rgb LViewColorThemeButtonPrimary() { return Choose({67, 112, 203}, kNone, Rgb{76, 118, 200}); }
Rgb LViewColorThemeButtonPrimaryHover() { return Choose({86, 138, 238}, kNone, Rgb{99, 142, 229}); }
Rgb LViewColorThemeButtonPrimaryClicked() { return Choose({52, 99, 194}, kNone, Rgb{64, 106, 189}); }
// Both arguments are already themed roles. With midnight on, the result is ControlBorder's
// {34,34,40} when dark is on and ButtonPrimary's {76,118,200} when it is off.
Rgb LViewColorThemeButtonPrimaryBorder() {
    return Choose(LViewColorThemeButtonPrimary(), LViewColorThemeControlBorder(), kNone);
}
Rgb LViewColorThemeCheckboxHover() { return Choose({240, 245, 255}, Rgb{64, 64, 64}, Rgb{48, 49, 55}); }
Rgb LViewColorThemeCheckboxCheck() { return Choose({16, 16, 16}, Rgb{255, 255, 255}, kNone); }
Rgb LViewColorThemeCheckboxCheckDisabled() { return Choose({160, 160, 160}, Rgb{125, 125, 125}, kNone); }
Rgb LViewColorThemeGroupboxBorder() { return Choose({128, 128, 128}, Rgb{100, 100, 100}, Rgb{77, 80, 90}); }
Rgb LViewColorThemeText() { return Choose({0, 0, 0}, Rgb{255, 255, 255}, kNone); }
Rgb LViewColorThemeTextSecondary() { return Choose({130, 130, 130}, Rgb{205, 205, 205}, kNone); }
Rgb LViewColorThemeTextDisabled() { return Choose({128, 128, 128}, Rgb{160, 160, 160}, kNone); }
Rgb LViewColorThemeToolbar() { return Choose({255, 255, 255}, Rgb{75, 75, 75}, Rgb{55, 56, 64}); }
Rgb LViewColorThemeToolbarBorder() { return Choose({128, 128, 128}, Rgb{0, 0, 0}, Rgb{34, 34, 40}); }
Rgb LViewColorThemeToolbarButtonHover() { return Choose({225, 239, 251}, Rgb{92, 92, 92}, Rgb{77, 80, 90}); }
Rgb LViewColorThemeToolbarButtonHoverBorder() {
    return Choose({201, 229, 252}, Rgb{160, 160, 160}, Rgb{120, 122, 128});
}
Rgb LViewColorThemeToolbarButtonDown() { return Choose({201, 229, 252}, Rgb{64, 64, 64}, Rgb{48, 49, 55}); }
Rgb LViewColorThemeToolbarButtonDownBorder() { return Choose({151, 207, 253}, Rgb{32, 32, 32}, Rgb{34, 34, 40}); }
Rgb LViewColorThemeToolbarTab() { return Choose({240, 240, 240}, Rgb{32, 32, 32}, Rgb{33, 34, 36}); }
Rgb LViewColorThemeToolbarTabBorder() { return Choose({180, 180, 180}, Rgb{160, 160, 160}, Rgb{77, 80, 90}); }
Rgb LViewColorThemeToolbarTabHover() { return Choose({150, 200, 255}, Rgb{25, 121, 202}, Rgb{65, 67, 76}); }
// Follows Toolbar, so the two can only change together.
Rgb LViewColorThemeToolbarTabSelected() { return LViewColorThemeToolbar(); }
Rgb LViewColorThemeListText() { return LViewColorThemeText(); }
Rgb LViewColorThemeListTextHighlight() { return Choose({255, 255, 255}, LViewColorThemeText(), kNone); }
Rgb LViewColorThemePopupMenuItem() { return ChoosePopup({249, 249, 249}, Rgb{48, 48, 48}, Rgb{65, 67, 76}); }
Rgb LViewColorThemePopupMenuItemHover() { return ChoosePopup({232, 232, 232}, Rgb{75, 75, 75}, Rgb{77, 80, 90}); }
Rgb LViewColorThemePopupMenuItemText() {
    // Black in the light popup variant; otherwise it follows the normal text role, which is
    // {255,255,255} with dark on.
    return LViewColorThemePopupMenuLightTheme() ? Rgb{0, 0, 0} : LViewColorThemeText();
}
Rgb LViewColorThemePopupMenuBorder() { return ChoosePopup({200, 200, 200}, Rgb{75, 75, 75}, Rgb{94, 96, 108}); }
Rgb LViewColorThemePDLHighlight() { return Choose({200, 200, 200}, Rgb{100, 100, 100}, Rgb{48, 49, 55}); }
Rgb LViewColorThemePDLSeparator() { return Choose({200, 200, 200}, Rgb{75, 75, 75}, Rgb{77, 80, 90}); }
Rgb LViewColorThemeRadioButtonHover() { return Choose({240, 245, 255}, Rgb{64, 64, 64}, Rgb{48, 49, 55}); }
Rgb LViewColorThemeRadioButtonCheck() { return Choose({16, 16, 16}, Rgb{255, 255, 255}, kNone); }
Rgb LViewColorThemeRadioButtonCheckDisabled() { return Choose({160, 160, 160}, Rgb{125, 125, 125}, kNone); }
Rgb LViewColorThemeScrollbar() { return Choose({225, 225, 225}, Rgb{64, 64, 64}, Rgb{55, 56, 64}); }
Rgb LViewColorThemeScrollbarButtonHover() { return Choose({150, 150, 150}, Rgb{92, 92, 92}, Rgb{55, 56, 64}); }
Rgb LViewColorThemeScrollbarButtonClicked() { return Choose({120, 120, 120}, Rgb{75, 75, 75}, Rgb{55, 56, 64}); }
Rgb LViewColorThemeScrollbarThumb() { return Choose({170, 170, 170}, Rgb{100, 100, 100}, Rgb{94, 96, 108}); }
Rgb LViewColorThemeScrollbarThumbHover() { return Choose({150, 150, 150}, Rgb{125, 125, 125}, Rgb{135, 137, 142}); }
Rgb LViewColorThemeScrollbarThumbClicked() {
    return Choose({120, 120, 120}, Rgb{100, 100, 100}, Rgb{135, 137, 142});
}
Rgb LViewColorThemeScrollbarArrow() { return Choose({80, 80, 80}, Rgb{200, 200, 200}, Rgb{192, 194, 200}); }
Rgb LViewColorThemeScrollbarArrowClicked() { return Choose({48, 48, 48}, Rgb{235, 235, 235}, Rgb{192, 194, 200}); }
Rgb LViewColorThemeScrollbarArrowDisabled() { return Choose({164, 164, 164}, Rgb{92, 92, 92}, Rgb{135, 137, 142}); }
Rgb LViewColorThemeSliderTrack() { return Choose({200, 200, 200}, Rgb{48, 48, 48}, Rgb{30, 30, 32}); }
Rgb LViewColorThemeSliderTrackFull() { return Choose({200, 200, 200}, Rgb{114, 162, 255}, Rgb{99, 142, 229}); }
Rgb LViewColorThemeStatusbar() { return Choose({255, 255, 255}, Rgb{48, 48, 48}, Rgb{33, 34, 36}); }
Rgb LViewColorThemeDBDisplayTop() { return Choose({255, 255, 255}, Rgb{125, 125, 125}, Rgb{48, 49, 55}); }
Rgb LViewColorThemeDBDisplayBottom() { return Choose({210, 210, 210}, Rgb{102, 101, 113}, Rgb{48, 49, 55}); }
// No dark value; with midnight on it is {48,49,55}.
Rgb LViewColorThemeDBDisplayBorder() { return Choose({150, 150, 150}, kNone, Rgb{48, 49, 55}); }
Rgb LViewColorThemeDBDisplayMeterTop() { return Choose({0, 0, 0}, Rgb{65, 65, 65}, Rgb{30, 30, 32}); }
Rgb LViewColorThemeDBDisplayMeterBottom() { return Choose({0, 0, 0}, Rgb{52, 52, 52}, Rgb{34, 34, 40}); }
Rgb LViewColorThemeDBDisplayMeterBorder() { return Choose({0, 0, 0}, Rgb{44, 44, 44}, Rgb{77, 80, 90}); }
// The spectrum roles skip the dark layer, so they go from their light values straight to midnight.
Rgb LViewColorThemeSpectrumTop() { return Choose({52, 52, 52}, kNone, Rgb{30, 30, 32}); }
Rgb LViewColorThemeSpectrumBottom() { return Choose({65, 65, 65}, kNone, Rgb{34, 34, 40}); }
Rgb LViewColorThemeSpectrumBorder() { return Choose({32, 32, 32}, kNone, Rgb{77, 80, 90}); }
