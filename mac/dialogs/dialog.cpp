/*
 * Builds and runs dialog windows. CreateFromLXA sizes a non-resizable window from a template,
 * never smaller than the layout table's minimum plus the bottom button row. It then has the
 * template add the controls, and sets the theme, the caption and the button layout. The blank
 * openers size the window in dialog or character units instead and leave the controls to the
 * dialog. Every opener ends in Run or RunPopup.
 */
#include "mac/dialogs/dialog.h"

#include <algorithm>

#include "mac/shell/dark_theme.h"

LDialog::LDialog() : layoutRoot(this) {}

LDialog::~LDialog() {
    // Only a modeless dialog that still has a window is torn down here.
    if (bModeless && GetWindowHandle() != nullptr) DestroyCommon();
}

bool LDialog::CreateFromLXA(const LDialogGenData& data) {
    bLxaGenerated = true;
    // Reopening an existing window skips the build, but the template flag is still set first.
    if (IsWindowValid()) {
        CenterToParent();
        ShowWindow(true);
        return true;
    }
    int minWidth = 0, minHeight = 0;
    // The table gives minimums only when controls were added to it before creation.
    if (!layoutRoot.IsEmpty()) layoutRoot.GetMinimumFullSize(minWidth, minHeight);
    const int inset = GetBottomLayoutInset();
    const int width = std::max(GetPixelsFromLogicalPoints(data.GetWidth()), minWidth);
    // Example: a template height of 150 pixels, with a table minimum of 120 and an inset of 40,
    // yields 160, because the button row sits below the table.
    const int height = std::max(GetPixelsFromLogicalPoints(data.GetHeight()), minHeight + inset);
    if (!CreateNonResizable(width, height)) return false;
    SetWindowCloseButton(data.IsWindowCloseButton());
    // Controls are added only after the window exists; the buttons are laid out last, over the
    // full client size.
    data.CreateControlsDialog(*this);
    if (LDarkThemeIsEnabledGlobal()) DarkThemeInitLXA();
    SetCaption(data.GetCaption());
    LayoutOkCancelHelp(0, 0, width, height);
    return true;
}

bool LDialog::CreateNonResizable(int widthPixels, int heightPixels) {
    // The bModeless flag chooses between the modeless and the modal window.
    return bModeless ? CreateNonResizableModelessWindow(widthPixels, heightPixels, nullptr)
                     : CreateNonResizableModalWindow(widthPixels, heightPixels, nullptr);
}

bool LDialog::Open(LNativeView* parent, const LDialogGenData& data) {
    if (!CreateFromLXA(data)) return false;
    return Run(OwnerOf(parent), 2);
}

bool LDialog::OpenBlankNonResizable(LNativeView* parent, int width, int height) {
    if (!CreateNonResizable(MapDialogUnitsToPixelsX(width), MapDialogUnitsToPixelsY(height))) return false;
    return Run(OwnerOf(parent), 2);
}

bool LDialog::OpenBlankNonResizable(LNativeView* parent, float width, float height) {
    if (!CreateNonResizable(MapCharacterUnitsToPixelsX(width), MapCharacterUnitsToPixelsY(height))) return false;
    return Run(OwnerOf(parent), 2);
}

bool LDialog::OpenBlankBorderless(LNativeView* parent, int width, int height) {
    if (!CreateBorderlessWindow(MapDialogUnitsToPixelsX(width), MapDialogUnitsToPixelsY(height), bModeless, parent))
        return false;
    return Run(OwnerOf(parent), 2);
}

bool LDialog::OpenBlankPopup(LNativeView* parent, int width, int height) {
    if (!CreateBorderlessWindow(MapDialogUnitsToPixelsX(width), MapDialogUnitsToPixelsY(height), bModeless, parent))
        return false;
    // A popup runs through RunPopup with mode 0 and clears the table the same way Run does.
    const bool result = RunPopup(OwnerOf(parent), 0);
    layoutRoot.Clear();
    return result;
}

bool LDialog::Run(LWindow* parent, LCocoaDialogCenterMode mode) {
    // The menu bar's disabling around the run lives in RunModal.
    const bool ok = RunModal(parent, mode);
    layoutRoot.Clear();
    return ok;
}

void LDialog::LayoutControls(int x, int y, int width, int height) {
    if (!layoutRoot.IsEmpty()) layoutRoot.Layout(*this, x, y, width, height);
}

int LDialog::GetBottomLayoutInset() { return GetMarginHeightPixels() + GetButtonHeightPixels(); }
