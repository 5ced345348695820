/*
 * Keeps a row of share buttons anchored at a right edge and turns mouse events into hot, pressed
 * and clicked states. Each button stores an offset left of the anchor (iRight, iTop), computed
 * from the current units when it is added and rescaled by UpdateButtonsLayout. The bar's width is
 * the button count times the pitch. The host calls Move, forwards the mouse events, repaints when
 * they return true and sends the command that EvLButtonUp returns.
 */
#include "mac/toolbars/share/tool_bar_share_link_bar.h"

#include "library/foundation/list_iterators.h"
#include "library/foundation/rectangle.h"
#include "library/foundation/string_helpers.h"
#include "mac/gui/paint_control.h"
#include "mac/paint/paint_surface.h"
#include "mac/toolbars/records/tool_bar_images.h"

LToolBarShareLinkBar::LToolBarShareLinkBar() = default;

LToolBarShareLinkBar::~LToolBarShareLinkBar() {
    buttons.Clear();
    menu.reset();
}

// The pitch depends on the units, so the width is recomputed whenever the units change, here and
// in SetUnits.
void LToolBarShareLinkBar::SetOwner(LPaintControl* owner, const LToolBarUnits& newUnits) {
    pOwner = owner;
    units = newUnits;
    UpdateBarWidth();
}

void LToolBarShareLinkBar::SetUnits(const LToolBarUnits& newUnits) {
    units = newUnits;
    UpdateBarWidth();
}

// The side is the same fraction of the character height that the tabbed toolbar uses for its help
// button, so both stand the same size in the tab row.
int LToolBarShareLinkBar::ButtonSide() const { return units.Y(0.941176f); }

int LToolBarShareLinkBar::ButtonPitch() const { return ButtonSide() + units.X(0.5f); }

LToolBarShareLinkBar::sLinkButton* LToolBarShareLinkBar::GetButton(int index) const {
    if (index < 0) return nullptr;
    return buttons.GetItemAtIndex(static_cast<unsigned long>(index));
}

LToolBarShareLinkBar::sLinkButton& LToolBarShareLinkBar::AddButton(int commandID, int imageID, const char* tip) {
    auto* button = new sLinkButton;
    const int index = GetButtonCount();
    button->iCommandID = commandID;
    button->iImageID = imageID;
    // Offsets are negative and count leftwards: with a side of 16 and a pitch of 20, button 0 sits
    // at -16, button 1 at -36 and button 2 at -56 from iRight.
    button->iX = -(index * ButtonPitch()) - ButtonSide();
    button->iY = 0;
    tstrlcpy(button->szTip, tip != nullptr ? tip : "", sizeof button->szTip);
    buttons.AddBottom(button);
    // A bar of a width that never follows its buttons could not be hit.
    UpdateBarWidth();
    return *button;
}

void LToolBarShareLinkBar::UpdateBarWidth() { iBarWidth = ButtonPitch() * GetButtonCount(); }

// Without a host, rect is left as the caller passed it.
void LToolBarShareLinkBar::GetBarPosition(LRectangle& rect) const {
    if (!HasHost()) return;
    rect.left = iRight - iBarWidth;
    rect.top = iTop;
    rect.right = iRight;
    rect.bottom = iTop + ButtonSide();
}

int LToolBarShareLinkBar::GetButtonUnderCursor(int x, int y) const {
    const int pitch = ButtonPitch();
    // While the units are unset the pitch is zero; returning -1 then also keeps the division below
    // from dividing by zero.
    if (pitch <= 0) return -1;
    if (x < iRight - iBarWidth + 1 || x >= iRight || y < iTop || y >= iTop + ButtonSide()) return -1;
    // Buttons count from the right edge: with iRight at 100 and a pitch of 20, x = 95 gives 0 and
    // x = 75 gives 1.
    return (iRight - x) / pitch;
}

void LToolBarShareLinkBar::SetActive(bool active) {
    bActive = active;
    EnableMenuItems();
}

void LToolBarShareLinkBar::EnableMenuItems() {
    if (!menu) return;
    menu->menu.EnableMenuItem(kCmdShareLinkBarHide, bActive);
    menu->menu.EnableMenuItem(kCmdShareLinkBarShow, !bActive);
}

LPopupMenu& LToolBarShareLinkBar::Menu() {
    if (!menu) {
        menu = std::make_unique<LPopupMenu>();
        menu->menu.AppendMenuItem(kCmdShareLinkBarHide, "Hide the Share Buttons");
        menu->menu.AppendMenuItem(kCmdShareLinkBarShow, "Show the Share Buttons");
        EnableMenuItems();
    }
    return *menu;
}

bool LToolBarShareLinkBar::EvMouseMove(int x, int y) {
    if (!bActive) return false;
    const int under = GetButtonUnderCursor(x, y);
    // During a press the hot and last-hot indexes stay as they were, so the tooltip state does not
    // change until the release.
    if (iPressedButton != -1) {
        // Only the pressed button follows the mouse until the release.
        if (sLinkButton* pressed = GetButton(iPressedButton)) {
            pressed->bPressedLook = pressed->bHot = under == iPressedButton;
        }
        return true;
    }
    const int old = iHotButton;
    // The previous hot button is kept so that IsCursorOnNewButton can tell a move onto another
    // button from a move within the same one.
    iLastHotButton = iHotButton;
    iHotButton = under;
    if (under == old) return false;
    int index = 0;
    for (LListIterator<sLinkButton> it(buttons); it.IsValid(); it.Next(), ++index) it->bHot = index == under;
    return true;
}

bool LToolBarShareLinkBar::EvLButtonDown(int x, int y) {
    if (!bActive) return false;
    iLastHotButton = iHotButton = -1;
    iPressedButton = GetButtonUnderCursor(x, y);
    if (iPressedButton == -1) return false;
    const sLinkButton* pressed = GetButton(iPressedButton);
    // A disabled button under the cursor still takes the press and returns true, but it is not
    // marked pressed, so its release sends nothing.
    if (pressed == nullptr || !pressed->bEnabled) iPressedButton = -1;
    int index = 0;
    for (LListIterator<sLinkButton> it(buttons); it.IsValid(); it.Next(), ++index) {
        it->bDown = it->bPressedLook = index == iPressedButton;
    }
    return true;
}

int LToolBarShareLinkBar::EvLButtonUp(int x, int y) {
    if (!bActive) return -1;
    const int under = GetButtonUnderCursor(x, y);
    // Pressed looks are cleared on every release, wherever it lands.
    for (LListIterator<sLinkButton> it(buttons); it.IsValid(); it.Next()) it->bDown = it->bPressedLook = false;
    int command = -1;
    // A command results only when the release lands on the button where the press began; sliding
    // off cancels the click.
    if (iPressedButton != -1 && under == iPressedButton) {
        if (const sLinkButton* pressed = GetButton(iPressedButton)) command = pressed->iCommandID;
    }
    iPressedButton = -1;
    return command;
}

// Unlike the other events this does not check bActive, so a right-click where an inactive bar's
// buttons lie still reports a hit; the menu's enabled item is then the one that shows the bar.
bool LToolBarShareLinkBar::EvRButtonDown(int x, int y) const { return GetButtonUnderCursor(x, y) >= 0; }

bool LToolBarShareLinkBar::EvMouseOut() {
    if (!bActive) return false;
    bool changed = false;
    for (LListIterator<sLinkButton> it(buttons); it.IsValid(); it.Next()) {
        // changed is true when at least one button was hot, which tells the host to repaint.
        changed = changed || it->bHot;
        it->bHot = false;
    }
    return changed;
}

void LToolBarShareLinkBar::Draw(LPaintContext& context) {
    if (!HasHost() || !bActive) return;
    const int side = ButtonSide();
    for (LListIterator<sLinkButton> it(buttons); it.IsValid(); it.Next()) {
        if (it->iImageID != 0) LGuiBitmapEnabledDisabledLoadFromBitmapOrIcon(it->image, it->iImageID);
        const int x = iRight + it->iX;
        const int y = iTop + it->iY;
        // The disabled look comes before the pressed look, which comes before the normal one; the
        // hot state does not change the image.
        const LGuiImage& look = !it->bEnabled     ? it->image.GetDisabled()
                                : it->bPressedLook ? it->image.GetPressed()
                                                   : it->image.GetNormal();
        if (look.IsValid()) LPaintSurface::DrawImage(context, look, x, y, side, side);
    }
}

void LToolBarShareLinkBar::GetToolTip(char* text) const {
    if (!bActive || iHotButton < 0) return;
    // At most 260 bytes are copied, the size of szTip and of the caller's buffer.
    if (const sLinkButton* hot = GetButton(iHotButton)) tstrlcpy(text, hot->szTip, 260);
}

void LToolBarShareLinkBar::GetCurrentButtonPosition(LRectangle& rect) const {
    if (!HasHost() || !bActive || iHotButton < 0) return;
    const sLinkButton* hot = GetButton(iHotButton);
    if (hot == nullptr) return;
    const int side = ButtonSide();
    rect.left = iRight + hot->iX;
    rect.top = iTop + hot->iY;
    rect.right = rect.left + side;
    rect.bottom = rect.top + side;
}

void LToolBarShareLinkBar::UpdateButtonsLayout() {
    if (!HasHost()) return;
    const double scale = units.scale;
    // dScale is the scale the offsets were last computed for; a recorded scale that is not
    // positive skips the rescale.
    if (scale != dScale && dScale > 0) {
        for (LListIterator<sLinkButton> it(buttons); it.IsValid(); it.Next()) {
            // Offsets are negative, so subtracting 0.5 before truncating toward zero rounds to the
            // nearest pixel: -13 at a change from scale 1 to 1.5 gives -19.5 - 0.5 = -20.
            it->iX = int(scale / dScale * it->iX - 0.5);
            it->iY = int(scale / dScale * it->iY - 0.5);
        }
        dScale = scale;
    }
    UpdateBarWidth();
}
