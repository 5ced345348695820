#pragma once
// LAboutBox: the application's about dialog. Its "About" page shows the
// icon, the name, the version, the distributor and a link to the
// distributor's web page; "License Terms" and "Credits" show their texts in a
// read-only box, and the dialog grows while one of them is shown. Tabs whose
// text is empty are left out, and so is a lone remaining tab.

#include "library/foundation/string_long.h"
#include "mac/dialogs/dialog.h"
#include "mac/paint/gui_font.h"

class LAboutBox : public LDialog {
public:
    static constexpr int kIconId = 101;
    static constexpr int kNameId = 102;
    static constexpr int kVersionId = 103;
    static constexpr int kDistributorId = 104;
    static constexpr int kLinkId = 107;
    static constexpr int kTabsId = 108;
    static constexpr int kTextId = 110;

    LAboutBox();
    ~LAboutBox();

    // Modal on the parent; answers whether it could be shown.
    bool Open(LNativeView* parent);

    void InitDialog() override;
    void Command(int id, int notify) override;
    void EvActivate() override;

    void TabViewUpdate();
    void LayoutAboutPage();
    void LayoutTextPage();
    void ShowOrHideAboutPage();

    bool IsAboutPageShown() const { return bAboutPage; }
    const LStringLongTemplate<char>& GetLicenseTerms() const { return licenseTerms; }
    const LStringLongTemplate<char>& GetCredits() const { return credits; }

private:
    LStringLongTemplate<char> licenseTerms;
    LStringLongTemplate<char> credits;
    bool bAboutPage = false;
    LGuiFont nameFont;
    LGuiFont smallFont;
};
