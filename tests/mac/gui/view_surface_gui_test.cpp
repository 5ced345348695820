// A view tree in a real window, driven by real input: a scrollable container
// on a surface scrolls by its arrow (once, then repeating while held), the
// wheel and a dragged thumb, and a control's tip shows after the pointer
// rests on it; a view dialog opens centred over the scrolled surface.
// Positions come from the window's character cell, so the test holds at
// every backing scale.
#include <X11/keysym.h>

#include <functional>
#include <memory>
#include <vector>

#include "gui_fixture.h"
#include "library/view/view_container_scrollable.h"
#include "library/view/view_control_with_tip.h"
#include "mac/dialogs/view_dialog.h"
#include "mac/gui/cocoa_paint_control_impl.h"
#include "mac/gui/gui_init.h"
#include "mac/gui/view_platform_paint_control.h"
#include "mac/shell/native_window.h"
#include "platform/runloop/timer.h"
#include "test_window.h"
// Last: the X library's macros reach no header of ours.
#include "spare_key.h"

namespace view_surface_gui {
namespace {

constexpr int kSurfaceControl = 52;
using P = LPaintControlPrePaint;
using Box = LBoundingBox2T<float>;

class TallContent : public LViewTemplate<P> {
public:
    TallContent(LViewContainerTemplate<P>& parent, int id, const Box& rect) : LViewTemplate(parent, id, rect) {}
    void Paint(LPaintContext& context) override {
        // Bands of 20 pixels, so a scroll shows on screen.
        const Box& r = GetRect();
        for (int y = 0; y < int(r.GetHeight()); y += 40)
            context.FillRect(LGuiColor(200, 60, 60), int(r.GetLeft()), y, int(r.GetWidth()) / 2, 20);
    }
};

class TipLabel : public LViewControlWithTipTemplate<P> {
public:
    TipLabel(LViewContainerTemplate<P>& parent, int id, const Box& rect) : LViewControlWithTipTemplate(parent, id, rect) {}
    int EventHandler(LViewEvent event) override {
        if (event.IdGet() != kViewEvChar) return LViewControlWithTipTemplate::EventHandler(event);
        chars.push_back(event.KeyGet().GetCharUCS2());
        return 1;
    }
    std::vector<unsigned> chars;
    void Paint(LPaintContext& context) override {
        context.FillRect(LGuiColor(60, 160, 60), int(GetRect().GetLeft()), int(GetRect().GetTop()),
                         int(GetRect().GetWidth()), int(GetRect().GetHeight()));
    }
};

class Scroller : public LViewContainerScrollableTemplate<P> {
public:
    Scroller(LViewContainerTemplate<P>& parent, int id, const Box& rect) : LViewContainerScrollableTemplate(parent, id, rect) {}
    void Layout() override {
        const Box content(0, 0, GetRect().GetWidth() / 2, GetRect().GetHeight() * 4);
        MoveControlPixels(1, 0.0f, 0.0f, content.GetWidth(), content.GetHeight());
        ScrollbarUpdate();
    }
};

// The scroller fills the left part of the surface, the tip label the right.
class Surface : public LViewSurfaceTemplate<P> {
public:
    void Layout() override {
        const float w = GetRect().GetWidth();
        const float h = GetRect().GetHeight();
        MoveControlPixels(10, 0.0f, 0.0f, w * 2 / 3, h);
        MoveControlPixels(20, w * 2 / 3 + 10, 10.0f, w / 3 - 20, h / 3);
    }
};

// A small dialog, clear of the scroll bar when centred over the surface.
class OverDialog : public LViewDialog {
public:
    void InitDialog() override {}
    void LayoutControls() override {}
};

class ViewSurfaceGuiTest : public GuiTest {
protected:
    static void SetUpTestSuite() {
        GuiTest::SetUpTestSuite();
        LGuiInit();
    }
    void Open(RecordingWindow& w) {
        w.onInit = [this](RecordingWindow& self) {
            view = std::make_shared<LCocoaPaintControlImpl>(LMakeRect(0, 0, 300, 200), kSurfaceControl, &self);
            self.GetWindowHandle()->addSubview(view);
            // Bound first: the children take their sizes from the window.
            surface.Init(self, kSurfaceControl);
            LGuiColor background(55, 56, 64);
            surface.MessageSendSetColor(kViewMsgSetBackgroundColor, background);
            scroller = &surface.AddNewChildView<Scroller>(10);
            scroller->AddNewChildView<TallContent>(1);
            tip = &surface.AddNewChildView<TipLabel>(20);
            tip->MessageSendSetString(kViewMsgSetTooltip, "Resting here");
            surface.GetPaintAdapter().EvSize();
        };
        ShowAt(w, 100, 100, 300, 200);
        ASSERT_TRUE(WaitFor([&] { return scroller->HasVScrollBar(); }));
        Pump(100);
    }
    // The tree goes before its window.
    void TearDown() override {
        surface.Destroy();
        if (w.IsShown()) w.Close();
        GuiTest::TearDown();
    }
    // A point of the vertical bar, in the view's points: across the bar's
    // middle, `along` pixels from its top.
    void BarPoint(int along, double& x, double& y) {
        const Box bar = scroller->GetClientRect();
        const int barWidth = scroller->GetScrollBarWidthPixels();
        x = (bar.GetRight() + barWidth / 2.0) / Scale();
        y = (bar.GetTop() + along) / Scale();
    }
    int Offset() { return scroller->GetOffsetY(); }
    LViewScrollbarBase<P>& VBar() {
        auto* bar = dynamic_cast<LViewScrollbarBase<P>*>(
            LViewTemplate<P>::HandleTable::GetInstance().GetItemFromHandle(scroller->GetScrollbarV()));
        EXPECT_NE(bar, nullptr);
        return *bar;
    }
    int ArrowLength() { return surface.MapCharacterUnitsToPixelsX(3.0f); }
    int ViewHeight() { return int(scroller->GetRect().GetHeight()); }

    RecordingWindow w;
    Surface surface;
    Scroller* scroller = nullptr;
    TipLabel* tip = nullptr;
    std::shared_ptr<LCocoaPaintControlImpl> view;
};


TEST_F(ViewSurfaceGuiTest, AnArrowClickScrollsTwentyPixelsAndMovesTheThumbOnScreen) {
    Open(w);
    const Box thumbBefore = VBar().GetThumb();
    double x, y;
    BarPoint(ArrowLength() + 3, x, y);  // the thumb's top, at the start
    const Rgb before = ViewPixel(*view, x, y);
    EXPECT_EQ(before.r, 94);
    EXPECT_EQ(before.g, 96);
    EXPECT_EQ(before.b, 108);
    const Rgb background = ViewPixel(*view, 299, 199);
    EXPECT_EQ(background.r, 55);
    EXPECT_EQ(background.g, 56);
    EXPECT_EQ(background.b, 64);

    BarPoint(ViewHeight() - ArrowLength() / 2, x, y);
    Click(*view, x, y);
    ASSERT_TRUE(WaitFor([&] { return Offset() != 0; }));
    Pump(150);
    EXPECT_EQ(Offset(), -20) << "content " << scroller->GetContentHeight() << ", view " << ViewHeight() << ", arrow "
                             << ArrowLength() << ", click at " << x << "," << y;
    // The thumb moved down by 20 / (content - view) of its room: the track
    // it left below it now shows the thumb's colour.
    const Box thumb = VBar().GetThumb();
    ASSERT_GE(thumb.GetBottom(), thumbBefore.GetBottom() + 1.0f);
    BarPoint(int((thumbBefore.GetBottom() + thumb.GetBottom()) / 2), x, y);
    const Rgb moved = ViewPixel(*view, x, y);
    EXPECT_EQ(moved.r, 94);
    EXPECT_EQ(moved.g, 96);
    EXPECT_EQ(moved.b, 108);
    SaveScreenshot("view-surface-arrow-click");

    // A view dialog over it, centred on the window.
    OverDialog dialog;
    int parentX = 0, parentY = 0, parentW = 0, parentH = 0;
    w.GetWindowPosition(parentX, parentY);
    w.GetWindowSize(parentW, parentH);
    int dialogX = 0, dialogY = 0, dialogW = 0, dialogH = 0;
    Rgb thumbUnder, backgroundUnder;
    zephon::runloop::Timer shot;
    std::function<void()> look = [&] {
        LWindow* window = dialog.GetFloatingAdapter();
        LNativeWindow* native = window != nullptr ? window->GetPlatformWindow() : nullptr;
        if (native == nullptr || !native->isVisible()) {
            shot.Start(50, look);
            return;
        }
        Pump(200);
        window->GetWindowPosition(dialogX, dialogY);
        window->GetWindowSize(dialogW, dialogH);
        thumbUnder = ViewPixel(*view, x, y);
        backgroundUnder = ViewPixel(*view, 299, 199);
        SaveScreenshot("view-dialog-over-surface");
        dialog.Close(kViewCommandCancel);
    };
    shot.Start(50, look);
    zephon::runloop::Timer guard;
    guard.Start(8000, [&] { dialog.Close(0); });
    EXPECT_FALSE(dialog.OpenBlankNonResizable(w.GetWindowHandle(), 6.0f, 3.0f));
    ASSERT_GT(dialogW, 0);
    EXPECT_NEAR(dialogX + dialogW / 2.0, parentX + parentW / 2.0, Scale());
    EXPECT_NEAR(dialogY + dialogH / 2.0, parentY + parentH / 2.0, Scale());
    EXPECT_EQ(thumbUnder.r, 94) << "the moved thumb shows beside the dialog";
    EXPECT_EQ(backgroundUnder.r, 55);
    EXPECT_EQ(backgroundUnder.g, 56);
    EXPECT_EQ(backgroundUnder.b, 64);
}

TEST_F(ViewSurfaceGuiTest, HoldingAnArrowRepeats) {
    Open(w);
    double x, y;
    BarPoint(ViewHeight() - ArrowLength() / 2, x, y);
    MovePointerTo(*view, x, y);
    Pump(50);
    Button(1, true);
    ASSERT_TRUE(WaitFor([&] { return Offset() == -20; }, 2000));
    // One more 500 ms after the press, then one every 40 ms.
    EXPECT_TRUE(WaitFor([&] { return Offset() <= -80; }, 3000));
    Button(1, false);
    Pump(100);
    const int held = Offset();
    Pump(200);
    EXPECT_EQ(Offset(), held) << "the release stops the repeat";
}

TEST_F(ViewSurfaceGuiTest, TheWheelAndADraggedThumbScroll) {
    Open(w);
    double x, y;
    BarPoint(50, x, y);
    MovePointerTo(*view, 40, 40);
    Pump(50);
    Button(5, true);  // wheel down
    Button(5, false);
    ASSERT_TRUE(WaitFor([&] { return Offset() < 0; }));
    const int down = Offset();
    Button(4, true);  // wheel up: a positive delta, the content moves down again
    Button(4, false);
    ASSERT_TRUE(WaitFor([&] { return Offset() > down; }));
    EXPECT_EQ(Offset(), 0);

    BarPoint(ArrowLength() + 3, x, y);
    MovePointerTo(*view, x, y);
    Pump(50);
    Button(1, true);
    Pump(50);
    MovePointerTo(*view, x, y + 30);
    Pump(50);
    MovePointerTo(*view, x, y + 60);
    ASSERT_TRUE(WaitFor([&] { return Offset() < 0; }));
    Button(1, false);
    Pump(100);
    EXPECT_LT(Offset(), -20);
}

TEST_F(ViewSurfaceGuiTest, AResting500MsShowsTheTrackableTip) {
    Open(w);
    const Box r = tip->GetRect();
    MovePointerTo(*view, (r.GetLeft() + 5) / Scale(), (r.GetTop() + 5) / Scale());
    Pump(50);
    MovePointerTo(*view, (r.GetLeft() + 8) / Scale(), (r.GetTop() + 8) / Scale());
    Pump(200);
    EXPECT_EQ(surface.GetTooltip().panel, nullptr) << "not before the delay";
    EXPECT_TRUE(WaitFor([&] { return surface.GetTooltip().panel != nullptr; }, 2000));
}

// A key code the keyboard leaves free types "é" for the test.
TEST_F(ViewSurfaceGuiTest, AnAccentedCharacterArrivesOnceAsItsCodePoint) {
    Open(w);
    SpareKey spare(XK_eacute);
    ASSERT_NE(spare.Code(), 0) << "no free key code";
    Pump(200);

    const Box r = tip->GetRect();
    Click(*view, (r.GetLeft() + 5) / Scale(), (r.GetTop() + 5) / Scale());
    ASSERT_TRUE(WaitFor([&] { return surface.GetKeyboardFocus() == tip->GetViewHandle(); }));
    Key(XK_eacute, true);
    Key(XK_eacute, false);
    EXPECT_TRUE(WaitFor([&] { return !tip->chars.empty(); }));
    Pump(100);
    EXPECT_EQ(tip->chars, (std::vector<unsigned>{0x00E9}));
}

}  // namespace
}  // namespace view_surface_gui
