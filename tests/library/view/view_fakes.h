#pragma once
// A headless host for view trees: a paint control that counts cursor calls, a
// paint context that records what painting did to it, timers that fire only
// when a test fires them, and a root surface with a fixed character cell that
// keeps the focus and capture rules of the real one. Views record what they
// receive into one shared log, so tests can check order across views.

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "library/foundation/bounding_box.h"
#include "library/foundation/rectangle.h"
#include "library/view/view.h"

using Box = LBoundingBox2T<float>;

inline std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << ")";
}

struct FakePaintControl {
    void SetCursorTypeArrow() { cursors.push_back("arrow"); }
    void SetCursorTypeHandOpen() { cursors.push_back("hand-open"); }
    void SetCursorTypeHandClosed() { cursors.push_back("hand-closed"); }
    void SetCursorTypeIBeam() { cursors.push_back("ibeam"); }

    std::vector<std::string> cursors;
};

struct FakeColor {
    FakeColor() = default;
    FakeColor(int r, int g, int b) : r(r), g(g), b(b) {}
    bool operator==(const FakeColor&) const = default;
    int r = 0, g = 0, b = 0;
};

struct FakeWindow {
    int number = 0;
};

// What a paint pass did: the translation, the clip stack and its boxes, the
// bounds and the text hint, plus every clip box pushed, in order.
struct FakePaintContext {
    LRectangle region;
    LRectangle bounds;
    float translateX = 0;
    float translateY = 0;
    int clipDepth = 0;
    bool textHint = false;
    std::vector<Box> clipBoxes;
};

// Timers by id; a test fires them with Fire, which disarms first (one-shot).
class FakeTimerHandler {
public:
    virtual ~FakeTimerHandler() = default;
    virtual void EvTimer(int id) = 0;

    void TimerSet(int id, unsigned ms) {
        if (id < 0) return;
        armed[id] = ms;
    }
    void TimerReset(int id) { armed.erase(id); }

    bool IsTimerArmed(int id) const { return armed.count(id) != 0; }
    unsigned TimerDelay(int id) const { return armed.at(id); }
    bool Fire(int id) {
        if (!IsTimerArmed(id)) return false;
        armed.erase(id);
        EvTimer(id);
        return true;
    }

private:
    std::map<int, unsigned> armed;
};

template <>
struct LViewPlatform<FakePaintControl> {
    using PaintContext = FakePaintContext;
    using Color = FakeColor;
    using Window = FakeWindow;
    using WindowHandle = long;
    using TimerHandler = FakeTimerHandler;

    static WindowHandle GetWindowHandle(Window* window) { return window != nullptr ? window->number : -1; }
    static void SetTextRenderingHint(PaintContext& c, bool on) { c.textHint = on; }
    static void GetPaintRegion(PaintContext& c, LRectangle& region) { region = c.region; }
    static void SetBounds(PaintContext& c, const LRectangle& bounds) {
        c.bounds = bounds;
        c.region = bounds;
    }
    static void TransformTranslate(PaintContext& c, float dx, float dy) {
        c.translateX += dx;
        c.translateY += dy;
    }
    static void ClipStackPush(PaintContext& c) { ++c.clipDepth; }
    static void ClipStackPop(PaintContext& c) { --c.clipDepth; }
    static void ClipIntersect(PaintContext& c, const Box& box) { c.clipBoxes.push_back(box); }
};

using FakeView = LViewTemplate<FakePaintControl>;
using FakeContainer = LViewContainerTemplate<FakePaintControl>;
using FakeHandle = FakeView::Handle;
using FakeTable = FakeView::HandleTable;
using FakeErrorView = LViewErrorTemplate<FakePaintControl>;
using FakeErrorWindow = LViewWindowError<FakePaintControl>;

// The shared log of a test: "name:what" entries in the order they happened.
using EventLog = std::vector<std::string>;

// The root of a test tree, with the surface's rules for capture (one at a
// time) and focus (lost to the old view, gained by the new one), a fixed
// character cell, and records of what reached the platform.
class TestSurface : public LViewWindowTemplate<FakePaintControl> {
public:
    explicit TestSurface(int charWidth = 8, int charHeight = 16)
        : LViewWindowTemplate(FakeErrorWindow::GetErrorInstance(), 0, Box(0, 0, 400, 300)),
          charWidth(charWidth),
          charHeight(charHeight) {
        SetViewHandle(FakeTable::GetInstance().AddItem(this));
    }
    ~TestSurface() override { Destroy(); }

    void Destroy() {
        ViewDestroy();
        FakeTable::GetInstance().RemoveItem(GetViewHandle());
    }

    int MapCharacterUnitsToPixelsX(float units) const override {
        return static_cast<int>(units * static_cast<float>(charWidth) + 0.5f);
    }
    int MapCharacterUnitsToPixelsY(float units) const override {
        return static_cast<int>(units * static_cast<float>(charHeight) + 0.5f);
    }

    bool MouseCapture(Handle handle) override {
        if (captureActive) return false;
        capturedChild = handle;
        captureActive = true;
        return true;
    }
    bool MouseRelease() override {
        if (!captureActive) return false;
        capturedChild.Invalidate();
        captureActive = false;
        return true;
    }

    void KeyboardFocusSet(Handle handle, bool set) override {
        FakeView* old = FakeTable::GetInstance().GetItemFromHandle(keyboardFocus);
        if (keyboardFocus.IsValid() && !FakeErrorView::IsViewError(old)) old->MessageSendSet(kViewMsgFocusLost);
        keyboardFocus = set ? handle : Handle();
        FakeTable::GetInstance().GetItemFromHandle(keyboardFocus)->MessageSendSet(kViewMsgFocusGained);
    }

    void Command(int id, long data) override { commands.push_back({id, data}); }
    void InvalidateRect(Box box) override { repaints.push_back(box); }
    void InvalidateRectNoScroll(Box box) override {
        MapRectToParent(box);
        InvalidateRect(box);
    }
    void TooltipRunSystem(const char* text, int x, int y) override {
        tooltips.push_back(std::string(text) + "@" + std::to_string(x) + "," + std::to_string(y));
    }
    void TooltipCloseSystem() override {
        TimerReset(kTooltipShowTimer);
        ++tooltipCloses;
    }
    void BubbleTipRunSystem(const char* text, int x, int y) override {
        bubbles.push_back(std::string(text) + "@" + std::to_string(x) + "," + std::to_string(y));
    }
    void BubbleTipCloseSystem() override {}
    // Like the real surface: stored, not passed further.
    void ChildrenClipSet(bool clip) override { clipChildren = clip; }

    int MessageHandler(LViewMessage message) override {
        if (message.IdGet() == kViewMsgGetWindow) return message.DataSet(&window) == 2 ? 1 : 0;
        if (message.IdGet() == kViewMsgGetAdapter) return message.DataSet(&adapter) == 2 ? 1 : 0;
        return LViewWindowTemplate::MessageHandler(message);
    }

    Handle FocusedHandle() const { return keyboardFocus; }
    void SetFocusDirect(Handle handle) { keyboardFocus = handle; }

    int charWidth;
    int charHeight;
    FakeWindow window{7};
    FakePaintControl adapter;
    std::vector<std::pair<int, long>> commands;
    std::vector<Box> repaints;
    std::vector<std::string> tooltips;
    std::vector<std::string> bubbles;
    int tooltipCloses = 0;
};

// What a test view answers and does; every view of a test shares one log.
struct ViewBehaviour {
    bool canFocus = false;
    bool arrowNavigable = false;
    bool drawsFocusRect = false;
    bool hasTooltip = false;
    std::string tooltip;
    bool deleteSelfOnClick = false;
    bool deleteSelfOnKey = false;
    int deleteSiblingOnMouseOut = 0;  // id of a sibling to delete, 0 for none
    bool captureOnPress = false;
};

std::string PositionText(LViewEvent& event);
std::string EventName(int id);

// A leaf view that logs events, the focus messages and paints.
class TestView : public LViewTemplate<FakePaintControl> {
public:
    TestView(FakeContainer& parent, int id, const Box& rect) : LViewTemplate(parent, id, rect) {}

    void Paint(FakePaintContext& context) override {
        Log("paint@" + std::to_string(static_cast<int>(context.translateX)) + "," +
            std::to_string(static_cast<int>(context.translateY)));
    }

    int MessageHandler(LViewMessage message) override;
    int EventHandler(LViewEvent event) override;
    void ViewDestroy() override { Log("destroy"); }

    void Log(const std::string& what) {
        if (log != nullptr) log->push_back(name + ":" + what);
    }

    std::string name = "view";
    EventLog* log = nullptr;
    ViewBehaviour behaviour;
};

// A container that logs like a test view and counts layout passes.
class TestPanel : public LViewContainerTemplate<FakePaintControl> {
public:
    TestPanel(FakeContainer& parent, int id, const Box& rect) : LViewContainerTemplate(parent, id, rect) {}

    void Layout() override { ++layouts; }
    int MessageHandler(LViewMessage message) override;
    int EventHandler(LViewEvent event) override;
    void ViewDestroy() override {
        if (log != nullptr) log->push_back(name + ":destroy");
        LViewContainerTemplate::ViewDestroy();
    }

    std::string name = "panel";
    EventLog* log = nullptr;
    bool canFocus = false;
    int layouts = 0;
};

// Adds a named, logging test view to a container.
TestView& AddTestView(FakeContainer& parent, int id, const Box& rect, const std::string& name, EventLog* log,
                      const ViewBehaviour& behaviour = ViewBehaviour());
TestPanel& AddTestPanel(FakeContainer& parent, int id, const Box& rect, const std::string& name, EventLog* log);

// One tree for routing, hover, capture, deleting and the keyboard walks
// (surface coordinates; the character cell is 8 x 16, so half a character
// is 4 pixels):
//   first    1  (10,10)-(60,40)     focusable, arrows, draws a focus rect
//   panel    2  (100,10)-(300,110)  a container:
//     disabled 21 (10,10)-(60,30)   a control that cannot take the focus
//     button   22 (70,10)-(130,30)  focusable, arrows
//     noarrow  23 (140,10)-(190,30) focusable, not on the arrow walk
//   under    3  (10,100)-(90,180)   focusable, arrows
//   over     4  (50,140)-(130,220)  focusable, arrows; overlaps under
//   selfdel  5  (200,150)-(260,190) deletes itself when clicked
//   hidden   6  (300,150)-(380,190) an invisible container whose child 61
//                                   could take the focus
//   last     7  (300,250)-(380,290) focusable, arrows
// Tab: first, button, noarrow, under, over, last. Arrows skip noarrow.
struct FixtureTree {
    FixtureTree();

    TestView& View(int id);
    FakeHandle HandleOf(int id) { return View(id).GetViewHandle(); }
    std::string FocusedName();

    EventLog log;
    TestSurface surface;
    TestView* first;
    TestPanel* panel;
    TestView* disabled;
    TestView* button;
    TestView* noarrow;
    TestView* under;
    TestView* over;
    TestView* selfdel;
    TestPanel* hidden;
    TestView* hiddenChild;
    TestView* last;
};
