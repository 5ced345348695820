#include "mac/dialogs/menus/dialog_menu.h"

#include <algorithm>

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

void LDialogMenu::NoCancel() {
    bCanCancel = false;
    bShowCloseButton = false;
}

int LDialogMenu::Run() {
    iResult = -1;
    OpenBlank(pParentView);
    return iResult;
}

int LDialogMenu::LinkHeight(int index) const {
    int width = 0, height = 0;
    MeasureCommandLinkButtonSizePixels(kFirstChoiceId + index, width, height);
    return height;
}

void LDialogMenu::InitDialog() {
    DisableDarkTheme();
    if (!bCanCancel) bShowCloseButton = false;
    SetCaption(szCaption);
    AddStatic(kMessageId, szMessage);
    messageFont.CreateFromDialog(GetWindowHandle(), 1.3f, nullptr, kLFontStyleOn, kLFontStyleFromControl,
                                 kLFontStyleFromControl, kLFontStyleFromControl);
    SetControlFont(kMessageId, messageFont);
    if (szSecondText[0] != 0) AddStatic(kSecondTextId, szSecondText);

    const int minimum = 2 * GetMarginWidthPixels() + MapCharacterUnitsToPixelsX(50.0f);
    int width = minimum;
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
    width = std::clamp(width, minimum, 100000);

    const int height = Place(width);
    const int clientWidth = width + 2 * GetMarginWidthPixels() + 2 * GetSpacerWidthPixels();
    const int clientHeight = height + GetBottomLayoutInset();
    SizeDialogPixels(clientWidth, clientHeight);
    CenterDialog();
    if (bShowCloseButton) LayoutOkCancelHelp(0, 0, clientWidth, clientHeight);
    if (iCount > 0) _SetButtonStyleOk(defaultLink);
    SetWindowCloseButton(bCloseStyle && bCanCancel);
}

int LDialogMenu::Place(int width) {
    const int x = GetMarginWidthPixels();
    int y = GetMarginHeightPixels();
    const int messageHeight = MeasureTextHeight(kMessageId, szMessage, width);
    MoveControlPixels(kMessageId, x, y, width, messageHeight);
    y += messageHeight + 2 * GetSpacerHeightPixels();
    if (szSecondText[0] != 0) {
        const int secondHeight = MeasureTextHeight(kSecondTextId, szSecondText, width);
        MoveControlPixels(kSecondTextId, x, y, width, secondHeight);
        y += secondHeight + GetSpacerHeightPixels();
    }
    for (int i = 0; i < iCount; ++i) {
        const int h = LinkHeight(i);
        MoveControlPixels(kFirstChoiceId + i, x, y, width, h);
        y += h + GetSpacerHeightPixels();
    }
    if (bShowCloseButton) {
        MoveControlPixels(kSeparatorId, x, y, width, 1);
        y += GetSpacerHeightPixels() + 1 + GetButtonHeightPixels();
    }
    return y + GetMarginHeightPixels();
}

void LDialogMenu::LayoutControls(int x, int y, int width, int height) {
    // The texts take the height they need at the width the dialog has now.
    const int contentWidth = width - 2 * GetMarginWidthPixels() - 2 * GetSpacerWidthPixels();
    if (contentWidth > 0) Place(contentWidth);
    if (bShowCloseButton) LayoutOkCancelHelp(x, y, width, height);
}

void LDialogMenu::Command(int id, int notify) {
    if (id >= kFirstChoiceId && id < kFirstChoiceId + iCount) {
        iResult = pChoices[id - kFirstChoiceId].id;
        CloseOk();
        return;
    }
    LMacWindow::Command(id, notify);
}
