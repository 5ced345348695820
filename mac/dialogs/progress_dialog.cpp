/*
 * Builds and runs the progress dialog. Open builds the window through _Open and Create, then
 * RunModally attaches it to its parent, begins the modal session, runs MainFunction and closes.
 * DirectOpen and DirectClose split that for callers that do the work themselves. The dialog passes
 * itself as the modal interface's window, so stop checks run a session of this dialog. Cancel only
 * sets the stop flag; CloseModalWindow detaches, stops the session and destroys the window.
 */
#include "mac/dialogs/progress_dialog.h"

#include "mac/controls/statics/static_flags.h"
#include "mac/dialogs/alert_with_button_text.h"
#include "mac/shell/application.h"
#include "mac/shell/mac_window_manager.h"
#include "mac/shell/native_window.h"
#include "platform/ui/thread_check.h"

// The dialog is its own window for the modal interface: stop checks and waits run a session of
// this dialog.
LProgressDialog::LProgressDialog(const char* caption) : LMacProcessInterfaceModal(this), szCaption(caption) {}

LProgressDialog::~LProgressDialog() {
    // Only a dialog whose window still exists is closed here.
    if (GetWindowHandle() != nullptr) CloseModalWindow();
}

bool LProgressDialog::Open(LNativeView* parent) {
    // When building fails, MainFunction does not run and Open returns false.
    if (!_Open(parent, false)) return false;
    return RunModally();
}

bool LProgressDialog::RunModally() {
    OpenModalWindow();
    // The operation's result is returned only after the window has closed.
    const bool result = MainFunction();
    CloseModalWindow();
    return result;
}

bool LProgressDialog::DirectOpen(LNativeView* parent) {
    if (!_Open(parent, false)) return false;
    OpenModalWindow();
    return true;
}

void LProgressDialog::DirectClose(LNativeView*) {
    CloseModalWindow();
    pParentWindow = nullptr;
}

bool LProgressDialog::_Open(LNativeView* parent, bool withThirdLine) {
    zephon::ui::AssertMainThread();
    // Without a parent, the front-most modal window is the parent.
    pParentView = parent != nullptr ? parent : LApplication::GetFrontMostModalWindow();
    LMacWindow* owner = OwnerOf(pParentView);
    // A view in a window that is not real is owned through its real parent, whose modal rule and
    // centering then apply.
    if (owner != nullptr && !owner->IsRealWindow()) owner = owner->GetRealParent();
    pParentWindow = owner;
    // A parent that forbids modal dialogs stops the open before any window is created.
    if (pParentWindow != nullptr && !pParentWindow->ModalDialogsAllowed()) return false;
    if (!CreateNonResizableModalWindow(1, 1, pParentView)) return false;
    Create(withThirdLine);
    return true;
}

void LProgressDialog::Create(bool withThirdLine) {
    // Width is 55 character units and height 7.5; a third line adds one spacer and one text line.
    const int width = MapCharacterUnitsToPixelsX(55.0f);
    int height = MapCharacterUnitsToPixelsY(7.5f);
    if (withThirdLine) height += GetSpacerHeightPixels() + GetTextHeightPixels();
    SizeDialogPixels(width, height);
    SetWindowCloseButton(false);
    SetCaption(szCaption);

    const int marginWidth = GetMarginWidthPixels();
    const int marginHeight = GetMarginHeightPixels();
    const int textHeight = GetTextHeightPixels();
    const int iconSize = GetPixelsFromLogicalPoints(64);
    const int textLeft = marginWidth + iconSize + GetSpacerWidthPixels();
    // Status lines and bar take the width left of the icon: the width minus both margins, the
    // 64-point icon and a spacer.
    const int textWidth = width - 2 * marginWidth - iconSize - GetSpacerWidthPixels();

    AddIcon(kIconId, iIconImage, marginWidth, marginHeight, iconSize, iconSize);
    LStaticFlags ellipsis;
    ellipsis.SetEndEllipsis();
    AddStatic(kStatusLine0Id, "", ellipsis);
    MoveControlPixels(kStatusLine0Id, textLeft, marginHeight, textWidth, textHeight);
    AddStatic(kStatusLine1Id, "", ellipsis);
    MoveControlPixels(kStatusLine1Id, textLeft, marginHeight + textHeight, textWidth, textHeight);
    // The bar sits one spacer below the two status lines.
    const int barTop = marginHeight + 2 * textHeight + GetSpacerHeightPixels();
    AddProgressBar(kProgressBarId);
    MoveControlPixels(kProgressBarId, textLeft, barTop, textWidth, GetProgressBarHeightPixels());
    if (withThirdLine) {
        AddStatic(kStatusLine2Id, "", ellipsis);
        MoveControlPixels(kStatusLine2Id, textLeft, barTop + GetProgressBarHeightPixels() + GetSpacerHeightPixels(),
                          textWidth, textHeight);
    }
    AddCancelButton();
    LayoutOkCancelHelp(0, 0, width, height);

    SetModal();
    EnableWindow();
    InitDialog();
    bReadyToCallLayoutControls = true;
    if (pParentWindow != nullptr)
        CenterToParent();
    else
        CenterDialog();
    ShowWindow(true);
    EnableControls();
}

void LProgressDialog::OpenModalWindow() {
    zephon::ui::AssertMainThread();
    // Only a parent whose dialog has been initialised gets the dialog as a child window; a
    // disabled or hidden parent is shown first.
    if (pParentWindow != nullptr && pParentWindow->IsInitDialogCalled()) {
        if (!pParentWindow->IsWindowEnabled() || !pParentWindow->IsWindowVisible()) pParentWindow->ShowWindow(true);
        LNativeWindow* parentWindow = pParentWindow->GetPlatformWindow();
        if (parentWindow != nullptr && GetPlatformWindow() != nullptr) {
            parentWindow->addChildWindow(GetPlatformWindow());
            // Recorded so that closing detaches exactly what was attached.
            bAttached = true;
        }
    }
    // Escape asks for a stop as Cancel does.
    if (pWindowManager) pWindowManager->setCloseWindowByEsc(true);
    // The session begins last, once the window is attached.
    ModalSessionBegin();
}

void LProgressDialog::CloseModalWindow() {
    zephon::ui::AssertMainThread();
    // Detaching comes before the window check, so it happens even when the window is already gone;
    // clearing the flag first makes it happen once.
    if (bAttached) {
        bAttached = false;
        LNativeWindow* parentWindow = pParentWindow != nullptr ? pParentWindow->GetPlatformWindow() : nullptr;
        if (parentWindow != nullptr && GetPlatformWindow() != nullptr) parentWindow->removeChildWindow(GetPlatformWindow());
    }
    // With no window there is no session to stop or window to destroy.
    if (GetWindowHandle() == nullptr) return;
    ModalSessionStop();
    DestroyCommon();
    // The stop flag stays set after closing, so any later stop check answers stop.
    bStop = true;
}

void LProgressDialog::Close() {
    // Disabling Cancel keeps a second press from asking again; the operation sees the stop at its
    // next check, and the dialog stays until it returns.
    EnableControl(kCmdCancel, false);
    bStop = true;
}

void LProgressDialog::Close(int) { Close(); }

void LProgressDialog::SetStatus(const char* text, int line) {
    if (line != 0 && line != 1) return;
    const int id = line == 0 ? kStatusLine0Id : kStatusLine1Id;
    SetStaticText(id, text);
    EnableControl(id, true);
}

void LProgressDialog::SetProgress(double fraction) { PBSetProgress(kProgressBarId, fraction); }

void LProgressDialog::SetProgressIndeterminateOn() { PBSetProgressIndeterminateOn(kProgressBarId); }

void LProgressDialog::SetProgressIndeterminateOff() { PBSetProgressIndeterminateOff(kProgressBarId); }

void LProgressDialog::SetError(const char* text) {
    LAlertWithButtonText::DisplayOkError(GetWindowHandle(), text, szCaption, "Continue");
}
