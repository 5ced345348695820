#pragma once
// The share-link bar: a short row of small image buttons that a painted
// toolbar draws at the right end of its tab row. The bar keeps its geometry
// and its buttons' hot, pressed and enabled states; its host moves it,
// forwards the mouse, draws it and sends the command of a clicked button.
// Buttons count from the right: index 0 stands at the bar's right edge.

#include <memory>

#include "library/foundation/list.h"
#include "mac/dialogs/menus/popup_menu.h"
#include "mac/paint/gui_bitmap_enabled_disabled.h"
#include "mac/toolbars/records/tool_bar_units.h"

class LPaintContext;
class LPaintControl;
class LRectangle;

inline constexpr int kCmdShareLinkBarHide = 9301;
inline constexpr int kCmdShareLinkBarShow = 9302;

class LToolBarShareLinkBar {
public:
    struct sLinkButton : LListable {
        int iCommandID = 0;
        int iX = 0;
        int iY = 0;
        bool bHot = false;
        bool bDown = false;
        bool bPressedLook = false;
        bool bEnabled = true;
        LGuiBitmapEnabledDisabled image;
        char szTip[260] = {};
        int iImageID = 0;  // loaded on the first draw
    };

    LToolBarShareLinkBar();
    ~LToolBarShareLinkBar();
    LToolBarShareLinkBar(const LToolBarShareLinkBar&) = delete;
    LToolBarShareLinkBar& operator=(const LToolBarShareLinkBar&) = delete;

    // The host and the units it measures in (its window's).
    void SetOwner(LPaintControl* owner, const LToolBarUnits& units);
    void SetUnits(const LToolBarUnits& units);
    LPaintControl* GetOwner() const { return pOwner; }

    // A button at the bar's left end, in the next slot leftwards.
    sLinkButton& AddButton(int commandID, int imageID, const char* tip);
    int GetButtonCount() const { return int(buttons.GetSize()); }
    sLinkButton* GetButton(int index) const;

    void Move(int x, int y) {
        iRight = x;
        iTop = y;
    }
    int GetBarLeftBorder() const { return iRight - iBarWidth; }
    int GetBarWidth() const { return iBarWidth; }
    void GetBarPosition(LRectangle& rect) const;
    int GetButtonUnderCursor(int x, int y) const;
    void SetActive(bool active);
    bool IsBarActive() const { return bActive; }
    bool IsCursorOnBar() const { return iHotButton >= 0; }
    bool IsCursorOnNewButton() const { return iHotButton >= 0 && iHotButton != iLastHotButton; }
    bool IsToolTipShowing() const { return iLastHotButton >= 0; }
    int GetHotButton() const { return iHotButton; }
    int GetPressedButton() const { return iPressedButton; }

    // Mouse events in the host's pixels; true when the bar is to be painted again.
    bool EvMouseMove(int x, int y);
    bool EvLButtonDown(int x, int y);
    // The command to send, or -1.
    int EvLButtonUp(int x, int y);
    bool EvRButtonDown(int x, int y) const;
    bool EvMouseOut();

    void Draw(LPaintContext& context);
    // The hot button's tip into text (260 bytes); text untouched otherwise.
    void GetToolTip(char* text) const;
    void GetCurrentButtonPosition(LRectangle& rect) const;
    // Offsets follow a change of the host's scale; the width follows the buttons.
    void UpdateButtonsLayout();

    // Button side and pitch in pixels.
    int ButtonSide() const;
    int ButtonPitch() const;

    // The context menu, made when first shown (menus need the display);
    // it hides (9301) and shows (9302) the bar, one of them enabled.
    LPopupMenu& Menu();
    bool HasMenu() const { return menu != nullptr; }

private:
    void EnableMenuItems();

    bool HasHost() const { return pOwner != nullptr; }
    void UpdateBarWidth();

    LPaintControl* pOwner = nullptr;
    bool bActive = true;
    int iRight = 0;
    int iTop = 0;
    int iBarWidth = 0;
    int iHotButton = -1;
    int iLastHotButton = -1;
    int iPressedButton = -1;
    LList<sLinkButton> buttons;
    double dScale = 1.0;
    LToolBarUnits units;
    std::unique_ptr<LPopupMenu> menu;
};
