/*
 * Fakes the platform a view surface runs on, so view tests run without a display. Control and
 * Window store each request the views make (focus, invalidated areas, captures, cursors, control
 * moves, tips, menus, commands) in public fields that tests read back. Timers and CallBackTimer
 * hold armed timers until a test calls Fire, which disarms first and then runs the handler. Dialog
 * and its subclasses act out opening and closing native dialogs and run a static test step in the
 * middle of a modal run. The LViewPlatform specialization for Control plugs these fakes, the
 * global clipboard and the theme switches into the view templates, and Hosted binds a surface to a
 * window.
 */
#pragma once
// A headless host for surfaces and controls that paint for real: the paint
// control and window record what the views ask of them, timers fire only when
// a test fires them, and painting goes through the paint context into a
// canvas. The dark theme's switch is a test setting.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "library/foundation/point.h"
#include "library/foundation/string_long.h"
#include "library/system/key.h"
#include "library/system/key_to_command_map.h"
#include "library/view/view_surface.h"
#include "mac/paint/paint_view_platform.h"

namespace LToolBar {
struct ToolBarItem;
}
struct LTabbedToolBarTab;

namespace view_test {

using Box = LBoundingBox2T<float>;

class Window;

// The paint control a surface's adapter derives from.
class Control {
public:
    virtual ~Control() = default;
    // Only records the window and id so tests can check what the surface was bound to; nothing
    // else is set up here.
    virtual void Init(Window& window, int id) {
        boundWindow = &window;
        boundId = id;
    }
    virtual void EvMouseOut() {}
    virtual void EvMouseMove(int, int) {}
    virtual void EvLButtonDown(int, int) {}
    virtual void EvLButtonUp(int, int) {}
    virtual void EvRButtonDown(int, int) {}
    virtual void EvRButtonUp(int, int) {}
    virtual void EvDoubleClick(int, int) {}
    virtual void EvMouseWheel(int, int, int) {}
    virtual void EvMouseHWheel(int, int, int) {}
    // Key, character and focus handlers return false unless a derived control overrides them.
    virtual bool EvKeyDown(LKey) { return false; }
    virtual bool EvKeyRepeat(LKey) { return false; }
    virtual bool EvKeyUp(LKey) { return false; }
    virtual bool EvChar(unsigned short) { return false; }
    virtual bool EvFocusLost() { return false; }
    virtual void EvSize() {}
    // Pure, so Control cannot be instantiated and each concrete control must supply its own
    // painting.
    virtual void Prepaint(LPaintContext& context) = 0;

    void SetFocus() { ++focusCalls; }
    // Each invalidation is appended, not merged, so a test sees every call in order, duplicates
    // included.
    void Update(int x, int y, int w, int h) { updates.push_back({x, y, w, h}); }
    void SetCapture() { ++captures; }
    void ReleaseCapture() { ++releases; }
    // Width and height are whatever the test stored in the fields; Hosted sets 400 x 300 before
    // EvSize.
    int GetWidthPixels() const { return width; }
    int GetHeightPixels() const { return height; }
    void GetPositionAbsolutePixels(int& x, int& y) const {
        x = absoluteX;
        y = absoluteY;
    }
    void SetCursorTypeArrow() { cursor = "arrow"; }
    void SetCursorTypeHandOpen() { cursor = "hand open"; }
    void SetCursorTypeHandClosed() { cursor = "hand closed"; }
    void SetCursorTypeIBeam() { cursor = "i-beam"; }

    // Equality is defaulted so tests can compare recorded updates against expected Area values
    // with EXPECT_EQ.
    struct Area {
        int x, y, w, h;
        bool operator==(const Area&) const = default;
    };
    Window* boundWindow = nullptr;
    int boundId = 0;
    int focusCalls = 0;
    std::vector<Area> updates;
    int captures = 0;
    int releases = 0;
    int width = 0;
    int height = 0;
    int absoluteX = 0;
    int absoluteY = 0;
    // The cursor the views asked for last.
    std::string cursor;
};

// The hosting window: a character cell of 8 x 17 pixels unless set.
class Window {
public:
    struct TrackableTip {
        int hides = 0;
    };

    virtual ~Window() = default;
    virtual void Command(int id, int data) { commands.push_back({id, data}); }
    // Rounds to nearest by adding 0.5 before truncating: with the default 8-pixel cell, 2.5 units
    // gives 20.5 and then 20, while 2.6 units gives 21.3 and then 21.
    int MapCharacterUnitsToPixelsX(float units) const { return static_cast<int>(units * float(cellWidth) + 0.5f); }
    // Same rounding on the 17-pixel cell: 1 unit gives 17.5 and then 17, and 1.5 units gives 26.
    int MapCharacterUnitsToPixelsY(float units) const { return static_cast<int>(units * float(cellHeight) + 0.5f); }
    // Truncates rather than rounds: at scale 1.5, 3 points gives 4.5 and then 4.
    int GetPixelsFromLogicalPoints(double points) const { return static_cast<int>(points * scale); }
    // Handles are id + 1000, so ClientToScreen can recover the id by subtracting 1000.
    long GetControlHandle(int id) const { return 1000 + id; }
    // The point shifts by the screen origin plus the control's id on x, so each control lands at
    // its own place. Example: control 7 has handle 1007, and point (10, 5) with screenX 100 and
    // screenY 50 becomes (117, 55).
    void ClientToScreen(long view, LPoint* point) const {
        point->x += screenX + int(view - 1000);
        point->y += screenY;
    }
    // Logged as "id:x,y,w,h", for example "7:0,0,400,300".
    void MoveControlPixels(int id, int x, int y, int w, int h) {
        moves.push_back(std::to_string(id) + ":" + std::to_string(x) + "," + std::to_string(y) + "," +
                        std::to_string(w) + "," + std::to_string(h));
    }
    // The tip object and the last argument are ignored; each show is logged as "id:text@x,y".
    void TrackableTipShow(TrackableTip&, int id, const char* text, int x, int y, const char*) {
        tips.push_back(std::to_string(id) + ":" + text + "@" + std::to_string(x) + "," + std::to_string(y));
    }
    // Static, and counts hides on the tip object rather than on the window, so a test checks the
    // TrackableTip the view holds.
    static void TrackableTipHide(TrackableTip& tip) { ++tip.hides; }
    // Fixed at 7 pixels per byte of the string, so "abc" measures 21 and each byte of a multi-byte
    // character counts.
    int MeasureStaticTextWidthPixels(const char* text) const { return 7 * int(std::string(text).size()); }
    // Logged as "text@x,y" followed by " left" or " right" from the last flag.
    void BubbleTipRunAbsolute(const char* text, int x, int y, int, const char*, bool left) {
        bubbles.push_back(std::string(text) + "@" + std::to_string(x) + "," + std::to_string(y) +
                          (left ? " left" : " right"));
    }
    void BubbleTipHide() { ++bubbleHides; }
    // This logs "wxh" and the move below logs "x,y wxh" into the same list, so tests see both
    // kinds of call in their order.
    void SizeWindowPixels(int w, int h) { frames.push_back(std::to_string(w) + "x" + std::to_string(h)); }
    void MoveWindowPixelsDontRestrictToMainMonitor(int x, int y, int w, int h) {
        frames.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" + std::to_string(h));
    }

    int cellWidth = 8;
    int cellHeight = 17;
    double scale = 1.0;
    int screenX = 0;
    int screenY = 0;
    std::vector<std::pair<int, int>> commands;
    std::vector<std::string> moves;
    std::vector<std::string> tips;
    std::vector<std::string> bubbles;
    int bubbleHides = 0;
    // The window's sizes and places asked by its views.
    std::vector<std::string> frames;
    bool maximized = false;
    // The screen that shows the window, in screen pixels.
    int monitorLeft = 0;
    int monitorTop = 0;
    int monitorWidth = 1920;
    int monitorHeight = 1080;
    // Commands posted to the window, and where the mouse pointer is.
    std::vector<int> posted;
    // Static and inline, so every window shares it; GetCursorPosPixels returns it and tests set it
    // directly.
    static inline LPointTemplate<float> cursor;
    // What the toolbar asked of the window: help pages, commands sent past
    // the view tree, and menus shown as "x,y:id text|-|..." (keys counted).
    int helps = 0;
    std::vector<int> sentCommands;
    std::vector<std::string> menus;
    // Only the latest popup menu's key count is kept.
    unsigned long menuKeyCount = 0;
    // Windows deleted after the current event.
    std::vector<std::unique_ptr<Window>> deleteLater;
};

// Container timers by id, fired by the test.
class Timers {
public:
    virtual ~Timers() = default;
    virtual void EvTimer(int id) = 0;
    // Re-arming an id overwrites its delay; an armed timer never fires by itself.
    void TimerSet(int id, unsigned ms) { armed[id] = ms; }
    void TimerReset(int id) { armed.erase(id); }
    bool IsArmed(int id) const { return armed.count(id) != 0; }
    // Disarms before calling EvTimer so the handler can arm the same id again; an id that is not
    // armed returns false and calls nothing.
    bool Fire(int id) {
        if (!IsArmed(id)) return false;
        armed.erase(id);
        EvTimer(id);
        return true;
    }

private:
    std::map<int, unsigned> armed;
};

// The native dialogs of the floating surfaces. Opening runs InitDialog; a
// modal or popup run then calls the test's step (duringRun) and, when the
// dialog is still open after it, ends as the window's own close does (the
// code stays Cancel). DestroyDialog runs when the window goes: at the end of
// a run, at once for a window that floats.
class Dialog : public Window {
public:
    // Close codes: Run reports success only when the final code equals kOk.
    static constexpr int kOk = 0x6F6B2020;
    static constexpr int kCancel = 0x6E6F7421;

    virtual void InitDialog() {}
    virtual void DestroyDialog() {}
    virtual bool CmOk() { return true; }
    virtual bool CmCancel() { return true; }
    virtual void CmHelp() {}
    virtual bool EvChar(char) { return false; }
    virtual void LayoutControls(int, int, int, int) {}

    // Sizes are character units mapped through the window's cell: 40 x 10 units gives a 320 x 170
    // client area with the default cell. Then the modal cycle runs.
    bool OpenBlankNonResizable(long parent, float width, float height) {
        kind = "modal";
        parentHandle = parent;
        clientWidth = MapCharacterUnitsToPixelsX(width);
        clientHeight = MapCharacterUnitsToPixelsY(height);
        return Run();
    }
    // Popup sizes are doubled: 100 x 50 gives a 200 x 100 client area.
    bool OpenBlankPopup(long parent, int width, int height) {
        kind = "popup";
        parentHandle = parent;
        clientWidth = 2 * width;
        clientHeight = 2 * height;
        return Run();
    }
    // No run: the dialog starts and stays open. The result is whether it is still valid after
    // InitDialog, which may close it at once. refuseOpen makes it fail before InitDialog.
    bool OpenBlankBorderless(long parent) {
        kind = "borderless";
        parentHandle = parent;
        if (refuseOpen) return false;
        Start();
        return valid;
    }
    // Ignored when the dialog is not open. Inside a run it only records the code, and Run finishes
    // the window after the test step returns; outside a run it finishes at once.
    virtual void Close(int code) {
        if (!valid) return;
        closeCode = code;
        closedByCode = true;
        if (!inRun) Finish();
    }
    // Closing with no code counts as Cancel, but closedByCode is still set.
    virtual void Close() { Close(kCancel); }

    bool IsWindowValid() const { return valid; }
    void GetClientSize(int& width, int& height) const {
        width = clientWidth;
        height = clientHeight;
    }
    void CenterToParent() { centred = true; }
    bool IsControlFocus(int id) const { return focusedControl == id; }
    void SetCaption(const char* text) { caption = text; }
    void SetAppIcon(int icon) { appIcon = icon; }
    void SetContextHelpButton(bool on) { helpButton = on; }
    // Reads the static darkWindows switch, so every dialog gives the same answer.
    bool IsDarkThemeEnabled() const { return darkWindows; }
    // The client area takes the window's new size, as a real window's does.
    void MoveWindowPixelsDontRestrictToMainMonitor(int x, int y, int w, int h) {
        clientWidth = w;
        clientHeight = h;
        windowRect = std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h);
    }
    void ShowWindow(bool show) { shown = show; }

    // What a test does while a modal or popup run is open.
    static inline std::function<void(Dialog&)> duringRun;
    // Set by Start to the most recently opened dialog; nothing here clears it.
    static inline Dialog* lastOpened = nullptr;
    // When set, borderless and resizable modeless opens do not start; the modal and popup runs
    // ignore it.
    static inline bool refuseOpen = false;
    static inline bool darkWindows = false;

    std::string kind;
    long parentHandle = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    // Starts as Cancel; Run sets it back to Cancel unless Close set it during the open.
    int closeCode = kCancel;
    bool closedByCode = false;
    bool valid = false;
    bool centred = false;
    // Defaults to 1, so IsControlFocus(1) is true until a test changes it.
    int focusedControl = 1;
    std::string caption;
    int appIcon = 0;
    bool helpButton = false;
    std::string windowRect;
    bool shown = false;
    std::vector<int> surfaceControls;
    long attachedTo = 0;
    int destroys = 0;

protected:
    // InitDialog runs in Start before the test step. inRun stays true across duringRun, so a Close
    // inside it only records the code. Without a Close the code becomes Cancel, and the window is
    // finished here only if still valid, so a dialog closed by InitDialog is not finished twice.
    // Example: duringRun calls Close(kOk), so closeCode is kOk, Finish runs once and Run returns
    // true.
    bool Run() {
        Start();
        inRun = true;
        if (duringRun && valid) duringRun(*this);
        inRun = false;
        if (!closedByCode) closeCode = kCancel;
        if (valid) Finish();
        return closeCode == kOk;
    }
    // Clears closedByCode before InitDialog so a Close from an earlier open does not carry into
    // this one.
    void Start() {
        valid = true;
        closedByCode = false;
        lastOpened = this;
        InitDialog();
    }
    // Marks the dialog invalid before DestroyDialog, so a Close called from DestroyDialog returns
    // at once instead of finishing again.
    void Finish() {
        valid = false;
        ++destroys;
        DestroyDialog();
    }

private:
    bool inRun = false;
};

// Resizable: sizes kept under the settings name when the window goes.
class ResizableDialog : public Dialog {
public:
    // A saved size for the name wins over the given one; then the same modal cycle as Dialog runs.
    // The two trailing ints are ignored.
    bool Open(long parent, const char* name, int width, int height, int minWidth, int minHeight, int, int) {
        Prepare(parent, name, width, height, minWidth, minHeight);
        kind = "resizable";
        return Run();
    }
    // Starts without a run and stays open; with refuseOpen it stays unopened and invalid.
    void OpenModeless(long parent, const char* name, int width, int height, int minWidth, int minHeight, int) {
        Prepare(parent, name, width, height, minWidth, minHeight);
        kind = "resizable modeless";
        if (!refuseOpen) Start();
    }
    void ResizableDialogInit() { ++resizableInits; }
    // Stores the current client size under settingsName, so the next Prepare with that name
    // reopens at that size. savedSizes is static and lasts across dialogs and tests.
    void ResizableDialogDestroy() { savedSizes[settingsName] = {clientWidth, clientHeight}; }
    // Resize calls this two-argument overload. The using declaration keeps Dialog's four-argument
    // overload visible, because declaring this one would otherwise hide it.
    virtual void LayoutControls(int, int) {}
    using Dialog::LayoutControls;
    // The user drags the window to a new client size.
    void Resize(int width, int height) {
        clientWidth = width;
        clientHeight = height;
        LayoutControls(width, height);
    }

    static inline std::map<std::string, std::pair<int, int>> savedSizes;
    std::string settingsName;
    int minimumWidth = 0;
    int minimumHeight = 0;
    int resizableInits = 0;

private:
    // The minimums are mapped to pixels and only stored. Example with the default cell: width 50,
    // height 20 and no saved entry give 400 x 340; a saved (600, 450) is used whatever the
    // arguments.
    void Prepare(long parent, const char* name, int width, int height, int minWidth, int minHeight) {
        parentHandle = parent;
        settingsName = name;
        minimumWidth = MapCharacterUnitsToPixelsX(float(minWidth));
        minimumHeight = MapCharacterUnitsToPixelsY(float(minHeight));
        const auto saved = savedSizes.find(settingsName);
        clientWidth = saved != savedSizes.end() ? saved->second.first : MapCharacterUnitsToPixelsX(float(width));
        clientHeight = saved != savedSizes.end() ? saved->second.second : MapCharacterUnitsToPixelsY(float(height));
    }
};

class ModelessDialog : public Dialog {};

// A one-shot call-back timer fired by the test: Fire runs tmntfTimer once.
template <class T>
class CallBackTimer {
public:
    // A zero delay leaves the timer disarmed, because IsArmed compares the delay with zero.
    void TimerSet(int ms, T* object) {
        target = object;
        delay = ms;
    }
    void TimerReset() { delay = 0; }
    bool IsArmed() const { return delay != 0; }
    int Delay() const { return delay; }
    // Clears the delay before calling back so tmntfTimer may set the timer again.
    bool Fire() {
        if (!IsArmed()) return false;
        delay = 0;
        target->tmntfTimer();
        return true;
    }

private:
    T* target = nullptr;
    int delay = 0;
};

// The clipboard's text, and how often it was read and written.
struct Clipboard {
    LStringLongTemplate<unsigned short> text;
    int copies = 0;
    int pastes = 0;
};
// One clipboard for the whole process; its text and counts carry over between tests unless a test
// resets them.
inline Clipboard clipboard;

// Both theme switches start on, so views see the midnight dark theme until a test turns them off.
inline bool darkTheme = true;
inline bool midnight = true;

}  // namespace view_test

// Derives from the paint platform and replaces the window, timer, dialog, clipboard, menu and
// theme hooks with the fakes above.
template <>
struct LViewPlatform<view_test::Control> : LPaintViewPlatform {
    using Window = view_test::Window;
    using WindowHandle = long;
    using TimerHandler = view_test::Timers;
    using TrackableTip = view_test::Window::TrackableTip;
    template <class T>
    using TimerCallBack = view_test::CallBackTimer<T>;

    using FloatingDialog = view_test::Dialog;
    using ResizableDialog = view_test::ResizableDialog;
    using ModelessDialog = view_test::ModelessDialog;

    // Any non-null window maps to handle 1, and null maps to -1.
    static WindowHandle GetWindowHandle(Window* window) { return window != nullptr ? 1 : -1; }
    static void ClipboardCopyText(const unsigned short* text) {
        view_test::clipboard.text = text;
        ++view_test::clipboard.copies;
    }
    static void ClipboardPasteText(LStringLongTemplate<unsigned short>& text) {
        text = view_test::clipboard.text;
        ++view_test::clipboard.pastes;
    }
    static bool IsWindowMaximized(Window* window) { return window != nullptr && window->maximized; }
    // Posted ids are only recorded and never reach the window's Command.
    static void PostCommand(Window* window, int id) { window->posted.push_back(id); }
    static LPointTemplate<float> GetCursorPosPixels() { return view_test::Window::cursor; }
    // A null window gives a default-constructed rectangle.
    static LRectangle GetMonitorRect(Window* window) {
        LRectangle rect;
        if (window != nullptr)
            rect.SetLeftTopWidthHeight(window->monitorLeft, window->monitorTop, window->monitorWidth,
                                       window->monitorHeight);
        return rect;
    }
    // These three casts are unchecked, so the window passed in must really be a Dialog.
    static void AddViewSurface(Window& window, int id) { static_cast<view_test::Dialog&>(window).surfaceControls.push_back(id); }
    static void ShowWithoutFocus(Window& window) { static_cast<view_test::Dialog&>(window).shown = true; }
    static void AttachChildWindow(Window& child, WindowHandle parent) {
        static_cast<view_test::Dialog&>(child).attachedTo = parent;
    }
    template <class T>
    static void DeleteWindowLater(Window& owner, T* child) {
        owner.deleteLater.emplace_back(child);
    }
    static bool DarkThemeIsEnabledGlobal() { return view_test::darkTheme; }
    static bool DarkThemeIsMidnightEnabled() { return view_test::midnight; }
    // The background depends only on the midnight switch, not on darkTheme.
    static Color DarkThemeColorBackground() { return view_test::midnight ? Color(55, 56, 64) : Color(75, 75, 75); }

    using ToolbarItem = LToolBar::ToolBarItem;
    using ToolbarTab = LTabbedToolBarTab;
    static void WindowHelp(Window* window) { ++window->helps; }
    static void WindowSendCommand(Window* window, int id) { window->sentCommands.push_back(id); }
    // The key map is ignored; only the key count is kept. Example: entries {5, "Open"}, {-1}, {6,
    // "Save"} at (10, 20) give "10,20:5 Open|-|6 Save".
    template <class Entry>
    static void WindowPopupMenuRightAlign(Window* window, const LKeyToCommandMap*, unsigned long keyCount,
                                          const Entry* entries, size_t count, int x, int y) {
        std::string menu = std::to_string(x) + "," + std::to_string(y) + ":";
        for (size_t i = 0; i < count; ++i) {
            if (i > 0) menu += "|";
            menu += entries[i].id == -1 ? std::string("-") : std::to_string(entries[i].id) + " " + entries[i].text;
        }
        window->menus.push_back(menu);
        window->menuKeyCount = keyCount;
    }
};

namespace view_test {

using Surface = LViewSurfaceTemplate<Control>;
using View = LViewTemplate<Control>;
using Container = LViewContainerTemplate<Control>;
using Handle = View::Handle;

// A surface bound to a window of 400 x 300 pixels.
struct Hosted {
    // The size is set before Init so the surface sees 400 x 300 when bound; EvSize then lets it
    // lay out for that size.
    Hosted() {
        surface.GetPaintAdapter().width = 400;
        surface.GetPaintAdapter().height = 300;
        surface.Init(window, 7);
        surface.GetPaintAdapter().EvSize();
    }
    // Destroy runs while the window is still alive, and window is declared first so it outlives
    // surface.
    ~Hosted() { surface.Destroy(); }

    Window window;
    Surface surface;
};

}  // namespace view_test
