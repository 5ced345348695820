// The colour roles: each role's colour in this system (dark theme and
// midnight palette on), the rule with the dark theme off, and the light
// popup menu variant.

#include "library/view/color_theme.h"

#include <gtest/gtest.h>

#include "library/system/settings/variant_app_hook.h"

static std::ostream& operator<<(std::ostream& out, const LViewColorThemeRgb& c) {
    return out << int(c.red) << ", " << int(c.green) << ", " << int(c.blue);
}

namespace {

using Rgb = LViewColorThemeRgb;

struct RoleCase {
    const char* name;
    Rgb (*role)();
    Rgb expected;
};

const RoleCase kRolesInThisSystem[] = {
    {"Background", LViewColorThemeBackground, {55, 56, 64}},
    {"BackgroundSecondary", LViewColorThemeBackgroundSecondary, {48, 49, 55}},
    {"Control", LViewColorThemeControl, {34, 34, 40}},
    {"ControlDisabled", LViewColorThemeControlDisabled, {64, 64, 64}},
    {"ControlBorder", LViewColorThemeControlBorder, {34, 34, 40}},
    {"ControlBorderDisabled", LViewColorThemeControlBorderDisabled, {48, 48, 48}},
    {"ControlMain", LViewColorThemeControlMain, {235, 235, 235}},
    {"ControlMainDisabled", LViewColorThemeControlMainDisabled, {135, 135, 135}},
    {"Button", LViewColorThemeButton, {65, 67, 76}},
    {"ButtonHover", LViewColorThemeButtonHover, {77, 80, 90}},
    {"ButtonClicked", LViewColorThemeButtonClicked, {48, 49, 55}},
    {"ButtonDisabled", LViewColorThemeButtonDisabled, {48, 49, 55}},
    {"ButtonPrimary", LViewColorThemeButtonPrimary, {76, 118, 200}},
    {"ButtonPrimaryHover", LViewColorThemeButtonPrimaryHover, {99, 142, 229}},
    {"ButtonPrimaryClicked", LViewColorThemeButtonPrimaryClicked, {64, 106, 189}},
    {"ButtonPrimaryBorder", LViewColorThemeButtonPrimaryBorder, {34, 34, 40}},
    {"CheckboxHover", LViewColorThemeCheckboxHover, {48, 49, 55}},
    {"CheckboxCheck", LViewColorThemeCheckboxCheck, {255, 255, 255}},
    {"CheckboxCheckDisabled", LViewColorThemeCheckboxCheckDisabled, {125, 125, 125}},
    {"GroupboxBorder", LViewColorThemeGroupboxBorder, {77, 80, 90}},
    {"Text", LViewColorThemeText, {255, 255, 255}},
    {"TextSecondary", LViewColorThemeTextSecondary, {205, 205, 205}},
    {"TextDisabled", LViewColorThemeTextDisabled, {160, 160, 160}},
    {"Toolbar", LViewColorThemeToolbar, {55, 56, 64}},
    {"ToolbarBorder", LViewColorThemeToolbarBorder, {34, 34, 40}},
    {"ToolbarButtonHover", LViewColorThemeToolbarButtonHover, {77, 80, 90}},
    {"ToolbarButtonHoverBorder", LViewColorThemeToolbarButtonHoverBorder, {120, 122, 128}},
    {"ToolbarButtonDown", LViewColorThemeToolbarButtonDown, {48, 49, 55}},
    {"ToolbarButtonDownBorder", LViewColorThemeToolbarButtonDownBorder, {34, 34, 40}},
    {"ToolbarTab", LViewColorThemeToolbarTab, {33, 34, 36}},
    {"ToolbarTabBorder", LViewColorThemeToolbarTabBorder, {77, 80, 90}},
    {"ToolbarTabHover", LViewColorThemeToolbarTabHover, {65, 67, 76}},
    {"ToolbarTabSelected", LViewColorThemeToolbarTabSelected, {55, 56, 64}},
    {"ListText", LViewColorThemeListText, {255, 255, 255}},
    {"ListTextHighlight", LViewColorThemeListTextHighlight, {255, 255, 255}},
    {"PDLHighlight", LViewColorThemePDLHighlight, {48, 49, 55}},
    {"PDLSeparator", LViewColorThemePDLSeparator, {77, 80, 90}},
    {"RadioButtonHover", LViewColorThemeRadioButtonHover, {48, 49, 55}},
    {"RadioButtonCheck", LViewColorThemeRadioButtonCheck, {255, 255, 255}},
    {"RadioButtonCheckDisabled", LViewColorThemeRadioButtonCheckDisabled, {125, 125, 125}},
    {"Scrollbar", LViewColorThemeScrollbar, {55, 56, 64}},
    {"ScrollbarButtonHover", LViewColorThemeScrollbarButtonHover, {55, 56, 64}},
    {"ScrollbarButtonClicked", LViewColorThemeScrollbarButtonClicked, {55, 56, 64}},
    {"ScrollbarThumb", LViewColorThemeScrollbarThumb, {94, 96, 108}},
    {"ScrollbarThumbHover", LViewColorThemeScrollbarThumbHover, {135, 137, 142}},
    {"ScrollbarThumbClicked", LViewColorThemeScrollbarThumbClicked, {135, 137, 142}},
    {"ScrollbarArrow", LViewColorThemeScrollbarArrow, {192, 194, 200}},
    {"ScrollbarArrowClicked", LViewColorThemeScrollbarArrowClicked, {192, 194, 200}},
    {"ScrollbarArrowDisabled", LViewColorThemeScrollbarArrowDisabled, {135, 137, 142}},
    {"SliderTrack", LViewColorThemeSliderTrack, {30, 30, 32}},
    {"SliderTrackFull", LViewColorThemeSliderTrackFull, {99, 142, 229}},
    {"Statusbar", LViewColorThemeStatusbar, {33, 34, 36}},
    {"DBDisplayTop", LViewColorThemeDBDisplayTop, {48, 49, 55}},
    {"DBDisplayBottom", LViewColorThemeDBDisplayBottom, {48, 49, 55}},
    {"DBDisplayBorder", LViewColorThemeDBDisplayBorder, {48, 49, 55}},
    {"DBDisplayMeterTop", LViewColorThemeDBDisplayMeterTop, {30, 30, 32}},
    {"DBDisplayMeterBottom", LViewColorThemeDBDisplayMeterBottom, {34, 34, 40}},
    {"DBDisplayMeterBorder", LViewColorThemeDBDisplayMeterBorder, {77, 80, 90}},
    {"SpectrumTop", LViewColorThemeSpectrumTop, {30, 30, 32}},
    {"SpectrumBottom", LViewColorThemeSpectrumBottom, {34, 34, 40}},
    {"SpectrumBorder", LViewColorThemeSpectrumBorder, {77, 80, 90}},
};

bool darkOff() { return false; }

// Restores the default dark answer however the test ends.
struct DarkThemeOff {
    DarkThemeOff() { LViewColorThemeDarkQueryInstall(darkOff); }
    ~DarkThemeOff() { LViewColorThemeDarkQueryInstall(nullptr); }
};

int variantQueries = 0;
bool lightPopupOn(const char* code) {
    ++variantQueries;
    return std::string(code) == "DEQe";
}

}  // namespace

TEST(ColorTheme, EveryRoleHasItsColourInThisSystem) {
    EXPECT_TRUE(LViewColorThemeIsDarkThemeEnabled());
    EXPECT_TRUE(LViewColorThemeIsMidnightEnabled());
    for (const RoleCase& c : kRolesInThisSystem) EXPECT_EQ(c.role(), c.expected) << c.name;
}

TEST(ColorTheme, WithTheDarkThemeOffMidnightStillWinsAndOtherRolesTurnLight) {
    DarkThemeOff off;
    const RoleCase cases[] = {
        {"Background (midnight)", LViewColorThemeBackground, {55, 56, 64}},
        {"Text (light; no midnight)", LViewColorThemeText, {0, 0, 0}},
        {"ControlDisabled (light)", LViewColorThemeControlDisabled, {200, 200, 200}},
        {"ButtonPrimaryBorder (the primary blue)", LViewColorThemeButtonPrimaryBorder, {76, 118, 200}},
        {"ListTextHighlight (white)", LViewColorThemeListTextHighlight, {255, 255, 255}},
        {"ListText (as Text)", LViewColorThemeListText, {0, 0, 0}},
        {"ButtonPrimary (midnight, no dark)", LViewColorThemeButtonPrimary, {76, 118, 200}},
    };
    for (const RoleCase& c : cases) EXPECT_EQ(c.role(), c.expected) << c.name;
}

TEST(ColorTheme, ARoleConvertsToAColourTypeThatReadsItsBytes) {
    struct Colour {
        Colour(unsigned char r, unsigned char g, unsigned char b) : r(r), g(g), b(b) {}
        unsigned char GetRed() const { return r; }
        unsigned char r, g, b;
    };
    const Colour c = LViewColorThemeScrollbarThumb();
    EXPECT_EQ(c.r, 94);
    EXPECT_EQ(c.g, 96);
    EXPECT_EQ(c.b, 108);
}

// CTest runs each suite in a process of its own, so the first popup role
// below is the process's first question.
TEST(ColorThemeLightPopupVariant, IsAskedOnceAndKeepsThePopupRolesLight) {
    LSVariantAppInstall(lightPopupOn);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(LViewColorThemePopupMenuItem(), (Rgb{249, 249, 249}));
        EXPECT_EQ(LViewColorThemePopupMenuItemHover(), (Rgb{232, 232, 232}));
        EXPECT_EQ(LViewColorThemePopupMenuBorder(), (Rgb{200, 200, 200}));
        EXPECT_EQ(LViewColorThemePopupMenuItemText(), (Rgb{0, 0, 0}));
    }
    EXPECT_EQ(variantQueries, 1);
    // Every other role stays dark.
    EXPECT_EQ(LViewColorThemeBackground(), (Rgb{55, 56, 64}));
    EXPECT_EQ(LViewColorThemeText(), (Rgb{255, 255, 255}));
    LSVariantAppInstall(nullptr);
}

TEST(ColorThemePopupDefault, WithoutAnInstalledVariantThePopupRolesFollowTheRule) {
    if (LViewColorThemePopupMenuLightTheme()) GTEST_SKIP() << "the variant was asked earlier in this process";
    EXPECT_EQ(LViewColorThemePopupMenuItem(), (Rgb{65, 67, 76}));
    EXPECT_EQ(LViewColorThemePopupMenuItemHover(), (Rgb{77, 80, 90}));
    EXPECT_EQ(LViewColorThemePopupMenuBorder(), (Rgb{94, 96, 108}));
    EXPECT_EQ(LViewColorThemePopupMenuItemText(), (Rgb{255, 255, 255}));
}

TEST(VariantAppHook, AnswersOffUntilAnAnswerIsInstalled) {
    EXPECT_FALSE(LSVariantAppAsk("Rztb"));
    LSVariantAppInstall([](const char* code) { return std::string(code) == "Rztb"; });
    EXPECT_TRUE(LSVariantAppAsk("Rztb"));
    EXPECT_FALSE(LSVariantAppAsk("UFFd"));
    EXPECT_FALSE(LSVariantAppAsk(nullptr));
    LSVariantAppInstall(nullptr);
    EXPECT_FALSE(LSVariantAppAsk("Rztb"));
}
