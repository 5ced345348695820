#pragma once
// LMacWindow: the platform window of every window of the system. It creates
// and owns the toplevel (or, for an embedded window, its view inside another
// window), its delegate and its content view; runs the window modal, as a
// popup or floating; converts sizes between pixels, points, character units
// and dialog units; places windows in the screen pixel space; shows, hides,
// enables and focuses them; and draws the dark theme's caption.
//
// Sizes and positions of this interface are device pixels; the window system
// works in points (pixels / backing scale factor). Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "library/foundation/point.h"
#include "library/foundation/rectangle.h"
#include "library/foundation/string_list.h"
#include "mac/shell/cocoa_window.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "mac/shell/native_geometry.h"

class LAppDelegate;
class LMacWindowManager;
class LNativeWindow;
class LResizableEvents;
class LScrollView;
struct LKeyToCommandMap;

// How a run places its window: 1 over the parent, 2 on its screen, any other
// value leaves it where it is.
using LCocoaDialogCenterMode = int;

namespace zephon::paint {
class Font;
}

class LMacWindow : public LCocoaWindow {
public:
    // The panel of a tip, made by the controls layer (LCocoaTooltipImpl):
    // the window itself only hides it and lets it go.
    class LToolTipPanel {
    public:
        virtual ~LToolTipPanel() = default;
        virtual void orderOut() = 0;
    };
    // Owns at most one tip panel, made when it is first needed. On this
    // platform the texts of control tooltips live on the controls, so the
    // record handed to the tooltip operations stores nothing of them.
    struct LToolTip {
        LToolTip() = default;
        ~LToolTip() { Destroy(); }
        LToolTip(const LToolTip&) = delete;
        LToolTip& operator=(const LToolTip&) = delete;
        void Destroy() { panel.reset(); }
        std::shared_ptr<LToolTipPanel> panel;
    };
    // A tip that follows the pointer, in a plain panel. Owned by the code
    // that shows it.
    struct TrackableTip : LToolTip {};
    // Hides the tip's panel when there is one.
    static void TrackableTipHide(TrackableTip& tip);
    // The window's one bubble tip: its panel and the control it points at.
    struct BubbleTip : LToolTip {
        std::weak_ptr<LNativeView> control;
    };
    // Forgets the control and hides the panel, when there is one.
    static void BubbleTipHide(BubbleTip& tip);
    void BubbleTipHide() { BubbleTipHide(bubbleTip); }
    BubbleTip& GetBubbleTip() { return bubbleTip; }
    // One row of a tooltip table.
    struct ToolListItem {
        int32_t id;
        const char* text;
    };

    LMacWindow();
    // Not virtual (see LCocoaWindow); the owner closes the window first.
    ~LMacWindow();

    // Slots after those of LCocoaWindow.
    void Close(int code) override;
    void Close() override { Close(kCmdCancel); }
    virtual void Command(int id, int notify);
    virtual void CmHelp() { DisplayHelpContents(); }
    virtual void EvShow() {}
    virtual void EvHide() {}
    virtual void EvActivate() {}
    virtual void EvDeactivate() {}
    virtual void WindowSizeSettingsStore(const char* section);
    virtual void EnableMenuItem(int, bool) {}
    virtual void EnableMenuItemList(const int*, bool) {}
    virtual void EnableMenuItemRange(int, int, bool) {}
    virtual void EnableMenuItems(const int*, bool) {}
    virtual void CheckMenuItem(int, bool) {}
    virtual void CheckMenuRadioItem(int, int, int) {}
    virtual void SetMenuItemText(int, const char*) {}
    virtual void SetMenuItemText(int, const char*, unsigned) {}
    virtual void SetMenuItemText(int, const char*, const LKeyToCommandMap*, unsigned long) {}
    virtual void RemoveMenuItem(int) {}
    virtual void InsertMenuItem(int, int, const char*, unsigned) {}
    virtual void InsertMenuItemSeparator(int) {}
    virtual void InsertMenuItemSeparator(int, int) {}
    virtual void EvDevicesAdded(const LStringListTemplate<char>&) {}
    virtual void EvDevicesRemoved(const LStringListTemplate<char>&) {}
    virtual void EvScrollX(int) {}
    virtual void EvScrollY(int) {}

    // Creation (sizes in pixels; parentView is the parent's window handle).
    bool CreateNonResizableModelessWindow(int width, int height, LNativeView* parentView);
    bool CreateResizableModelessWindow(int width, int height, LNativeView* parentView);
    bool CreateNonResizableModalWindow(int width, int height, LNativeView* parentView);
    bool CreateResizableModalWindow(int width, int height, LNativeView* parentView);
    bool CreateModalWindow(int width, int height, unsigned long styleMask, LNativeView* parentView);
    bool CreateBorderlessWindow(int width, int height, bool panel, LNativeView* parentView);
    bool CreateCocoaWindow(int width, int height, unsigned long styleMask, bool panel, LNativeView* parentView);
    LNativeView* CreateEmbeddedWindow(LMacWindow& parent, bool hScroll, bool vScroll);
    // The scroll view around an embedded window with scrollers; null
    // otherwise.
    LCustomCocoaScrollView* GetEmbeddedScrollView() const;

    // Runs.
    void InitCommon(LCocoaDialogCenterMode mode, bool show);
    bool RunModal(LWindow* parent, LCocoaDialogCenterMode mode);
    bool RunPopup(LWindow* parent, LCocoaDialogCenterMode mode);
    bool RunFloating(LWindow* parent, LCocoaDialogCenterMode mode, bool show);
    void SetModal();
    void SetModeless();
    void SetFloating();
    bool IsModal() const;
    void DestroyCommon();
    static void DestroyPaintControls(LNativeView* view);
    void HandlersUninstallAll();

    // Family.
    void SetParent(LWindow* parent);
    LWindow* GetParent() const;
    LMacWindow* GetRealParent() const;
    LNativeView* GetRealWindowHandle() const;
    static LNativeWindow* GetCocoaWindow(LNativeView* view);
    bool IsRealWindow() const { return bRealWindow; }
    bool IsEmbeddedWindow() const { return !bRealWindow && pEmbeddedScrollView != nullptr; }
    void UpdateScrollEmbeddedWindow();
    void ModalDialogsPrevent() { bModalDialogsAllowed = false; }
    void ModalDialogsAllow() { bModalDialogsAllowed = true; }
    bool ModalDialogsAllowed() const { return bModalDialogsAllowed; }
    bool IsLxaGenerated() const { return bLxaGenerated; }
    bool IsReadyToCallLayoutControls() const { return bReadyToCallLayoutControls; }
    bool IsInitDialogCalled() const { return bReadyToCallLayoutControls; }
    void SetAppDelegate(LAppDelegate* delegate) { pAppDelegate = delegate; }
    void DisplayHelpContents() { DisplayHelpPage("index"); }
    void DisplayHelpPage(const char* page);
    LNativeWindow* GetPlatformWindow() const { return pCocoaWindow.get(); }
    LMacWindowManager* GetWindowManager() const { return pWindowManager.get(); }

    // Units.
    double GetBackingScaleFactor() const { return GetBackingScaleFactor(hWindow); }
    static double GetBackingScaleFactor(LNativeView* view);
    int GetPixelsFromLogicalPoints(int points) const;
    int GetPixelsFromLogicalPoints(double points) const;
    double GetPixelsFromLogicalPointsFloat(double points) const;
    double GetLogicalPointsFromPixels(double pixels) const;
    double GetLogicalPointsFromPixels(int pixels) const { return GetLogicalPointsFromPixels(double(pixels)); }
    int MapCharacterUnitsToPixelsX(float units) const;
    int MapCharacterUnitsToPixelsY(float units) const;
    int MapCharacterUnitsToPixelsX(int units) const { return MapCharacterUnitsToPixelsX(float(units)); }
    int MapCharacterUnitsToPixelsY(int units) const { return MapCharacterUnitsToPixelsY(float(units)); }
    int MapDialogUnitsToPixelsX(int units) const { return GetPixelsFromLogicalPoints(2 * units); }
    int MapDialogUnitsToPixelsY(int units) const { return GetPixelsFromLogicalPoints(2 * units); }
    void UpdateCharacterSizes(float widthPixels, float heightPixels, float widthPoints, float heightPoints);
    LNativeRect ConvertToCocoaRect(LNativeView* view, int x, int y, int width, int height) const;
    void ConvertFromCocoaRect(LNativeView* view, const LNativeRect& rect, int& x, int& y, int& width, int& height) const;
    void ConvertFromCocoaPoint(LNativeView* view, LNativePoint point, int& x, int& y) const;
    float GetCharWidthPixels() const { return fCharWidthPixels; }
    float GetCharHeightPixels() const { return fCharHeightPixels; }
    float GetCharWidthPoints() const { return fCharWidthPoints; }
    float GetCharHeightPoints() const { return fCharHeightPoints; }

    // Geometry (pixels of the screen pixel space).
    static LNativeRect ConvertScreenRectPixelsToPoints(const LNativeRect& pixels, int* screen);
    static LNativeRect ConvertScreenRectPointsToPixels(const LNativeRect& points, int screen);
    static int GetScreen(LNativeWindow* window);
    static void GetCursorPosPixels(int& x, int& y);
    void GetWindowPosition(int& x, int& y) const;
    void GetWindowSize(int& width, int& height) const;
    void GetClientSize(int& width, int& height) const;
    void GetClientSizeMinusToolbarMinusStatusBar(int& width, int& height) const;
    static void GetWindowRect(LNativeView* handle, RECT& rect);
    static void GetWindowRect(LNativeView* handle, RECT* rect) {
        if (rect != nullptr) GetWindowRect(handle, *rect);
    }
    void ClientToScreen(LPoint* point) const { ClientToScreen(hWindow, point); }
    void ClientToScreen(LNativeView* view, LPoint* point) const;
    void _GetControlAbsoluteScreenPositionPixels(LNativeView* view, int& x, int& y) const;
    LNativePoint ConvertToCocoaPointScreen(int x, int y) const;
    void MoveWindowPixels(int x, int y, int width, int height, bool restrictToScreen);
    void MoveWindowPixelsDontRestrictToMainMonitor(int x, int y, int width, int height) {
        MoveWindowPixels(x, y, width, height, false);
    }
    void SizeWindowPixels(int width, int height) { SizeDialogPixels(width, height); }
    void SizeDialogPixels(int width, int height);
    void SizeDialogPixelsMac(int width, int height, bool animate);
    void CenterDialog();
    void CenterToParent();
    void WindowSizeSettingsRestore(const char* section, int defaultWidth, int defaultHeight, int minWidth,
                                   int minHeight, bool defaultMaximized);
    bool IsWindowMaximized() const { return IsWindowMaximized(hWindow); }
    static bool IsWindowMaximized(LNativeView* handle);
    bool IsWindowMinimized() const { return IsWindowMinimized(hWindow); }
    static bool IsWindowMinimized(LNativeView* handle);
    bool IsWindowInFullScreen() const;
    int GetTitleBarHeightPixels() const { return GetTitleBarHeightPixels(hWindow); }
    static int GetTitleBarHeightPixels(LNativeView* handle);
    int GetToolbarHeightPixels() const { return GetToolbarHeightPixels(hWindow); }
    static int GetToolbarHeightPixels(LNativeView* handle);
    int GetStatusBarHeightPixels() const { return GetStatusBarHeightPixels(hWindow); }
    static int GetStatusBarHeightPixels(LNativeView* handle);
    int GetHScrollBarHeightPixels() const;
    int GetVScrollBarWidthPixels() const { return GetHScrollBarHeightPixels(); }
    int GetCenterMode() const { return iCenterMode; }

    // Visibility, focus and activation.
    void ShowWindow(bool show);
    void HideWindow() { ShowWindow(false); }
    bool IsWindowVisible() const;
    static bool IsWindowVisible(LNativeView* handle);
    bool IsWindowReallyVisible() const { return IsWindowReallyVisible(hWindow); }
    static bool IsWindowReallyVisible(LNativeView* handle);
    bool IsWindowEnabled() const;
    void EnableWindow() { EnableWindow(hWindow); }
    static void EnableWindow(LNativeView* handle) { EnableWindow(handle, true); }
    static void EnableWindow(LNativeView* handle, bool enable);
    void RedrawWindow();
    void SetWindowCloseButton(bool show);
    void MinimumSizeSet(int width, int height);
    void ResizableHandlerSet(LResizableEvents* handler);
    void SetFocus(int id);
    void _SetFocus(LNativeView* view);
    static LNativeView* GetFocus();
    static LNativeView* GetActiveWindow();
    bool IsWindowForeground() const { return IsWindowForeground(hWindow); }
    static bool IsWindowForeground(LNativeView* handle);
    static void SetWindowTop(LNativeView* handle);
    static void SetWindowTopNoFocus(LNativeView* handle);
    static void SetWindowFocusNoTop(LNativeView* handle);
    static void SetForegroundWindow(LNativeView* handle);
    bool IsCaptured() const;
    static void ReleaseCapture();
    void EvWindowDidBecomeKey();
    void EvWindowDidResignKey();
    void EvWindowWillMiniaturize();
    void EvWindowDidDeminiaturize() { EvShow(); }
    void EvApplicationWillHide() { EvWindowWillMiniaturize(); }
    void EvApplicationWillUnhide() { EvWindowDidDeminiaturize(); }

    // Controls by id: the first view carrying the id among the content
    // view's direct subviews and, for radio-button groups and up/down
    // inputs, their direct subviews (before the next subview); null for none.
    LNativeView* GetControlHandle(int id) const;
    static LNativeView* GetControlHandle(LNativeView* parent, int id);
    bool GetControlPixels(int id, int& x, int& y, int& width, int& height) const;
    // The view's size (truncated) and top-left corner in the content view
    // (rounded) in pixels; the second adds the toolbar's height to y.
    void _GetControlSizePixels(LNativeView* view, int& width, int& height) const;
    void _GetControlPositionMac(LNativeView* view, int& x, int& y) const;
    void _GetControlPositionPixels(LNativeView* view, int& x, int& y) const;
    // The first window bound to the view or a view above it; null for none.
    static LWindow* GetControlParent(LNativeView* view);

    // The members below, for controls of every kind, are defined in
    // mac/controls (mac_window_<topic>.cpp), which builds on this layer.

    // Lookup, typed accessors, showing, enabling, focus, placing, fonts and
    // the standard metrics (mac_window_controls.cpp).
    // The view of the id when it is a T (or derives from one), else null.
    template <class T>
    T* ControlGetImplById(int id) const {
        return dynamic_cast<T*>(GetControlHandle(id));
    }
    // The document view of the scroll view of the id when that is a T.
    template <class T>
    T* ScrollableControlGetImplById(int id) const {
        auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(GetControlHandle(id));
        return scroll != nullptr ? dynamic_cast<T*>(scroll->documentView()) : nullptr;
    }
    bool IsControlValid(int id) const { return GetControlHandle(id) != nullptr; }
    static int GetControlCID(LNativeView* view) { return view != nullptr ? view->tag() : 0; }
    // The view of the id, or the document view of a scroll view of the id.
    LNativeView* ControlGetRealControlHandle(int id) const;
    class LCocoaTextStaticImpl* GetStaticImpl(int id) const;
    class LCocoaHyperLinkImpl* GetHyperLinkImpl(int id) const;
    class LCocoaImageControlImpl* GetImageControlImpl(int id) const;
    // Any text field: static text, hyperlink, input, combo box.
    LNativeView* GetNSTextField(int id) const;

    void ShowControl(int id, bool show);
    void HideControl(int id, bool hide) { ShowControl(id, !hide); }
    // Showing a radio button shows its group too.
    static void _ShowControl(LNativeView* view, bool show);
    bool IsControlVisible(int id) const { return _IsControlVisible(GetControlHandle(id)); }
    bool _IsControlVisible(LNativeView* view) const;
    // Enabling is refused while the window (or the view of an embedded
    // window) is disabled; disabling never is.
    void EnableControl(int id, bool enable);
    static void EnableControl(LNativeView* view, bool enable);
    // True for an id without a control and a view that has no enabled state.
    bool IsControlEnabled(int id) const { return IsControlEnabled(GetControlHandle(id)); }
    static bool IsControlEnabled(LNativeView* view);
    bool _IsControlFocus(LNativeView* view) const;
    bool IsControlFocus(int id) const;

    // Places the control in client pixels, allowing for the bezel its class
    // draws outside its frame while its dark theme is off.
    void MoveControlPixels(int id, int x, int y, int width, int height);
    // Places the view exactly (client pixels).
    void MoveControlPixels(LNativeView* view, int x, int y, int width, int height);
    void SetControlHeightPixels(int id, int height);

    // An invalid font changes nothing.
    void SetControlFont(int id, class LGuiFont& font) { SetControlFont(GetControlHandle(id), font); }
    void SetControlFont(LNativeView* view, LGuiFont& font);
    // The view's font, or the label font at the system size.
    static void GetControlFont(LNativeView* view, LGuiFont& font);
    static int FontGetDefaultSizePixels(LNativeView* view);

    // Standard metrics in pixels, from the character cell.
    int GetMarginWidthPixels() const { return MapCharacterUnitsToPixelsX(2.0f); }
    int GetMarginHeightPixels() const { return MapCharacterUnitsToPixelsY(0.94f); }
    int GetSpacerWidthPixels() const { return MapCharacterUnitsToPixelsX(1.25f); }
    int GetSpacerHeightPixels() const { return MapCharacterUnitsToPixelsY(0.59f); }
    int GetTextHeightPixels() const { return MapCharacterUnitsToPixelsY(1.23f); }
    int GetTextWidthPixels() const { return 8; }
    int GetButtonHeightPixels() const { return MapCharacterUnitsToPixelsY(1.23f); }
    int GetButtonWidthPixels() const { return MapCharacterUnitsToPixelsX(12.5f); }
    int GetHelpButtonWidthPixels() const { return MapCharacterUnitsToPixelsY(1.23f); }
    int GetHelpButtonHeightPixels() const { return MapCharacterUnitsToPixelsY(1.23f); }
    int GetCheckBoxHeightPixels() const { return MapCharacterUnitsToPixelsY(1.23f); }
    int GetRadioButtonHeightPixels() const { return MapCharacterUnitsToPixelsY(1.23f); }
    int GetRadioButtonWidthPixels() const { return GetRadioButtonHeightPixels(); }
    int GetInputHeightPixels() const { return MapCharacterUnitsToPixelsY(1.23f); }
    int GetPullDownListHeightPixels() const { return MapCharacterUnitsToPixelsY(1.23f); }
    int GetPullDownListLayoutHeightPixels() const { return GetPullDownListHeightPixels(); }
    int GetProgressBarHeightPixels() const { return MapCharacterUnitsToPixelsY(0.35f); }
    int GetCheckBoxWidthPixelsWithTextSpace() const { return MapCharacterUnitsToPixelsX(3.0f); }

    // A position in the rows of a list view: no row while the pointer is null.
    struct LVIterator {
        void* pointer = nullptr;
        int32_t row = 0;
    };
    // -1 at no row, else the row, never below -1.
    static int GetListViewID(const LVIterator& it) {
        return it.pointer == nullptr ? -1 : (it.row < -1 ? -1 : it.row);
    }
    void SetAppIcon(int) {}
    void SetContextHelpButton(bool) {}
    // Releases the device-notification port and its iterators when the
    // window holds them; nothing installs them, so it finds none.
    void UninstallDeviceAddedAndRemoveEventHandler();

    // Static texts, hyperlinks, lines, images and painted controls
    // (mac_window_statics.cpp).
    // Creators without a rectangle park the control at x 0, y -300 points.
    void AddStatic(int id, const char* text);
    void AddStatic(int id, const char* text, const class LStaticFlags& flags);
    void AddStatic(int id, const LStaticFlags& flags) { AddStatic(id, "", flags); }
    // At a rectangle in points.
    void AddStatic(int id, const char* text, const LStaticFlags& flags, int x, int y, int width, int height);
    void SetStaticText(int id, const char* text);
    // The text of a static text, hyperlink or button, cut to 259 characters;
    // empty for any other id.
    void GetStaticText(int id, char* out) const;
    // The whole text of a static text or hyperlink; else out stays as it was.
    void GetStaticText(int id, LStringLongTemplate<char>& out) const;
    void SetStaticTextColor(int id, class LGuiColor color);
    // The background is drawn only while the brush is not transparent.
    void SetStaticTextBackgroundColor(int id, class LGuiBrush& brush);
    void SetStaticTextColorAndBackground(int id, LGuiColor color, LGuiBrush& brush);
    void AddHyperLink(int id, const char* text);
    // Pixels of the client area.
    LNativeView* AddHyperLink(int id, const char* text, const char* url, int x, int y, int width);
    LNativeView* AddHyperLink(int id, const char* text, const char* url, int x, int y, int width, int height);
    // Points; the style is an LStaticFlags alignment (1 centre, 2 right).
    LNativeView* AddHyperLinkWithStyle(int id, const char* text, const char* url, int style, int x, int y,
                                       int width);
    LNativeView* AddHyperLinkWithStyle(int id, const char* text, const char* url, int style, int x, int y,
                                       int width, int height);
    // An empty address clears the link's address.
    void HLInit(int id, const char* url);
    void HLInit(int id) { HLInit(id, ""); }
    void AddHLine(int id);
    // Points; one point high.
    void AddHLine(int id, int x, int y, int width);
    void AddHorizontalLine(int id) { AddHLine(id); }
    // Pixels; shows image resource `image` when it is above 0.
    void AddIcon(int id, int image, int x, int y, int width, int height);
    void AddIcon(int id) { AddIcon(id, -1, 0, -300, 500, 30); }
    void AddBitmap(int id, int x, int y, int width, int height) { AddIcon(id, -1, x, y, width, height); }
    void AddBitmap(int id) { AddBitmap(id, 0, -300, 500, 30); }
    void SetIconIcon(int id, class LGuiIcon& icon);
    void SetPictureImage(int id, int image);
    void SetPictureImageTransparent(int id, int image) { SetPictureImage(id, image); }
    // Each returns the outermost new view: the scroll view of a control
    // with scroll bars, whose painted view has the id -1.
    LNativeView* AddPaintControl(int id);
    LNativeView* AddPaintControl(int id, const class LPaintControlFlags& flags);
    // Points, not aligned.
    LNativeView* AddPaintControl(int id, int x, int y, int width, int height, const LPaintControlFlags& flags);
    LNativeView* AddViewSurface(int id, const LPaintControlFlags& flags) { return AddPaintControl(id, flags); }

    // Text measurement (mac_window_text_measure.cpp).
    // Whole pixels (ceiling) in a control's font, or in the label font at
    // the system size for ids of 0 or less; 0 for an id of 1 or more that
    // names no control with a font (or, measuring its own text, no text).
    int MeasureStaticTextWidthPixels(const char* text) const;
    int MeasureTextWidth(int id, const char* text) const;
    int MeasureTextWidth(int id) const;
    int MeasureStaticTextWidthPixels(int id) const;
    // Wrapped at a width in pixels: n lines of a font of p points are
    // n x p + (n + 1) x floor(p / 3) points high; an empty text 0.
    int MeasureTextHeight(const zephon::paint::Font& font, const char* text, int width) const;
    int MeasureTextHeight(const char* text, int width) const;
    int MeasureStaticTextHeightPixels(const char* text, int width) const { return MeasureTextHeight(text, width); }
    int MeasureTextHeight(int id, const char* text, int width) const;
    int MeasureTextHeight(int id, int width) const;
    int MeasureStaticTextHeightPixels(int id, int width) const;
    // Ascent and descent of the control's font, both positive; 0 and 0 for
    // an id without a control with a font.
    void GetTextMetricsPixels(int id, int& ascent, int& descent) const;

    // Buttons, check boxes and the standard button row
    // (mac_window_buttons.cpp).
    // The classes of the controls layer are named by elaborated type
    // specifiers, as this header of the layer below does not include them.
    void AddButton(int id, const char* text, const class LButtonFlags& flags);
    void AddButton(int id, const char* text);
    void AddButton(int id) { AddButton(id, ""); }
    // At a place in points; the final flag has no effect.
    void AddButton(int id, const char* text, const class LButtonFlags& flags, int x, int y, int width, int height,
                   bool);
    void AddPushButton(int id, const char* text, int x, int y, int width, int height);
    void AddSpecialButton(int id, const char* text);
    void AddCheckBox(int id, const char* text, int x, int y, int width, int height);
    void AddCheckBox(int id, const char* text) { AddCheckBox(id, text, 0, -300, 500, 30); }
    void AddOkButton(const char* text);
    void AddOkButton() { AddOkButton("OK"); }
    void AddCancelButton(const char* text);
    void AddCancelButton() { AddCancelButton("Cancel"); }
    void AddOkCancel(const char* okText = "OK");
    void AddHelpButton() { AddButton(kCmdHelp); }
    void AddOk(int x, int y, int width, const char* text);
    void AddOk(int x, int y, int width) { AddOk(x, y, width, "OK"); }
    void AddCancel(int x, int y, int width);
    void AddHelp(int x, int y);
    void _SetButtonStyleOk(int id);
    void _SetButtonStyleCancel(int id);
    class LCocoaButtonImpl* GetButtonImpl(int id) const;
    void SetButtonText(int id, const char* text);
    char* GetButtonText(int id, char* out) const;
    void SetCheck(int id, bool check);
    void SetRadioCheck(int id, bool check);
    bool GetCheck(int id) const;
    bool GetRadioCheck(int id) const { return GetCheck(id); }
    // -1 no button, 0 off, 1 mixed, 2 on.
    int GetCheckTriState(int id) const;
    bool DisclosureTriangleIsOpen(int id) const;
    int MeasureButtonWidthPixels(int id) const;
    // Command links (mac/dialogs/about): a bulleted title over a wrapped note;
    // a click posts the id. 0 x 0 for an id that is no command link.
    void AddCommandLink(int id, const char* title, const char* note);
    void MeasureCommandLinkButtonSizePixels(int id, int& width, int& height) const;
    int MeasureOkButtonWidthPixels() const;
    int MeasureCancelButtonWidthPixels() const;
    int MeasureCheckBoxWidthPixels(const char* text) const;
    int MeasureCheckBoxWidthPixels(int id) const;
    void LayoutOkCancelHelp(int x, int y, int width, int height);
    void LayoutOkCancelHelpSpecial(int id, int x, int y, int width, int height);

    // Text inputs, edit views and their field editors
    // (mac_window_inputs.cpp).
    void AddInput(int id, const class LInputFlags& flags);
    void AddInput(int id, const class LInputFlags& flags, int x, int y, int width);
    void AddEdit(int id, const class LEditFlags& flags, int x, int y, int width, int height);
    void AddEdit(int id, const class LEditFlags& flags) { AddEdit(id, flags, 0, -300, 500, 30); }
    void AddEditUnlimited(int id);
    // Plain inputs only (not password inputs).
    class LCocoaTextInputImpl* GetInputImpl(int id) const;
    class LCocoaEditViewImpl* GetEditViewImpl(int id) const;
    void SetText(int id, const char* text);
    void SetEditText(int id, const LStringLongTemplate<char>& text) { SetText(id, text.c_str()); }
    // Null, with out empty, when the id names no text control.
    char* GetText(int id, char* out, unsigned long length) const;
    char* GetText(int id, char* out) const { return GetText(id, out, 260); }
    char* GetTextAndTrim(int id, char* out) const;
    void GetText(int id, LStringLongTemplate<char>& out) const;
    void TextPromptSet(int id, const char* prompt);
    void HandleEditTextChange(int id, int command);
    void HandleEditRightClickMenuPaste(int id, int command);
    void HandleEditControlFilter(int id, bool (*filter)(LWindow&, const char*));
    bool IsEditControlFocus() const;

    // Pull-down lists, combo boxes, tab controls and progress bars
    // (mac_window_lists.cpp).
    // Frames in points; the typed accessors give null for a missing id or
    // another kind, and every operation then its neutral value.
    class LCocoaPullDownListImpl* GetPullDownListImpl(int id) const;
    class LCocoaComboBoxImpl* GetComboBoxImpl(int id) const;
    class LCocoaTabViewImpl* GetTabViewImpl(int id) const;
    class LCocoaProgressBarImpl* GetProgressBarImpl(int id) const;
    LNativeView* AddPullDownList(int id, int x, int y, int width, int height);
    void PDLInit(int) {}
    int PDLAddString(int id, const char* text);
    void PDLFill(int id, const char* const* texts);
    void PDLSetCurSel(int id, int index);
    int PDLGetCurSel(int id) const;
    char* PDLGetText(int id, char* out) const;
    LNativeView* AddComboBox(int id, int x, int y, int width);
    void CBInit(int) {}
    int CBAddString(LCocoaComboBoxImpl* box, const char* text);
    char* CBGetItemText(LCocoaComboBoxImpl* box, int index, char* out) const;
    int CBGetCount(LCocoaComboBoxImpl* box) const;
    char* CBGetText(int id, char* out) const;
    void CBSetText(int id, const char* text);
    int CBFindString(int id, const char* text);
    void CBSetCurSel(int id, int index);
    int CBGetCurSel(int id) const;
    void CBFill(int id, const char* const* texts);
    LNativeView* AddTabControl(int id, int x, int y, int width, int height, const class LTabControlFlags& flags);
    LNativeView* AddTabControl(int id, int x, int y, int width, int height);
    LNativeView* AddTabControl(int id);
    void TABInit(int id, const char** labels);
    void TABInit(int) {}
    void TABSetHeaderHeight(int, unsigned long) {}
    void TABDestroy(int) {}
    void TABInsertTab(int id, const char* label, int index);
    void TABRemoveTab(int id, int index);
    void TABClear(int id);
    int TABGetCount(int id) const;
    int TABGetCurSel(int id) const;
    void TABSetCurSel(int id, int index);
    char* TABGetText(int id, int index, char* out) const;
    void HandleTABSelChange(int id, int command);
    LNativeView* AddProgressBar(int id, int x, int y, int width);
    LNativeView* AddProgressBar(int id);
    void PBSetProgress(int id, double fraction);
    void PBSetProgressIndeterminateOn(int id);
    void PBSetProgressIndeterminateOff(int id);

    // Track bars, stand-alone scroll bars and volume sliders
    // (mac_window_sliders.cpp). Frames in points; a volume slider is 23
    // points high and shows the image resources iconMin and iconMax.
    class LCocoaTrackBarImpl* GetTrackBarImpl(int id) const;
    class LCocoaScrollBarImpl* GetScrollBarImpl(int id) const;
    class LCocoaVolumeSliderImpl* GetVolumeSliderImpl(int id) const;
    LNativeView* AddTrackBar(int id, int x, int y, int width, int height);
    LNativeView* AddScrollBar(int id, int x, int y, int width, int height);
    LNativeView* AddVolumeSlider(int id, int iconMin, int iconMax, int x, int y, int width);

    // Number inputs with up/down arrows and date pickers
    // (mac_window_steppers.cpp). Frames in points; the typed accessors give
    // null for a missing id or another kind. An up/down input's own input
    // carries the id + 1.
    class LCocoaInputUpDownImpl* GetInputUpDownImpl(int id) const;
    class LCocoaDateTimeImpl* GetDateTimeImpl(int id) const;
    LNativeView* AddInputUpDown(int id, int x, int y, int width, int height);
    LNativeView* AddDateTime(int id, int x, int y, int width, int height);

    // Bubble tips, trackable tips and tooltips (mac_window_tips.cpp).
    // Kinds: 1 information, 2 warning, 3 error; the panel shows the text
    // only. Positions are screen pixels unless said otherwise.
    void BubbleTipRun(int id, const char* text, int kind, const char* title);
    void BubbleTipRunInfo(int id, const char* text, const char* title) { BubbleTipRun(id, text, 1, title); }
    void BubbleTipRunWarning(int id, const char* text, const char* title) { BubbleTipRun(id, text, 2, title); }
    void BubbleTipRunError(int id, const char* text, const char* title) { BubbleTipRun(id, text, 3, title); }
    void PopupControlDataInvalid(int id, const char* text, const char* title) { BubbleTipRunWarning(id, text, title); }
    void PopupControlDataInvalid(int id, const char* text) { BubbleTipRunWarning(id, text, nullptr); }
    void BubbleTipRunAbsolute(const char* text, int x, int y, int kind, const char* title, bool flag);
    void BubbleTipShow(BubbleTip& tip, int id, const char* text, int kind, const char* title);
    void BubbleTipSetText(BubbleTip& tip, const char* text);
    void BubbleTipMove(BubbleTip& tip);
    void BubbleTipShowAbsolute(const char* text, int x, int y, int kind, const char* title, bool flag);
    void BubbleTipMoveAbsolute(BubbleTip& tip, int x, int y);
    void TrackableTipShow(TrackableTip& tip, LNativeView* view, const char* text, int x, int y, const char* title);
    void TrackableTipShow(TrackableTip& tip, int id, const char* text, int x, int y, const char* title);
    // x and y: a point of the client area, in pixels.
    void TrackableTipShowDialog(TrackableTip& tip, int id, const char* text, int x, int y, const char* title);
    void TrackableTipSetText(TrackableTip& tip, const char* text);
    void TrackableTipMove(TrackableTip& tip, int x, int y);
    // Tooltips of native controls, with the shortcut of the control's
    // command when the key table has one.
    void AddTool(LToolTip& tips, int id, const char* text);
    void AddTool(LToolTip& tips, int id, const char* text, const LKeyToCommandMap* keys, unsigned long keyCount);
    void AddTool(LToolTip&, int) {}
    void AddTools(LToolTip& tips, const ToolListItem* items, unsigned long count, const LKeyToCommandMap* keys,
                  unsigned long keyCount);
    void UpdateTool(LToolTip& tips, LNativeView* view, const char* text);
    void UpdateTool(LToolTip& tips, int id, const char* text, const RECT* rect, const LKeyToCommandMap* keys,
                    unsigned long keyCount);
    void RemoveTool(LToolTip& tips, int id);


    // An error alert with an OK button over the window, titled with the
    // product's name (defined with the alerts, mac/dialogs).
    void PopupBoxError(const char* text) const;

    // Popup menus at the mouse or at a client point in pixels, left or
    // right aligned (defined with the menus, mac/dialogs/menus).
    void DisplayPopupMenu(class LPopupMenu& menu);
    void DisplayPopupMenu(LPopupMenu& menu, bool rightAlign);
    void DisplayPopupMenuAtPointLeftAlign(LPopupMenu& menu, const LPoint& clientPixels);
    void DisplayPopupMenuAtPointRightAlign(LPopupMenu& menu, const LPoint& clientPixels);

    // The dark theme's caption.
    bool IsDarkThemeEnabled() const;
    void SetCaption(const char* text);
    void DarkThemeWindowCaptionViewAdd();
    void DarkThemeWindowCaptionViewRemove();
    bool DarkThemeWindowCaptionViewGet() const { return pCaptionView; }
    void ResizeCaptionFrame();
    void DarkThemeInitLXA();
    void DisableDarkTheme();
    std::string GetCaptionText() const { return strCaption; }

protected:
    // An embedded window moves and sizes itself through its own view and
    // scroll view; the dialog layer that builds them overrides these.
    virtual void MoveEmbeddedPixels(int x, int y, int width, int height);
    virtual void SizeEmbeddedPixels(int width, int height);

    BubbleTip bubbleTip;
    // Device notifications: no part of the system installs them; released
    // by HandlersUninstallAll.
    void* pDeviceNotifyPort = nullptr;
    uint32_t iterDeviceAdded = 0;
    uint32_t iterDeviceRemoved = 0;
    std::shared_ptr<LNativeWindow> pCocoaWindow;
    std::unique_ptr<LMacWindowManager> pWindowManager;
    LAppDelegate* pAppDelegate = nullptr;
    bool bPanel = false;
    bool bRealWindow = false;
    bool bEmbeddedHScroll = false;
    bool bEmbeddedVScroll = false;
    LScrollView* pEmbeddedScrollView = nullptr;
    bool bReadyToCallLayoutControls = false;
    float fCharWidthPixels;
    float fCharHeightPixels;
    float fCharWidthPoints = 8;
    float fCharHeightPoints = 17;
    int iCenterMode = 0;
    bool bDarkTheme = true;
    bool pCaptionView = false;  // the caption label exists in the title bar
    std::string strCaption;
    bool bLxaGenerated = false;
    bool bModalDialogsAllowed = true;
    bool bInModalRun = false;
    // The embedded window's own view tree (its scroll view or content view).
    std::shared_ptr<LNativeView> embeddedView_;

    // Closing, or closed and destroyed already (during its own start).
    bool IsClosingOrGone() const { return bClosing || hWindow == nullptr; }

    friend class LMacWindowManager;
};

// A tab page's view carries its tab item under this key; an embedded window
// on a page counts as visible only while its page is the selected one.
extern const unsigned char kTabViewItemKey;
class LTabViewItemState : public LAssociatedObject {
public:
    // 0 for the selected page.
    virtual int tabState() const = 0;
};

// Opens a help page for a window; subsystem 20 installs the opener. Until
// then nothing opens.
using LHelpPageOpener = void (*)(LNativeView* view, const char* page);
void LSetHelpPageOpener(LHelpPageOpener opener);
