#pragma once
// The painted tabbed toolbar: a tab row (tab titles, the share-link bar and
// a help button) over a button row (the current tab's items and a chevron
// that lists the items that do not fit). Layout is a function of the
// control's width, the window's units and the measured texts, so that it
// runs without a display; painting and the mouse build on it.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "library/foundation/point.h"
#include "library/foundation/rectangle.h"
#include "library/system/threads/timer_call_back.h"
#include "mac/gui/paint_control_pre_paint.h"
#include "mac/paint/gui_bitmap_enabled_disabled.h"
#include "mac/paint/gui_brush.h"
#include "mac/paint/gui_color.h"
#include "mac/paint/gui_font.h"
#include "mac/shell/mac_window.h"
#include "mac/toolbars/records/tool_bar_item.h"
#include "mac/toolbars/records/tool_bar_units.h"
#include "mac/toolbars/share/tool_bar_share_link_bar.h"
#include "mac/toolbars/tabbed/tabbed_tool_bar_tab_internal.h"
#include "mac/toolbars/tabbed/tabbed_tool_bar_window.h"

class LTabbedToolBar;
struct LKeyToCommandMap;

inline constexpr int kTabbedToolBarHelpButton = 1;

class LTabbedToolBarPrivate : public LPaintControlPrePaint {
public:
    struct TabColours {
        TabColours(LGuiColorRef outline, LGuiColorRef second, LGuiColorRef third, LGuiColorRef fourth,
                   LGuiColorRef fillColour);
        void Set(LGuiColorRef outline, LGuiColorRef second, LGuiColorRef third, LGuiColorRef fourth,
                 LGuiColorRef fillColour);
        LGuiSolidPen penOutline;
        LGuiSolidPen penSecond;
        LGuiColor colour3;
        LGuiColor colour4;
        LGuiColor fill;
    };

    struct HelpButton {
        int x = 0;
        int y = 0;
        LGuiBitmapEnabledDisabled image;
        int width = 16;
        int height = 16;
        int hotButton = 0;
        int pressedButton = 0;
        bool pressedLook = false;
        int tipButton = 0;
    };

    // Label widths: the tab font's when tabFont, else the item font's.
    using TextMeasure = std::function<int(const char* text, bool tabFont)>;

    LTabbedToolBarPrivate();
    ~LTabbedToolBarPrivate() override;

    // The window the toolbar lives in; null detaches. Sizes follow its units.
    void AttachWindow(LTabbedToolBarWindow* window);
    LTabbedToolBarWindow* GetWindow() const { return pWindow; }
    bool HasWindow() const { return pWindow != nullptr; }
    // How texts are measured outside a paint (a paint measures with its fonts).
    void SetTextMeasure(TextMeasure measure) { textMeasure = std::move(measure); }

    // Tabs and items from record tables; each tab's items end with a chevron.
    // With a key table, an item's command finds its shortcut there.
    void SetTabs(const LTabbedToolBarTab* list, const LKeyToCommandMap* keys = nullptr, unsigned long keyCount = 0);
    int GetTabCount() const { return int(tabs.size()); }
    LTabbedToolBarTabInternal* Tab(int index) const {
        return index >= 0 && index < GetTabCount() ? tabs[size_t(index)].get() : nullptr;
    }
    LTabbedToolBarTabInternal* CurrentTab() const { return Tab(iCurrentTab); }
    LToolBarItemInternal* FindItem(int commandID) const;

    void TabHide(int index);
    void ShareLinkBarHide();
    void ShareLinkBarShow();
    void UpdateToolBarSizes();
    int GetToolbarHeight() const { return iButtonRowHeight; }
    int GetTabbedToolBarHeight() const { return iButtonRowHeight + iTabRowHeight; }
    int GetTabAreaWidth() const { return GetWidthPixels(); }
    bool MenuIsAvailable() const { return true; }
    int TabWidth(int index) const;
    int TabsWidth() const;
    void GetTabPoints(int index, LPoint points[4]) const;
    bool IsTabTextColorSoft(int index) const { return iStrongTab != -1 && index != iStrongTab; }

    // The tab row: the right part (help button, share-link bar) and the tabs fitted and placed.
    void LayoutTabRow();
    // The current tab's button row; the items to draw, last first. Items left
    // out are cleared for the chevron menu.
    std::vector<LToolBarItemInternal*> LayoutButtonRow();
    // Both rows laid out as a paint lays them out, the chosen items marked shown.
    void Arrange();
    void MeasureToolbarButton(LToolBarItemInternal& item, bool fromRight, int& x, int top, int height) const;
    // The chevron menu of the current tab's items that did not fit.
    std::vector<LTabbedToolBarMenuEntry> ChevronMenuEntries() const;
    void ShowChevronMenu();

    // Mouse, in pixels of the control.
    void EvMouseIn() override;
    void EvMouseOut() override;
    void EvMouseMove(int x, int y) override;
    void EvLButtonDown(int x, int y) override;
    void EvLButtonUp(int x, int y) override;
    void EvRButtonDown(int x, int y) override;
    void EvDoubleClick(int x, int y) override { EvLButtonDown(x, y); }
    void PaintControlCommand(int id, int notify) override;
    void EvSize() override { Update(); }
    void EvDisplayScaleFactorChanged(double scale) override;
    void Prepaint(LPaintContext& context) override;

    bool IsAPopupOpenOrWindowDisabled(bool) const { return false; }
    void TabToolBarUpdate(int index);
    void UpdateTab(int index);
    void UpdateItem(const LToolBarItemInternal& item);
    void UpdateShareLinkBar();
    int WhichButtonHit(int x, int y) const;
    LRectangle GetButtonRect(int id) const;
    bool OpenPopupMenu(int x, int y, uint32_t& lastClick);
    bool DepressToolbarButton(int x, int y, uint32_t& lastClick);
    void tmntfTimer();
    bool IsInRow(int y) const { return iTabRowHeight <= y && y <= iTabRowHeight + iButtonRowHeight; }

    LTabbedToolBar* pToolBar = nullptr;
    LTabbedToolBarWindow* pWindow = nullptr;
    LMacWindow::LToolTip toolTip;
    std::vector<std::unique_ptr<LTabbedToolBarTabInternal>> tabs;
    int iToolID = 0;
    LGuiColor crTabRow;
    LGuiSolidPen penLine;
    LGuiSolidPen penLine2;
    TabColours coloursCurrent;
    TabColours coloursHot;
    TabColours coloursFirst;
    TabColours coloursFirstHot;
    LGuiFont fontTab;
    LGuiFont fontButton;
    int iCurrentTab = 1;
    int iHotTab = -1;
    int iTabRowHeight = 25;
    int iTabTop = 2;
    int iTabHeight = 23;
    int iMinTabWidth = 55;
    int iTabGap = 0;
    int iPressedTab = -1;
    int iButtonRowHeight = 50;
    HelpButton helpButton;
    int iTabsRight = 0;
    LPoint ptMenu[2];
    LToolBarItemInternal* pCapturedItem = nullptr;
    LToolBarShareLinkBar bar;
    bool bShareBarWanted = true;
    int iIconSize = 32;
    LTimerCallBack<LTabbedToolBarPrivate> timer;
    int iStrongTab = -1;

protected:
    // The mouse as the control holds it; a test drives them without a display.
    virtual bool IsLBtnDown() const;
    virtual void CaptureMouse() { SetCapture(); }
    virtual void ReleaseMouse() { ReleaseCapture(); }
    virtual bool HoldsMouse() const { return IsCaptured(); }

private:
    LToolBarUnits Units() const;
    int MeasureText(const char* text, bool tabFont) const;
    void SetThemeColours();
    void ShowTipText(const char* text);
    void RemoveTip();
    bool TabHit(const LTabbedToolBarTabInternal& tab, int x, int y) const;
    // The shown, enabled item under x in the row, every other item's hot look
    // cleared; null off the row and right after a press of tab 0.
    LToolBarItemInternal* ItemToPress(int x, int y, uint32_t lastClick);
    void DrawTab(LPaintContext& context, int index, const TabColours* colours);
    void DrawToolbar(LPaintContext& context);
    void DrawButton(LPaintContext& context, LToolBarItemInternal& item);
    void DrawChevron(LPaintContext& context, const LToolBarItemInternal& item);
    void DrawDownButton(LPaintContext& context, int x, int y, int w, int h);
    void DrawHotButton(LPaintContext& context, const LToolBarItemInternal& item, int x, int y, int w, int h);
    void DrawMenuDownButton(LPaintContext& context, const LToolBarItemInternal& item, int x, int y, int w, int h);
    void DrawButtonDropdown(LPaintContext& context, const LToolBarItemInternal& item, bool hot);
    void DrawButtonWholeDropdown(LPaintContext& context, const LToolBarItemInternal& item);
    void GetToolbarButtonPoints(const LToolBarItemInternal& item, int x, int w, LPoint points[9]) const;

    TextMeasure textMeasure;
    LPaintContext* measuringContext = nullptr;
};
