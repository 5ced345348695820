// LMacWindow: buttons, check boxes and the standard button row.

#include <algorithm>

#include "mac/controls/buttons/button_flags.h"
#include "mac/controls/buttons/button_row.h"
#include "mac/controls/buttons/cocoa_button_impl.h"
#include "mac/controls/dark_theme/dark_theme_controls.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/window.h"
#include "platform/ui/thread_check.h"

namespace detail_buttons {

// A new button's place in points, before the layout moves it.
const LNativeRect kUnplaced = LMakeRect(0, -300, 500, 30);

// ButtonInit: the kind by the id and the flags, then the image and title.
void ButtonInit(LCocoaButtonImpl& button, const LButtonFlags& flags) {
    // The help id takes precedence over the flags, so the help type is set here whatever the
    // check-style flag says.
    if (button.tag() == kCmdHelp) {
        button.setTypeHelpButton();
    } else if (flags.IsCheckStyle()) {
        button.setTypeCheckButton();
    } else {
        button.setTypeCoolButton();
    }
    // Image buttons with a title get the image on the left, or the text below it when asked.
    // Without a title they show only the image. Left text alignment is set only for text beside an
    // image or for text-only buttons.
    if (flags.IsImageIcon() || flags.IsImageBitmap()) {
        if (!button.title().empty()) {
            if (flags.IsTextBelowImage()) {
                button.setTextBelowImage();
                return;
            }
            if (flags.IsTextAlignLeft()) button.setTextAlignmentLeft();
            button.setImagePosition(LCocoaButtonImpl::kImageLeft);
            return;
        }
        button.setImagePosition(LCocoaButtonImpl::kImageOnly);
        return;
    }
    if (flags.IsTextAlignLeft()) button.setTextAlignmentLeft();
    button.setImagePosition(LCocoaButtonImpl::kImageNone);
}

}  // namespace detail_buttons

using detail_buttons::ButtonInit;

// Callers treat a null result as no such button.
LCocoaButtonImpl* LMacWindow::GetButtonImpl(int id) const { return ControlGetImplById<LCocoaButtonImpl>(id); }

void LMacWindow::AddButton(int id, const char* text, const LButtonFlags& flags) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return;
    // The button starts at the kUnplaced frame until a layout moves it.
    auto button = std::make_shared<LCocoaButtonImpl>(detail_buttons::kUnplaced, this);
    button->setID(id);
    button->setText(text);
    // ButtonInit reads the tag and the title, so the id and the text must be set before it.
    ButtonInit(*button, flags);
    hWindow->addSubview(button);
    // The dark theme setup is passed only the id, so it runs after the button has joined the
    // window.
    if (IsDarkThemeEnabled()) LDarkThemeButtonInit(static_cast<LWindow&>(*this), id);
}

void LMacWindow::AddButton(int id, const char* text) { AddButton(id, text, LButtonFlags()); }

void LMacWindow::AddButton(int id, const char* text, const LButtonFlags& flags, int x, int y, int width, int height,
                           bool) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return;
    LNativeRect frame = LMakeRect(x, y, width, height);
    // The bezel's own margin, where the theme draws one.
    if (!IsDarkThemeEnabled()) frame = LMakeRect(x - 2, y, width + 4, height + 4);
    frame = LBackingAlignedRect(frame, GetBackingScaleFactor(), LAlign::kNearest);
    auto button = std::make_shared<LCocoaButtonImpl>(frame, this);
    button->setID(id);
    button->setText(text);
    ButtonInit(*button, flags);
    hWindow->addSubview(button);
    if (IsDarkThemeEnabled()) LDarkThemeButtonInit(static_cast<LWindow&>(*this), id);
}

void LMacWindow::AddPushButton(int id, const char* text, int x, int y, int width, int height) {
    AddButton(id, text, LButtonFlags(), x, y, width, height, false);
    // The push type replaces whatever kind ButtonInit chose.
    if (LCocoaButtonImpl* button = GetButtonImpl(id)) button->setTypePushButton();
}

void LMacWindow::AddSpecialButton(int id, const char* text) {
    // A special button is 96 logical points wide and one button height tall, placed at 0,0 for the
    // row layout to move.
    AddPushButton(id, text, 0, 0, GetPixelsFromLogicalPoints(96), GetButtonHeightPixels());
}

void LMacWindow::AddCheckBox(int id, const char* text, int x, int y, int width, int height) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return;
    // Check boxes keep their frame exactly as given, without the bezel margin or the pixel
    // alignment that AddButton applies.
    auto box = std::make_shared<LCocoaButtonImpl>(LMakeRect(x, y, width, height), this);
    box->setID(id);
    box->setText(text);
    box->setTypeCheckBox();
    box->setTextAlignmentLeft();
    hWindow->addSubview(box);
    if (IsDarkThemeEnabled()) LDarkThemeCheckBoxInit(static_cast<LWindow&>(*this), id);
}

void LMacWindow::AddOkButton(const char* text) {
    AddButton(kCmdOk, text);
    _SetButtonStyleOk(kCmdOk);
}

void LMacWindow::AddCancelButton(const char* text) {
    AddButton(kCmdCancel, text);
    _SetButtonStyleCancel(kCmdCancel);
}

void LMacWindow::AddOkCancel(const char* okText) {
    AddOkButton(okText);
    AddCancelButton();
}

void LMacWindow::AddOk(int x, int y, int width, const char* text) {
    // These positioned OK and Cancel variants use a fixed height of 21.
    AddPushButton(kCmdOk, text, x, y, width, 21);
    _SetButtonStyleOk(kCmdOk);
}

void LMacWindow::AddCancel(int x, int y, int width) {
    AddPushButton(kCmdCancel, "Cancel", x, y, width, 21);
    _SetButtonStyleCancel(kCmdCancel);
}

// The help button has an empty title, and ButtonInit types it as help by its id.
void LMacWindow::AddHelp(int x, int y) { AddButton(kCmdHelp, "", LButtonFlags(), x, y, 21, 21, false); }

void LMacWindow::_SetButtonStyleOk(int id) {
    LCocoaButtonImpl* button = GetButtonImpl(id);
    if (button == nullptr) return;
    // Return presses the OK button, and Escape (\x1B) presses the cancel button below.
    button->setKeyEquivalent("\r");
    button->setTypePushButton();
}

void LMacWindow::_SetButtonStyleCancel(int id) {
    LCocoaButtonImpl* button = GetButtonImpl(id);
    if (button == nullptr) return;
    button->setKeyEquivalent("\x1B");
    button->setTypePushButton();
}

void LMacWindow::SetButtonText(int id, const char* text) {
    if (LCocoaButtonImpl* button = GetButtonImpl(id)) button->setText(text);
}

char* LMacWindow::GetButtonText(int id, char* out) const {
    // A null buffer comes back as it was. Otherwise it is emptied first, so a missing button
    // yields an empty string.
    if (out == nullptr) return out;
    out[0] = 0;
    if (LCocoaButtonImpl* button = GetButtonImpl(id)) button->getText(out);
    return out;
}

void LMacWindow::SetCheck(int id, bool check) {
    LCocoaButtonImpl* button = GetButtonImpl(id);
    if (button == nullptr) return;
    // Radio buttons only take the new state, with no check-type text colour update.
    if (button->isTypeRadioButton()) {
        SetRadioCheck(id, check);
        return;
    }
    button->setState(check ? 1 : 0);
    if (button->isTypeCheckButton()) button->updateCheckTypeTextColor();
}

void LMacWindow::SetRadioCheck(int id, bool check) {
    if (LCocoaButtonImpl* button = GetButtonImpl(id)) button->setState(check ? 1 : 0);
}

bool LMacWindow::GetCheck(int id) const {
    LCocoaButtonImpl* button = GetButtonImpl(id);
    return button != nullptr && button->state() == 1;
}

int LMacWindow::GetCheckTriState(int id) const {
    LCocoaButtonImpl* button = GetButtonImpl(id);
    if (button == nullptr) return -1;
    const int state = button->state();
    // Maps state 0 to 0 and state 1 to 2, and any other state to 1. A missing button gives -1.
    return state == 0 ? 0 : state == 1 ? 2 : 1;
}

bool LMacWindow::DisclosureTriangleIsOpen(int id) const {
    LCocoaButtonImpl* button = GetButtonImpl(id);
    // Any non-zero state counts as open.
    return button != nullptr && button->state() != 0;
}

int LMacWindow::MeasureButtonWidthPixels(int id) const {
    LCocoaButtonImpl* button = GetButtonImpl(id);
    if (button == nullptr) return 0;
    // Four points are added to the intrinsic width, and the cast drops any fraction before the
    // conversion to pixels.
    return GetPixelsFromLogicalPoints(int(button->intrinsicContentWidth() + 4));
}

int LMacWindow::MeasureOkButtonWidthPixels() const {
    // OK and Cancel are at least 96 logical points wide. A missing button measures 0, so it also
    // comes out as 96.
    return std::max(MeasureButtonWidthPixels(kCmdOk), GetPixelsFromLogicalPoints(96));
}

int LMacWindow::MeasureCancelButtonWidthPixels() const {
    return std::max(MeasureButtonWidthPixels(kCmdCancel), GetPixelsFromLogicalPoints(96));
}

int LMacWindow::MeasureCheckBoxWidthPixels(const char* text) const {
    return GetCheckBoxWidthPixelsWithTextSpace() + MeasureStaticTextWidthPixels(text);
}

int LMacWindow::MeasureCheckBoxWidthPixels(int id) const {
    // The title is read into a 260-character buffer and measured with the check box's text space
    // added.
    char title[260];
    return MeasureCheckBoxWidthPixels(GetButtonText(id, title));
}

namespace detail_buttons {

// Which standard buttons the row has and how wide they are.
LButtonRowInput RowInput(const LMacWindow& w, int x, int y, int width, int height) {
    // Gathers the window's metrics and which standard buttons exist. Widths are measured only for
    // buttons that are present.
    LButtonRowInput in;
    in.x = x;
    in.y = y;
    in.width = width;
    in.height = height;
    in.metrics.marginWidth = w.GetMarginWidthPixels();
    in.metrics.marginHeight = w.GetMarginHeightPixels();
    in.metrics.spacerWidth = w.GetSpacerWidthPixels();
    in.metrics.buttonHeight = w.GetButtonHeightPixels();
    in.metrics.helpWidth = w.GetHelpButtonWidthPixels();
    in.metrics.helpHeight = w.GetHelpButtonHeightPixels();
    in.metrics.characterHeight = w.MapCharacterUnitsToPixelsY(1.0f);
    in.separatorLineHeight = w.GetPixelsFromLogicalPoints(2.0);
    // Presence is judged by the control handle, so the layout can skip any separator or button the
    // window lacks.
    in.hasSeparator = w.GetControlHandle(kButtonRowSeparatorId) != nullptr;
    in.hasHelp = w.GetControlHandle(kCmdHelp) != nullptr;
    in.hasOk = w.GetControlHandle(kCmdOk) != nullptr;
    in.hasCancel = w.GetControlHandle(kCmdCancel) != nullptr;
    if (in.hasOk) in.okWidth = w.MeasureOkButtonWidthPixels();
    if (in.hasCancel) in.cancelWidth = w.MeasureCancelButtonWidthPixels();
    return in;
}

void PlaceRow(LMacWindow& w, const LButtonRowPlaces& places) {
    auto place = [&w](int id, const LButtonRowPlace& p) {
        // Controls the layout did not place keep their current frames.
        if (p.placed) w.MoveControlPixels(id, p.x, p.y, p.width, p.height);
    };
    place(kButtonRowSeparatorId, places.separator);
    place(kCmdHelp, places.help);
    place(kCmdOk, places.ok);
    place(kCmdCancel, places.cancel);
}

}  // namespace detail_buttons

void LMacWindow::LayoutOkCancelHelp(int x, int y, int width, int height) {
    zephon::ui::AssertMainThread();
    // The row input is read from the window as it stands, so the buttons must exist before this is
    // called.
    const LButtonRowInput in = detail_buttons::RowInput(*this, x, y, width, height);
    detail_buttons::PlaceRow(*this, LButtonRowLayout(in));
}

void LMacWindow::LayoutOkCancelHelpSpecial(int id, int x, int y, int width, int height) {
    zephon::ui::AssertMainThread();
    LButtonRowInput in = detail_buttons::RowInput(*this, x, y, width, height);
    if (LCocoaButtonImpl* special = GetButtonImpl(id)) {
        in.hasSpecial = true;
        // A check-box special is measured as the box plus its title. Any other special is measured
        // by its button width.
        in.specialWidth = special->isTypeCheckBox() ? MeasureCheckBoxWidthPixels(id) : MeasureButtonWidthPixels(id);
    }
    const LButtonRowPlaces places = LButtonRowLayoutSpecial(in);
    detail_buttons::PlaceRow(*this, places);
    // PlaceRow moves only the four fixed ids, so the special control is moved here.
    if (places.special.placed) {
        MoveControlPixels(id, places.special.x, places.special.y, places.special.width, places.special.height);
    }
}
