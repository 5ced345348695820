/*
 * Runs a modal wizard whose pages are item views stacked in one shared tab view. AddPage gives
 * each page its pixel size and item view, adds that view as a tab and keeps the largest page size.
 * Open sizes the window from that largest size plus margins, button height and header, then runs
 * it. InitDialog sets the first and last pages' buttons and places the tab view, two separator
 * lines and the buttons. Next, Back and Finish leave the current page and move to the nearest page
 * whose IsPageValid is true, Next and Finish only when the page's CmOk allows it.
 */
#include "mac/dialogs/wizard.h"

#include <algorithm>
#include <cstring>

#include "mac/dialogs/dialog_gen_data.h"
#include "mac/dialogs/wizard_button_row.h"
#include "mac/dialogs/wizard_page.h"
#include "mac/dialogs/wizard_page_view_item_impl.h"
#include "mac/dialogs/wizard_tab_view_impl.h"
#include "platform/ui/thread_check.h"

namespace {

// Character units: the header above the pages, and the separator lines.
constexpr float kHeaderUnits = 3.13f;
constexpr float kLineUnits = 0.11f;
constexpr float kMinimumButtonUnits = 12.0f;

}  // namespace

// The window is made at 1 x 1 here so pages can be added before Open, which resizes it; the tab
// view gets a back-pointer to this wizard that the destructor clears.
LWizard::LWizard() : pTabView(std::make_shared<LWizardTabViewImpl>()) {
    bDarkTheme = false;
    CreateNonResizableModalWindow(1, 1, nullptr);
    pTabView->setWizardDialog(this);
}

// DestroyCommon runs only while the window still exists; the tab view's pointer to this wizard is
// then cleared before it leaves its superview.
LWizard::~LWizard() {
    if (GetWindowHandle() != nullptr) DestroyCommon();
    pTabView->setWizardDialog(nullptr);
    pTabView->removeFromSuperview();
}

// The header texts can only be set after CreateCocoaWizardPage has made the item view. Sizes here
// are pixels, and the largest of all pages sizes the dialog: pages of 300 x 200 and 250 x 240 give
// 300 x 240.
void LWizard::AddPageCommon(LWizardPage& page, const char* title, const char* subtitle, int width, int height) {
    page.SetHeaderTitle(title);
    page.SetHeaderSubTitle(subtitle);
    const std::shared_ptr<LWizardPageViewItemImpl> item = page.GetCocoaWizardPageShared();
    pTabView->addTab(nullptr, item);
    item->setTabView(pTabView.get());
    iLargestPageWidth = std::max(iLargestPageWidth, width);
    iLargestPageHeight = std::max(iLargestPageHeight, height);
}

void LWizard::AddPage(LWizardPage& page, const char* title, const char* subtitle, int width, int height, bool help) {
    zephon::ui::AssertMainThread();
    // Dialog units become pixels before the page is created, so both the page and the largest size
    // keep pixels.
    const int widthPixels = MapDialogUnitsToPixelsX(width);
    const int heightPixels = MapDialogUnitsToPixelsY(height);
    page.SetWizardWindow(this);
    page.CreateCocoaWizardPage(widthPixels, heightPixels, help);
    AddPageCommon(page, title, subtitle, widthPixels, heightPixels);
}

void LWizard::AddPage(LWizardPage& page, const LDialogGenData& data, const char* title, const char* subtitle,
                      bool help) {
    zephon::ui::AssertMainThread();
    page.SetWizardWindow(this);
    page.CreateCocoaWizardPage(data, help);
    // The page keeps the template's sizes in logical points; only the wizard's largest size is
    // kept in pixels.
    AddPageCommon(page, title, subtitle, GetPixelsFromLogicalPoints(data.GetWidth()),
                  GetPixelsFromLogicalPoints(data.GetHeight()));
}

bool LWizard::Open(LNativeView* parent, const char* caption) {
    zephon::ui::AssertMainThread();
    // The window is made once, at construction; a second run has none.
    if (!IsWindowValid()) return false;
    // strncpy never writes the last byte, which stays zero, so the caption is always terminated
    // and cut at 259 characters; a null caption becomes empty.
    std::strncpy(szCaption, caption != nullptr ? caption : "", sizeof(szCaption) - 1);
    // Example: largest page 400 x 300, margins 10 wide and 8 high, button 20, header 40 gives 420
    // x (300 + 48 + 20 + 40) = 408.
    iDialogWidth = iLargestPageWidth + 2 * GetMarginWidthPixels();
    iDialogHeight = iLargestPageHeight + 6 * GetMarginHeightPixels() + GetButtonHeightPixels() +
                    MapCharacterUnitsToPixelsY(kHeaderUnits);
    SizeDialogPixels(iDialogWidth, iDialogHeight);
    return Run(OwnerOf(parent), 2);
}

// With one page only the last-page branch applies: Finish, no Back, no Next. Middle pages keep
// Back and Next as CreateItemView set them.
void LWizard::InitDialog() {
    const int count = pTabView->count();
    if (count > 0) {
        if (LWizardPage* last = pTabView->getPageOfIndex(count - 1)) {
            last->bHasBack = count > 1;
            last->bHasNext = false;
            last->bHasFinish = true;
        }
        LWizardPage* first = pTabView->getPageOfIndex(0);
        if (count > 1 && first != nullptr) {
            first->bHasBack = false;
            first->bHasNext = true;
            first->bHasFinish = false;
        }
    }
    SetCaption(szCaption);
    // The tab view joins the window's view only here, once the dialog is built.
    GetWindowHandle()->addSubview(pTabView);

    const int header = MapCharacterUnitsToPixelsY(kHeaderUnits);
    const int margin = GetMarginHeightPixels();
    // The tab view holds the page, the header and one margin. Example: header 40, margin 8, page
    // 300 gives the tab view y 8 and height 348, the header line y 48 and the button line y 372.
    const int pageArea = iLargestPageHeight + header + margin;
    MoveControlPixels(pTabView.get(), GetMarginWidthPixels(), margin, iLargestPageWidth, pageArea);

    const int lineHeight = MapCharacterUnitsToPixelsY(kLineUnits);
    AddHLine(kHeaderLineId);
    MoveControlPixels(kHeaderLineId, 0, header + margin, iDialogWidth, lineHeight);
    AddHLine(kButtonLineId);
    MoveControlPixels(kButtonLineId, 0, pageArea + 3 * margin, iDialogWidth, lineHeight);

    // Next is the OK button. Back starts hidden and Finish takes the OK style; Next and Finish are
    // then laid out in one shared place.
    AddOkButton("Next");
    AddCancelButton();
    AddHelpButton();
    AddSpecialButton(kCmdBack, "Back");
    HideControl(kCmdBack, true);
    AddSpecialButton(kCmdFinish, "Finish");
    _SetButtonStyleOk(kCmdFinish);
    LayoutButtons();
}

// The first page is selected only once the window is ready.
void LWizard::EvWindowReady() { pTabView->selectTab(0); }

void LWizard::DestroyDialog() {
    // Only pages that were shown have an embedded window; the others are skipped.
    for (int i = 0; i < pTabView->count(); ++i) {
        LWizardPage* page = pTabView->getPageOfIndex(i);
        if (page != nullptr && page->GetWindowHandle() != nullptr) page->Destroy();
    }
}

void LWizard::LeavePage(LWizardPage& page) {
    page.Deactivate();
    if (page.IsProcessPage()) page.ProcessSessionStop();
}

// A page whose CmOk refuses stays current. Pages with IsPageValid false are skipped: current 1,
// page 2 invalid, selects 3. With no valid page after it, the wizard closes with OK, so Next on
// the last valid page finishes.
void LWizard::Next() {
    LWizardPage* page = pTabView->getCurrentWizardPage();
    if (page == nullptr || !page->CmOk()) return;
    LeavePage(*page);
    for (int i = pTabView->getCurrentTab() + 1; i < pTabView->count(); ++i) {
        LWizardPage* next = pTabView->getPageOfIndex(i);
        if (next != nullptr && next->IsPageValid()) {
            pTabView->selectTab(i);
            return;
        }
    }
    CloseOk();
}

void LWizard::Finish() {
    LWizardPage* page = pTabView->getCurrentWizardPage();
    if (page == nullptr || !page->CmOk()) return;
    LeavePage(*page);
    CloseOk();
}

// Unlike Next and Finish, the page is not asked CmOk before it is left.
void LWizard::Back() {
    LWizardPage* page = pTabView->getCurrentWizardPage();
    if (page == nullptr) return;
    LeavePage(*page);
    for (int i = pTabView->getCurrentTab() - 1; i >= 0; --i) {
        LWizardPage* previous = pTabView->getPageOfIndex(i);
        if (previous != nullptr && previous->IsPageValid()) {
            pTabView->selectTab(i);
            return;
        }
    }
}

// kCmdNext equals kCmdOk, so OK presses reach Next here before LDialog sees them; every other id
// goes to LDialog.
void LWizard::Command(int id, int notify) {
    switch (id) {
        case kCmdBack: Back(); return;
        case kCmdFinish: Finish(); return;
        case kCmdNext: Next(); return;
        default: LDialog::Command(id, notify);
    }
}

// With no current page the cancel goes ahead. A page that refuses in its CmCancel makes the wizard
// refuse too; otherwise a process page's session is stopped first.
bool LWizard::CmCancel() {
    LWizardPage* page = pTabView->getCurrentWizardPage();
    if (page == nullptr) return true;
    if (!page->CmCancel()) return false;
    if (page->IsProcessPage()) page->ProcessSessionStop();
    return true;
}

void LWizard::CmHelp() {
    if (LWizardPage* page = pTabView->getCurrentWizardPage()) page->CmHelp();
}

void LWizard::EnableControls() {
    if (LWizardPage* page = pTabView->getCurrentWizardPage()) page->EnableControls();
}

void LWizard::SetCancelText(const char* text) {
    // A new text changes the measured width, so the row is laid out again.
    SetButtonText(kCmdCancel, text);
    LayoutButtons();
}

void LWizard::SetFinishText(const char* text) {
    SetButtonText(kCmdFinish, text);
    LayoutButtons();
}

// Gathers the window's metrics and measured widths for the pure layout function, then moves the
// buttons to its places.
void LWizard::LayoutButtons(int x, int y, int width, int height) {
    LWizardButtonRowInput in;
    in.x = x;
    in.y = y;
    in.width = width;
    in.height = height;
    in.marginWidth = GetMarginWidthPixels();
    in.marginHeight = GetMarginHeightPixels();
    in.spacerWidth = GetSpacerWidthPixels();
    in.buttonHeight = GetButtonHeightPixels();
    in.minimumWidth = MapCharacterUnitsToPixelsX(kMinimumButtonUnits);
    in.hasHelp = IsControlValid(kCmdHelp);
    in.helpWidth = GetHelpButtonWidthPixels();
    in.helpHeight = GetHelpButtonHeightPixels();
    in.nextWidth = MeasureButtonWidthPixels(kCmdNext);
    in.finishWidth = MeasureButtonWidthPixels(kCmdFinish);
    in.backWidth = MeasureButtonWidthPixels(kCmdBack);
    in.cancelWidth = MeasureCancelButtonWidthPixels();
    const LWizardButtonRow row = LWizardButtonRowLayout(in);
    // Help is moved only when its control exists.
    if (row.hasHelp) MoveControlPixels(kCmdHelp, row.help.x, row.help.y, row.help.width, row.help.height);
    // Next and Finish get the same place; which one shows depends on the Show calls.
    for (int id : {kCmdNext, kCmdFinish}) {
        MoveControlPixels(id, row.nextAndFinish.x, row.nextAndFinish.y, row.nextAndFinish.width,
                          row.nextAndFinish.height);
    }
    MoveControlPixels(kCmdBack, row.back.x, row.back.y, row.back.width, row.back.height);
    MoveControlPixels(kCmdCancel, row.cancel.x, row.cancel.y, row.cancel.width, row.cancel.height);
}
