/*
 * Connects a toolkit combo box to the window layer. The constructor routes the box's callbacks
 * (edit acceptance, text change, end of editing, press, popup, row choice and drawing) into this
 * object, and the destructor clears them. Text changes and the end of editing go to the window as
 * commands under per-event keys, while a choice in the list passes through the cell to the
 * manager. A press on the arrow part opens the list and keeps the dark painter's down state in
 * step with the popup. In dark theme a painter kept under kControlDarkThemeComboBoxKey draws the
 * face, and drawOver adds the prompt and a focus ring.
 */
#include "mac/controls/lists/cocoa_combo_box_impl.h"

#include "mac/controls/control_command_keys.h"
#include "mac/controls/dark_theme/dark_theme_keys.h"
#include "mac/controls/lists/cocoa_combo_box_manager.h"
#include "mac/controls/lists/combo_box_dark.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/native_window.h"
#include "platform/paint/graphics_context.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/draw_context.h"
#include "platform/ui/thread_check.h"
#include "platform/ui/widget.h"

LCocoaComboBoxImpl::LCocoaComboBoxImpl(const LNativeRect& rect, LMacWindow* window)
    : LCocoaComboBoxImpl(rect, window, std::make_unique<zephon::ui::ComboBox>()) {}

LCocoaComboBoxImpl::LCocoaComboBoxImpl(const LNativeRect& rect, LMacWindow* window,
                                       std::unique_ptr<zephon::ui::ComboBox> box)
    : LTextFieldAdditions(rect, box->MakeWidget()), box_(std::move(box)), pWindow(window) {
    // Each edit is accepted or refused by validateEdit on the whole proposed text; the positions
    // and the error string are not used.
    box_->acceptEdit = [this](const std::string& proposed, int, int, std::string&) { return validateEdit(proposed); };
    box_->onTextChanged = [this] { textDidChange(); };
    box_->onEditingEnded = [this] { textDidEndEditing(); };
    box_->onPress = [this](double x) { return pressAt(x); };
    box_->onPopup = [this](bool open) { popupShown(open); };
    box_->onRowChosen = [this](int row) {
        // Holds a strong reference to this view while the cell and the manager react to the
        // choice.
        const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
        cell_.tableViewSelectionDidChange(row);
    };
    box_->onDrawn = [this](zephon::ui::DrawContext& context) { drawOver(context); };
    useLabelFont();
}

// Clears the box's callbacks before box_ is destroyed after this body, so none of them can call
// into this object while it is torn down.
LCocoaComboBoxImpl::~LCocoaComboBoxImpl() {
    zephon::ui::AssertMainThread();
    box_->onTextChanged = nullptr;
    box_->onEditingEnded = nullptr;
    box_->onPress = nullptr;
    box_->onPopup = nullptr;
    box_->onRowChosen = nullptr;
    box_->acceptEdit = nullptr;
    box_->onRefused = nullptr;
    box_->onDrawn = nullptr;
    deallocDarkTheme();
}

void LCocoaComboBoxImpl::setManager(const std::shared_ptr<LCocoaComboBoxManager>& manager) { manager_ = manager; }

void LCocoaComboBoxImpl::setIsNumeric(bool numeric) {
    bNumeric = numeric;
    setFormatter(std::make_shared<LCocoaComboBoxNumberFormatter>());
}

void LCocoaComboBoxImpl::didFailToValidatePartialString(const std::string&, const std::string& error) {
    // Refusal errors go only to the manager; without a manager the error is dropped.
    if (manager_) manager_->controlDidFailToValidatePartialString(error);
}

void LCocoaComboBoxImpl::textFieldStateChanged() {
    // Copies the editable state into the toolkit box, which is what pressAt checks for presses on
    // the text part.
    box_->SetEditable(LTextFieldAdditions::isEditable());
    setNeedsDisplay(true);
}

void LCocoaComboBoxImpl::setPrompt(const char* prompt) {
    _prompt = prompt != nullptr ? prompt : "";
    setNeedsDisplay(true);
}

void LCocoaComboBoxImpl::pasteTextOverSelection(const char* text) { box_->ReplaceSelection(text != nullptr ? text : ""); }

// The end index is inclusive here but exclusive for SelectRange, hence the +1: (2, 4) selects
// characters 2, 3 and 4.
void LCocoaComboBoxImpl::selectTextFromIndex(int from, int to) { box_->SelectRange(from, to + 1); }

void LCocoaComboBoxImpl::setStringValue(const std::string& text) { box_->SetText(text); }

std::string LCocoaComboBoxImpl::stringValue() const { return box_->Text(); }

bool LCocoaComboBoxImpl::isBeingEdited() const { return box_->HasFocus(); }

void LCocoaComboBoxImpl::textDidChange() {
    // Skipped when the window is gone or no longer valid, so neither the tip nor the command
    // reaches it.
    if (pWindow == nullptr || !pWindow->IsWindowValid()) return;
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    pWindow->BubbleTipHide();
    sendCommandWithKey(&keyCmdTextChanged, pWindow);
    setNeedsDisplay(true);
}

void LCocoaComboBoxImpl::textDidEndEditing() {
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    // While the manager reports its list open, ending the edit sends no keyCmdTextFocusLost.
    // handleEndEditing is called either way.
    const bool listOpen = manager_ && manager_->isPopupMenuOpen();
    if (pWindow != nullptr && !listOpen) sendCommandWithKey(&keyCmdTextFocusLost, pWindow);
    if (manager_) manager_->handleEndEditing();
    setNeedsDisplay(true);
}

bool LCocoaComboBoxImpl::pressAt(double x) {
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    const bool dark = isDarkThemeEnabled();
    if (dark) mouseDownDarkTheme(x);
    // The arrow part is the rightmost kArrowWidthPoints: in a box 120 points wide, a press at x
    // greater than 100 opens the list.
    if (x > frame().size.width - kArrowWidthPoints) {
        loseEditControlFocus();
        if (manager_) manager_->comboBoxWillPopUp();
        // In dark theme the arrow stays drawn down until popupShown(false) releases it.
        downUntilDismissed_ = dark;
        box_->Popup();
        // When Popup returns without the list open, the dismissal path runs at once, which resets
        // the manager and the down state.
        if (!box_->IsPoppedUp()) popupShown(false);
        return true;
    }
    // Releases the down state mouseDownDarkTheme may have set: at exactly the arrow's left edge it
    // marks the arrow down, but no list opens.
    if (dark) mouseUpDarkTheme();
    // A text that cannot be edited takes no press.
    return !box_->IsEditable();
}

// When opened the manager is told it will pop up, which can be a second time after pressAt. When
// closed it is told of the dismissal, and the down state of the opening press is released.
void LCocoaComboBoxImpl::popupShown(bool open) {
    if (!manager_) return;
    if (open) {
        manager_->comboBoxWillPopUp();
        return;
    }
    manager_->comboBoxWillDismiss();
    if (downUntilDismissed_) mouseUpDarkTheme();
    downUntilDismissed_ = false;
}

bool LCocoaComboBoxImpl::mouseEntered(const LNativeEvent*) {
    if (isDarkThemeEnabled()) mouseEnteredDarkTheme();
    // The cursor changes only while the box is enabled, and the method returns false in every
    // case.
    if (isEnabled()) widget().SetCursor(zephon::ui::CursorKind::kIBeam);
    return false;
}

bool LCocoaComboBoxImpl::mouseExited(const LNativeEvent*) {
    if (isDarkThemeEnabled()) mouseExitedDarkTheme();
    if (isEnabled()) widget().SetCursor(zephon::ui::CursorKind::kArrow);
    return false;
}

void LCocoaComboBoxImpl::drawRect(zephon::ui::DrawContext& context, const LNativeRect&) {
    if (!isDarkThemeEnabled()) return;
    if (!isBeingEdited()) {
        // GTK draws nothing after the painter, so the prompt goes here.
        drawRectDarkTheme(context, bounds());
        if (box_->Text().empty()) drawPrompt(context, _prompt);
        return;
    }
    // While the user types the entry draws over the painter's field.
    auto graphics = zephon::paint::GraphicsContext::CreateForCairo(context.native(), frame().size.height);
    if (graphics != nullptr) drawRectDarkTheme(*graphics, bounds());
}

void LCocoaComboBoxImpl::drawOver(zephon::ui::DrawContext& context) {
    if (hasEmptyVisibleRect()) return;
    // The prompt is drawn here whether or not dark theme is on.
    if (box_->Text().empty()) drawPrompt(context, _prompt);
    if (!isDarkThemeEnabled() || !isBeingEdited()) return;
    // The dark face has no ring of the toolkit's: half of this stroke falls
    // outside the view.
    constexpr double kFocusRingWidth = 5;
    auto graphics = zephon::paint::GraphicsContext::CreateForCairo(context.native(), frame().size.height);
    if (graphics == nullptr) return;
    graphics->SetRGBStrokeColor(kFocusRingColor.red, kFocusRingColor.green, kFocusRingColor.blue, kFocusRingColor.alpha);
    graphics->SetLineWidth(kFocusRingWidth);
    // The stroke is centred on the bounds' edge, so 2.5 of its 5 points lie inside the view.
    graphics->StrokeRect(zephon::paint::MakeRect(0, 0, frame().size.width, frame().size.height));
}

void LCocoaComboBoxImpl::enableDarkThemeForView(bool on) {
    widget().SetAppearance(on ? "NSAppearanceNameDarkAqua" : "NSAppearanceNameAqua");
    double ink[3], paper[3];
    // Fills ink and paper with three components each for the chosen theme, and ink then serves as
    // both the text colour and the insertion-point colour.
    setFieldColours(on, ink, paper);
    // The insertion point takes the text's colour.
    if (on) {
        box_->SetColours(ink, paper, ink);
    } else {
        box_->ResetColours();
    }
    if (on) {
        // The painter lives in the view's associated data under the key. Turning dark theme off
        // deletes it, and the dark-theme methods below then find no painter and do nothing.
        LDarkThemeSetPainter(*this, &kControlDarkThemeComboBoxKey, std::make_unique<LComboBoxDark>(this));
    } else {
        LDarkThemeDeletePainter(*this, &kControlDarkThemeComboBoxKey);
    }
    setNeedsDisplay(true);
}

void LCocoaComboBoxImpl::drawRectDarkThemeWithContext(const RECT& rect, zephon::paint::GraphicsContext& context) {
    if (auto* painter = LDarkThemeGetPainter<LComboBoxDark>(*this, &kControlDarkThemeComboBoxKey)) {
        // Kept in a local string so that its c_str stays valid through Draw.
        const std::string text = box_->Text();
        painter->Draw(context, text.c_str(), rect);
    }
}

void LCocoaComboBoxImpl::mouseEnteredDarkTheme() {
    if (auto* painter = LDarkThemeGetPainter<LComboBoxDark>(*this, &kControlDarkThemeComboBoxKey)) painter->SetHot(true);
}

void LCocoaComboBoxImpl::mouseExitedDarkTheme() {
    if (auto* painter = LDarkThemeGetPainter<LComboBoxDark>(*this, &kControlDarkThemeComboBoxKey)) painter->SetHot(false);
}

void LCocoaComboBoxImpl::mouseDownDarkTheme(double x) {
    if (x < frame().size.width - kArrowWidthPoints) return;  // the text part changes nothing
    if (auto* painter = LDarkThemeGetPainter<LComboBoxDark>(*this, &kControlDarkThemeComboBoxKey)) painter->SetDown(true);
}

void LCocoaComboBoxImpl::mouseUpDarkTheme() {
    if (auto* painter = LDarkThemeGetPainter<LComboBoxDark>(*this, &kControlDarkThemeComboBoxKey)) painter->SetDown(false);
}

void LCocoaComboBoxImpl::deallocDarkTheme() { LDarkThemeDeletePainter(*this, &kControlDarkThemeComboBoxKey); }

void LCocoaComboBoxImpl::setListRows(const std::vector<std::pair<std::string, bool>>& rows) {
    std::vector<zephon::ui::ComboBoxRow> list;
    list.reserve(rows.size());
    // Each pair holds an item's text and whether the row is a separator.
    for (const auto& [text, separator] : rows) list.push_back({text, separator});
    box_->SetRows(list);
}

int LCocoaComboBoxImpl::listSelectedRow() const { return box_->Active(); }

void LCocoaComboBoxImpl::selectListRow(int row) { box_->SetActive(row); }
