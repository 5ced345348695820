/*
 * Builds the about dialog in InitDialog: a tab control, then the about page's icon, name, version,
 * distributor and link stacked from top to bottom at a running y, and one read-only edit box
 * shared by the license and credits pages. TabViewUpdate runs at the end of InitDialog and again
 * on each tab notification through Command. It switches between LayoutAboutPage and
 * LayoutTextPage, which resize the dialog and move the tabs. ShowOrHideAboutPage shows or hides
 * the about controls according to bAboutPage, and EvActivate applies it again. Sizes are given in
 * character units and mapped to pixels.
 */
#include "mac/dialogs/about/about_box.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "library/online/license_terms_and_credits.h"
#include "mac/controls/inputs/edit_flags.h"
#include "mac/controls/statics/static_flags.h"
#include "mac/dialogs/about/distributor_texts.h"

namespace {

// These are in character units: the about page is 42.5 x 15, and the text pages use the larger
// text size.
constexpr float kAboutWidth = 42.5f;
constexpr float kAboutHeight = 15.0f;
constexpr float kTextWidth = 62.5f;
constexpr float kTextHeight = 35.3f;
// The tab strip's height, so that page content starts below the tabs.
constexpr float kTabHeaderHeight = 1.2f;
constexpr int kIconResource = 322;

const char* const kLicenseAgreement =
    "Zephon License Agreement\n\n"
    "This software is licensed, not sold. You may install and use it on the computers you own or control. "
    "You may not rent, lease or sell it, nor remove its notices.\n\n"
    "The software is provided \"as is\", without warranty of any kind, express or implied, including the "
    "warranties of merchantability and fitness for a particular purpose. In no event shall the authors or "
    "the distributor be liable for any claim, damages or other liability arising from the use of the "
    "software.\n";

}  // namespace

LAboutBox::LAboutBox() = default;
LAboutBox::~LAboutBox() = default;

// The window opens at the about page's size, and its controls are added later in InitDialog.
bool LAboutBox::Open(LNativeView* parent) { return OpenBlankNonResizable(parent, kAboutWidth, kAboutHeight); }

void LAboutBox::InitDialog() {
    DisableDarkTheme();
    const int w = MapCharacterUnitsToPixelsX(kAboutWidth);

    AddTabControl(kTabsId);
    const char* labels[] = {"About", "License Terms", "Credits", nullptr};
    TABInit(kTabsId, labels);
    HandleTABSelChange(kTabsId, kTabsId);

    const int iconSize = GetPixelsFromLogicalPoints(64);
    // y starts below the tab strip plus two spacers, and each control below moves it further down.
    int y = MapCharacterUnitsToPixelsY(kTabHeaderHeight) + 2 * GetSpacerHeightPixels();
    // The icon is centred: (w - iconSize) / 2.
    AddIcon(kIconId, kIconResource, (w - iconSize) / 2, y, iconSize, iconSize);
    y += iconSize + GetSpacerHeightPixels();

    LStaticFlags centred;
    centred.SetAlignCenter();
    const int nameHeight = MapCharacterUnitsToPixelsY(1.25f);
    AddStatic(kNameId, "Zephon", centred, 0, y, w, nameHeight);
    // The name uses a font 1.25 times the dialog's.
    nameFont.CreateFromDialog(GetWindowHandle(), 1.25f, nullptr, kLFontStyleOn, kLFontStyleFromControl,
                              kLFontStyleFromControl, kLFontStyleFromControl);
    SetControlFont(kNameId, nameFont);
    y += nameHeight + GetSpacerHeightPixels();

    const char* version = "Version 7.03";
    // The height of 10 is only provisional: once the small font is set, the text's real height is
    // measured and the control is moved to fit it.
    AddStatic(kVersionId, version, centred, 0, y, w, 10);
    // This font is 0.8 times the version control's own and is shared with the distributor line.
    smallFont.CreateFromControl(GetControlHandle(kVersionId), 0.8f, nullptr, kLFontStyleFromControl,
                                kLFontStyleFromControl, kLFontStyleFromControl, kLFontStyleFromControl);
    SetControlFont(kVersionId, smallFont);
    int height = MeasureTextHeight(kVersionId, version, w);
    MoveControlPixels(kVersionId, 0, y, w, height);
    y += height;

    char name[260];
    char distributor[300];
    // LCustomGetName fills name and returns it. The larger buffer leaves room for the prefix, and
    // snprintf cuts anything longer.
    std::snprintf(distributor, sizeof distributor, "Distributed by %s", LCustomGetName(name));
    AddStatic(kDistributorId, distributor, centred, 0, y, w, 10);
    SetControlFont(kDistributorId, smallFont);
    height = MeasureTextHeight(kDistributorId, distributor, w);
    MoveControlPixels(kDistributorId, 0, y, w, height);
    y += height + GetSpacerHeightPixels();

    const char* linkText = "Zephon Web Page";
    char url[260];
    LCustomGetURLWithProtocol(url);
    const int linkWidth = MeasureStaticTextWidthPixels(linkText);
    // The link is centred and then shifted 12 pixels right. For w = 300 and linkWidth = 101,
    // floor(99.5) + 12 gives 111.
    const int linkX = int(std::floor((w - linkWidth) / 2.0)) + 12;
    // The field keeps a small inset on each side; without room for it the
    // last word wraps out of sight.
    AddHyperLink(kLinkId, linkText, url, linkX, y - 3, linkWidth + GetPixelsFromLogicalPoints(6));
    HLInit(kLinkId, url);

    LEditFlags textFlags;
    textFlags.SetReadOnly();
    textFlags.SetVScroll();
    textFlags.SetBorder();
    // The edit box gets no frame here; LayoutTextPage places it.
    AddEdit(kTextId, textFlags);

    licenseTerms.Clear();
    // The terms start with the built-in agreement before LGetLicenseTermsAndCredits receives both
    // strings.
    licenseTerms.Append(kLicenseAgreement);
    credits.Clear();
    LGetLicenseTermsAndCredits(licenseTerms, credits);
    // Tabs whose text is empty go, the last first so the indices hold.
    if (credits.IsEmpty()) TABRemoveTab(kTabsId, 2);
    if (licenseTerms.IsEmpty()) TABRemoveTab(kTabsId, 1);
    // A lone remaining tab goes as well, leaving no tabs, which TabViewUpdate treats as the about
    // page.
    if (TABGetCount(kTabsId) == 1) TABRemoveTab(kTabsId, 0);
    SetEditText(kTextId, licenseTerms);

    SetCaption("About Zephon");
    // The page is laid out before centring, so the centring uses the final size.
    TabViewUpdate();
    CenterDialog();
}

void LAboutBox::TabViewUpdate() {
    // The indices are those of the full set: a removed "License Terms" tab
    // would otherwise make "Credits" index 1.
    const int selected = TABGetCurSel(kTabsId);
    // With every tab gone only the about page is left to show.
    if (selected == 0 || TABGetCount(kTabsId) == 0) {
        LayoutAboutPage();
    } else if (selected == 1 || selected == 2) {
        char label[260] = {};
        TABGetText(kTabsId, selected, label);
        // Index 2 is always the credits. At index 1 the label decides, so only a tab labelled
        // "Credits" there shows the credits. Any other selection changes nothing.
        const bool creditsTab = selected == 2 || std::string_view(label) == "Credits";
        SetEditText(kTextId, creditsTab ? credits : licenseTerms);
        LayoutTextPage();
    }
}

void LAboutBox::LayoutAboutPage() {
    ShowControl(kTextId, false);
    const int w = MapCharacterUnitsToPixelsX(kAboutWidth);
    const int h = MapCharacterUnitsToPixelsY(kAboutHeight);
    const int sw = GetSpacerWidthPixels(), sh = GetSpacerHeightPixels();
    // The tabs are inset one spacer on each side.
    MoveControlPixels(kTabsId, sw, sh, w - 2 * sw, h - 2 * sh);
    bAboutPage = true;
    ShowOrHideAboutPage();
    SizeDialogPixelsMac(w, h, true);
}

void LAboutBox::LayoutTextPage() {
    const int w = MapCharacterUnitsToPixelsX(kTextWidth);
    const int h = MapCharacterUnitsToPixelsY(kTextHeight);
    const int t = MapCharacterUnitsToPixelsY(kTabHeaderHeight);
    const int sw = GetSpacerWidthPixels(), sh = GetSpacerHeightPixels();
    // The dialog is resized first, so the moves below fit within the new size. The edit box sits
    // below the tab strip, two spacers in from the tabs' edge.
    SizeDialogPixelsMac(w, h, true);
    MoveControlPixels(kTabsId, sw, sh, w - 2 * sw, h - 2 * sh);
    MoveControlPixels(kTextId, 2 * sw, t + 2 * sh, w - 4 * sw, h - t - 4 * sh);
    bAboutPage = false;
    ShowOrHideAboutPage();
    ShowControl(kTextId, true);
}

void LAboutBox::ShowOrHideAboutPage() {
    // These are the five about-page controls; the tabs and the edit box are handled separately.
    for (int id : {kIconId, kNameId, kVersionId, kDistributorId, kLinkId}) ShowControl(id, bAboutPage);
}

void LAboutBox::Command(int id, int notify) {
    if (id == kTabsId) {
        TabViewUpdate();
        return;
    }
    // Any other command goes to the base window.
    LMacWindow::Command(id, notify);
}

void LAboutBox::EvActivate() {
    // Visibility is applied again on activation and the window is redrawn.
    ShowOrHideAboutPage();
    RedrawWindow();
}
