/*
 * Holds an item's data as public fields with thin accessors. The kind bits choose the item's type,
 * while the bool fields carry its look states. Layout writes iX, iY, iWidth and iHeight. Painting
 * reads them with the states, and marks the item shown once drawn.
 */
#pragma once
// One item of a tab of the painted tabbed toolbar: a button with an icon and
// a label, a check, group or drop-down item, a separator or the tab's
// chevron. It keeps its place in the button row and its looks' states.

#include <cstdint>

#include "library/foundation/rectangle.h"
#include "library/foundation/string_short.h"
#include "library/system/key.h"
#include "mac/paint/gui_bitmap_enabled_disabled.h"
#include "mac/paint/gui_brush.h"
#include "mac/paint/paint_surface.h"

class LToolBarItemInternal : public LPaintSurface {
public:
    // The bits can combine. A right-aligned separator also counts as a separator through
    // IsSeparator.
    enum Kind : uint32_t {
        kCheck = 1u << 1,
        kGroup = 1u << 2,
        kDropDown = 1u << 3,  // a separate menu part at the right
        kDropDownWhole = 1u << 4,
        kSeparator = 1u << 5,
        kSeparatorRightAligned = 1u << 6,
    };

    LToolBarItemInternal();
    ~LToolBarItemInternal() override;
    LToolBarItemInternal(const LToolBarItemInternal&) = delete;
    LToolBarItemInternal& operator=(const LToolBarItemInternal&) = delete;

    int iCommandID = 0;
    int iMenuCommandID = 0;
    // Painting loads the icon from the absolute value of this id.
    int16_t sIconID = 0;
    int16_t sOverlayID = 0;
    LStringShortTemplate<char> text;
    LStringShortTemplate<char> tip;
    int iX = 0;
    int iWidth = 0;
    int iY = 0;
    int iHeight = 0;
    LGuiBitmapEnabledDisabled icon;
    LGuiBitmapEnabledDisabled overlay;
    // Zero is a plain button.
    uint32_t kind = 0;
    bool bHot = false;
    bool bDown = false;
    bool bMenuDown = false;
    bool bShowingTip = false;
    bool bEnabled = true;
    bool bShown = false;
    bool bHidden = false;
    // Chevrons are marked here, apart from the kind bits.
    bool bChevron = false;
    bool bKeepButtonDown = false;
    bool bChecked = false;
    bool bGray = false;
    LKey shortCutKey;
    char szShortCutKeyDescription[260] = {};
    LGuiSolidPen penHot;

    bool IsSeparator() const { return (kind & (kSeparator | kSeparatorRightAligned)) != 0; }
    bool IsSeparatorRightAligned() const { return (kind & kSeparatorRightAligned) != 0; }
    // Leaves menu-down, checked and hidden unchanged.
    void ClearState() { bShown = bShowingTip = bHot = bDown = false; }

    int GetCommandID() const { return iCommandID; }
    int GetMenuCommandID() const { return iMenuCommandID; }
    const char* GetText() const { return text.c_str(); }
    const char* GetTip() const { return tip.c_str(); }
    LKey GetShortCutKey() const { return shortCutKey; }
    const char* GetShortCutKeyDescription() const { return szShortCutKeyDescription; }
    int GetX() const { return iX; }
    int GetWidth() const { return iWidth; }
    LRectangle GetRect() const { return LRectangle(iX, iY, iX + iWidth, iY + iHeight); }
    bool IsCheckItem() const { return (kind & kCheck) != 0; }
    bool IsGroupItem() const { return (kind & kGroup) != 0; }
    bool IsDropDown() const { return (kind & kDropDown) != 0; }
    bool IsDropDownWhole() const { return (kind & kDropDownWhole) != 0; }
    bool IsChevron() const { return bChevron; }
    bool IsHidden() const { return bHidden; }
    void Hide(bool hide) { bHidden = hide; }
    bool IsEnabled() const { return bEnabled; }
    bool IsGray() const { return bGray; }
    bool IsChecked() const { return bChecked; }
    void SetChecked(bool checked) { bChecked = checked; }
    bool IsHot() const { return bHot; }
    void MakeHot() { bHot = true; }
    void ClearHot() { bHot = false; }
    bool IsDown() const { return bDown; }
    void MakeDown() { bDown = true; }
    void ClearDown() { bDown = false; }
    bool IsMenuDown() const { return bMenuDown; }
    void MakeMenuDown() { bMenuDown = true; }
    void ClearMenuDown() { bMenuDown = false; }
    bool IsShown() const { return bShown; }
    void SetShown(bool shown = true) { bShown = shown; }
    bool IsKeepButtonDown() const { return bKeepButtonDown; }
    void KeepButtonDown(bool keep) { bKeepButtonDown = keep; }
    bool IsShowingTip() const { return bShowingTip; }
    void TipShown(bool shown) { bShowingTip = shown; }

    // The range is half-open: with iX 10 and width 40, x from 10 to 49 hits.
    bool IsXHit(int x) const { return iX <= x && x < iX + iWidth; }
    // Strictly past the right edge, so with iX 10 and width 40, x 50 is neither a hit nor to the
    // left; 51 is.
    bool IsToLeft(int x) const { return iX + iWidth < x; }
    // The drop-down's menu part: right of the icon's middle by half an icon
    // and 3 pixels.
    bool IsXMenuHit(int x) const { return x >= iX + iWidth / 2 + 16 + 3 && x < iX + iWidth; }
};
