/*
 * Builds and runs a modal dialog showing a caption, an enlarged message, an optional second text
 * and one command link per choice, and returns the chosen choice's id. Run opens the dialog;
 * InitDialog adds the controls, grows a content width to fit the widest link, places everything
 * once through Place, sizes and centres the window, then builds a layout table for later resizes.
 * LayoutControls re-measures the second text through the row that BuildLayoutTable kept, and
 * Command turns a link click into iResult before closing. NoCancel takes effect only when called
 * before InitDialog runs.
 */
#include "mac/dialogs/menus/dialog_menu.h"

#include <algorithm>

// The count stops at the first id of 0 or less, so ids {3, 7, 0} give iCount 2; a null list leaves
// it 0. A null second text becomes an empty string, so later tests of szSecondText[0] need no null
// check.
LDialogMenu::LDialogMenu(LNativeView* parent, const char* caption, const char* message, const char* secondText,
                         const LDialogMenuItem* choices, int defaultId, bool closeStyle)
    : pParentView(parent),
      szCaption(caption),
      szMessage(message),
      szSecondText(secondText != nullptr ? secondText : ""),
      pChoices(choices),
      iDefaultId(defaultId),
      bCloseStyle(closeStyle) {
    while (pChoices != nullptr && pChoices[iCount].id > 0) ++iCount;
}

// Clearing bShowCloseButton too means InitDialog adds no Cancel button or separator, and CmCancel
// then refuses to close.
void LDialogMenu::NoCancel() {
    bCanCancel = false;
    bShowCloseButton = false;
}

int LDialogMenu::Run() {
    // Reset so that closing without clicking a link reports -1.
    iResult = -1;
    OpenBlank(pParentView);
    // The run has cleared the layout table.
    pSecondTextRow = nullptr;
    return iResult;
}

void LDialogMenu::InitDialog() {
    DisableDarkTheme();
    if (!bCanCancel) bShowCloseButton = false;
    pSecondTextRow = nullptr;
    SetCaption(szCaption);
    AddStatic(kMessageId, szMessage);
    messageFont.CreateFromDialog(GetWindowHandle(), 1.3f, nullptr, kLFontStyleOn, kLFontStyleFromControl,
                                 kLFontStyleFromControl, kLFontStyleFromControl);
    SetControlFont(kMessageId, messageFont);
    if (szSecondText[0] != 0) AddStatic(kSecondTextId, szSecondText);

    // The floor is 50 character units plus both margins; each link's measured width, and the close
    // button's width plus a spacer, can only widen it.
    const int minimum = 2 * GetMarginWidthPixels() + MapCharacterUnitsToPixelsX(50.0f);
    int width = minimum;
    // If no choice's id equals iDefaultId, the first link becomes the default.
    int defaultLink = kFirstChoiceId;
    for (int i = 0; i < iCount; ++i) {
        AddCommandLink(kFirstChoiceId + i, pChoices[i].title, pChoices[i].note != nullptr ? pChoices[i].note : "");
        int linkWidth = 0, linkHeight = 0;
        MeasureCommandLinkButtonSizePixels(kFirstChoiceId + i, linkWidth, linkHeight);
        width = std::max(width, linkWidth);
        if (pChoices[i].id == iDefaultId) defaultLink = kFirstChoiceId + i;
    }
    if (bShowCloseButton) {
        AddCancelButton(bCloseStyle ? "Close" : "Cancel");
        AddHLine(kSeparatorId);
        width = std::max(width, MeasureCancelButtonWidthPixels() + GetSpacerWidthPixels());
    }
    // Only the upper bound of 100000 pixels can bite here, since width never drops below minimum.
    width = std::clamp(width, minimum, 100000);

    std::vector<int> linkHeights;
    int messageHeight = 0, secondHeight = 0;
    const int height = Place(width, linkHeights, messageHeight, secondHeight);
    // Place already offsets controls by one margin, so the client width adds both margins and two
    // spacers around the content width.
    const int clientWidth = width + 2 * GetMarginWidthPixels() + 2 * GetSpacerWidthPixels();
    const int clientHeight = height + GetBottomLayoutInset();
    SizeDialogPixels(clientWidth, clientHeight);
    CenterDialog();
    if (bShowCloseButton) LayoutOkCancelHelp(0, 0, clientWidth, clientHeight);
    // defaultLink is a control id, not a choice id; without links there is no control to style.
    if (iCount > 0) _SetButtonStyleOk(defaultLink);
    // The title-bar close button appears only in close style and while cancelling is allowed.
    SetWindowCloseButton(bCloseStyle && bCanCancel);
    // Built after Place so the table starts from the heights measured there.
    BuildLayoutTable(messageHeight, secondHeight, linkHeights);
}

// Stacks the controls down from the top margin at one x and width: message and two spacers, the
// optional second text and a spacer, each link and a spacer, then a 1-pixel separator and room for
// the button row. Example: margin 10, message 40, spacer 5, no second text, links or button: y
// goes 10, 60, and 70 is returned.
int LDialogMenu::Place(int width, std::vector<int>& linkHeights, int& messageHeight, int& secondHeight) {
    const int x = GetMarginWidthPixels();
    int y = GetMarginHeightPixels();
    messageHeight = MeasureTextHeight(kMessageId, szMessage, width);
    MoveControlPixels(kMessageId, x, y, width, messageHeight);
    y += messageHeight + 2 * GetSpacerHeightPixels();
    secondHeight = 0;
    if (szSecondText[0] != 0) {
        secondHeight = MeasureTextHeight(kSecondTextId, szSecondText, width);
        MoveControlPixels(kSecondTextId, x, y, width, secondHeight);
        y += secondHeight + GetSpacerHeightPixels();
    }
    // Refilled on each call so the table gets one measured height per link.
    linkHeights.assign(size_t(iCount), 0);
    for (int i = 0; i < iCount; ++i) {
        int linkWidth = 0;
        MeasureCommandLinkButtonSizePixels(kFirstChoiceId + i, linkWidth, linkHeights[size_t(i)]);
        MoveControlPixels(kFirstChoiceId + i, x, y, width, linkHeights[size_t(i)]);
        y += linkHeights[size_t(i)] + GetSpacerHeightPixels();
    }
    if (bShowCloseButton) {
        MoveControlPixels(kSeparatorId, x, y, width, 1);
        y += GetSpacerHeightPixels() + 1 + GetButtonHeightPixels();
    }
    return y + GetMarginHeightPixels();
}

// The links sit in a top-aligned vertical box; each link's maximum height is its measured height
// or 6 character units, whichever is larger, and the elastic row at the end takes the spare height
// so the links stay at the top.
void LDialogMenu::BuildLayoutTable(int messageHeight, int secondHeight, const std::vector<int>& linkHeights) {
    LayoutRoot& root = GetLayoutRoot();
    root.StartTable(this);
    auto* inner = root.ApplyMargins(this);
    inner->AddRowControlElastic(kMessageId, 0, messageHeight, 100, 0);
    inner->AddVSpaceRow(2 * GetSpacerHeightPixels());
    if (szSecondText[0] != 0) pSecondTextRow = inner->AddRowControlElastic(kSecondTextId, 0, secondHeight, 100, 0);
    inner->AddVSpaceRow(3 * GetSpacerHeightPixels());
    auto* links = inner->AddRowVBox(this);
    links->GetAttributes().SetVAlignTop();
    const int linkWidth = MapCharacterUnitsToPixelsX(25.0f);
    const int tallest = MapCharacterUnitsToPixelsY(6.0f);
    for (int i = 0; i < iCount; ++i) {
        if (i > 0) links->AddVSpaceRowStandard();
        const int h = linkHeights[size_t(i)];
        LayoutCell* link = links->AddRowControlElastic(kFirstChoiceId + i, linkWidth, h, 100, 25);
        link->GetAttributes().SetMaxHeight(std::max(h, tallest));
    }
    inner->AddVSpaceRowElastic(0, 100);
    inner->EndTable(this);
    root.EndTable(this);
}

void LDialogMenu::LayoutControls(int x, int y, int width, int height) {
    // The second text takes the height it needs at the width given now.
    if (pSecondTextRow != nullptr) {
        // The margins come off the width, clamped at 0 so a very narrow window never measures at a
        // negative width.
        const int textWidth = std::max(0, width - 2 * GetMarginWidthPixels());
        LGUILayoutAttributes& row = pSecondTextRow->GetAttributes();
        // Only the height is replaced; the row keeps its minimum width.
        row.SetSize(row.GetMinWidth(), MeasureTextHeight(kSecondTextId, szSecondText, textWidth));
    }
    LDialog::LayoutControls(x, y, width, height);
    if (bShowCloseButton) LayoutOkCancelHelp(x, y, width, height);
}

void LDialogMenu::Command(int id, int notify) {
    // Link ids run from kFirstChoiceId to kFirstChoiceId + iCount - 1: with three choices, id 201
    // returns pChoices[1].id. Any other id goes to the base window's handler.
    if (id >= kFirstChoiceId && id < kFirstChoiceId + iCount) {
        iResult = pChoices[id - kFirstChoiceId].id;
        CloseOk();
        return;
    }
    LMacWindow::Command(id, notify);
}
