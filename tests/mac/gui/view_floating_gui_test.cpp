// Floating surfaces and view dialogs in real windows, driven by real input:
// a view dialog is centred over its parent and answers Return and Escape; a
// popup ends on a press in its parent, which is swallowed; a modeless surface
// opens against its anchor and closes on a press outside it; a resizable
// dialog opens again at the size it was left at. Positions come from the
// window's character cell, so the tests hold at every backing scale.
#include <X11/keysym.h>

#include <functional>
#include <memory>
#include <vector>

#include "gui_fixture.h"
#include "mac/dialogs/view_dialog.h"
#include "mac/gui/cocoa_paint_control_impl.h"
#include "mac/gui/gui_init.h"
#include "mac/shell/native_window.h"
#include "platform/runloop/timer.h"
#include "test_window.h"
#include "when.h"
// Last: the X library's macros reach no header of ours.
#include "spare_key.h"

namespace view_floating_gui {
namespace {

constexpr int kSurfaceControl = 52;
using P = LPaintControlPrePaint;
using Box = LBoundingBox2T<float>;

// Counts the presses that reach it.
class PressProbe : public LViewTemplate<P> {
public:
    PressProbe(LViewContainerTemplate<P>& parent, int id, const Box& rect) : LViewTemplate(parent, id, rect) {}
    void Paint(LPaintContext& context) override {
        const Box& r = GetRect();
        context.FillRect(LGuiColor(60, 160, 60), int(r.GetLeft()), int(r.GetTop()), int(r.GetWidth()),
                         int(r.GetHeight()));
    }
    int EventHandler(LViewEvent event) override {
        // A second press soon after the first is a double click.
        if (event.IdGet() == kViewEvLButtonDown || event.IdGet() == kViewEvDoubleClick) ++presses;
        if (event.IdGet() == kViewEvCommandFromFloating) ++choices;
        return 1;
    }
    int presses = 0;
    int choices = 0;
};

// The parent's surface: a probe of 12 x 1.5 character units at (2, 1), the
// anchor of the floating panels, and a second one filling the lower half.
class ParentSurface : public LViewSurfaceTemplate<P> {
public:
    void Layout() override {
        MoveControlPixels(1, float(MapCharacterUnitsToPixelsX(2.0f)), float(MapCharacterUnitsToPixelsY(1.0f)),
                          float(MapCharacterUnitsToPixelsX(12.0f)), float(MapCharacterUnitsToPixelsY(1.5f)));
        MoveControlPixels(2, 0.0f, GetRect().GetHeight() / 2, GetRect().GetWidth(), GetRect().GetHeight() / 2);
    }
};

class KeyDialog : public LViewDialog {
public:
    void InitDialog() override {
        ++inits;
        SetCaption("Keys");
    }
    void LayoutControls() override {}
    int inits = 0;
};

// Records the characters that reach it and leaves them unhandled, so a
// second way in would show.
class CharProbe : public LViewTemplate<P> {
public:
    CharProbe(LViewContainerTemplate<P>& parent, int id, const Box& rect) : LViewTemplate(parent, id, rect) {}
    void Paint(LPaintContext&) override {}
    int MessageHandler(LViewMessage message) override {
        if (message.IdGet() != kViewMsgCanTakeFocus) return LViewTemplate::MessageHandler(message);
        message.BoolSet(true);
        return 1;
    }
    int EventHandler(LViewEvent event) override {
        if (event.IdGet() == kViewEvChar) chars.push_back(event.KeyGet().GetCharBytes());
        return 0;
    }
    std::vector<unsigned> chars;
};

class CharDialog : public LViewDialog {
public:
    void InitDialog() override { probe = &AddNewChildView<CharProbe>(1, Box(0, 0, 20, 20)); }
    void LayoutControls() override {}
    CharProbe* probe = nullptr;
};

class SizedDialog : public LViewResizableDialog {
public:
    void InitDialog() override {}
    void LayoutControls(int width, int height) override {
        lastWidth = width;
        lastHeight = height;
    }
    int lastWidth = 0;
    int lastHeight = 0;
};

bool IsShown(LWindow* window) {
    LNativeWindow* native = window != nullptr ? window->GetPlatformWindow() : nullptr;
    return native != nullptr && window->IsWindowValid() && native->isVisible();
}
// Keys go to the key window.
bool IsShownAndKey(LWindow* window) { return IsShown(window) && window->GetPlatformWindow()->isKeyWindow(); }

class ViewFloatingGuiTest : public GuiTest {
protected:
    static void SetUpTestSuite() {
        GuiTest::SetUpTestSuite();
        LGuiInit();
    }
    void SetUp() override {
        GuiTest::SetUp();
        w.onInit = [this](RecordingWindow& self) {
            view = std::make_shared<LCocoaPaintControlImpl>(LMakeRect(0, 0, 300, 200), kSurfaceControl, &self);
            self.GetWindowHandle()->addSubview(view);
            surface.Init(self, kSurfaceControl);
            anchor = &surface.AddNewChildView<PressProbe>(1);
            lower = &surface.AddNewChildView<PressProbe>(2);
            surface.GetPaintAdapter().EvSize();
        };
        ShowAt(w, 100, 100, 300, 200);
    }
    void TearDown() override {
        surface.Destroy();
        if (w.IsShown()) w.Close();
        GuiTest::TearDown();
    }
    LNativeView* Parent() { return w.GetWindowHandle(); }
    // A window just made key has the display's keyboard a moment later.
    static void Settle() { Pump(300); }

    RecordingWindow w;
    ParentSurface surface;
    PressProbe* anchor = nullptr;
    PressProbe* lower = nullptr;
    std::shared_ptr<LCocoaPaintControlImpl> view;
};

TEST_F(ViewFloatingGuiTest, AViewDialogIsCentredOverItsParentAndAnswersReturnAndEscape) {
    KeyDialog dialog;
    int parentX = 0, parentY = 0, parentW = 0, parentH = 0;
    w.GetWindowPosition(parentX, parentY);
    w.GetWindowSize(parentW, parentH);
    int dialogX = 0, dialogY = 0, dialogW = 0, dialogH = 0;
    std::string caption;
    When ready([&] { return IsShownAndKey(dialog.GetFloatingAdapter()); }, [&] {
        LWindow* window = dialog.GetFloatingAdapter();
        window->GetWindowPosition(dialogX, dialogY);
        window->GetWindowSize(dialogW, dialogH);
        caption = window->GetCaptionText();
        Settle();
        Key(XK_Return, true);
        Key(XK_Return, false);
    });
    zephon::runloop::Timer guard;
    guard.Start(8000, [&] { dialog.Close(0); });
    EXPECT_TRUE(dialog.OpenBlankNonResizable(Parent(), 30.0f, 10.0f));
    EXPECT_EQ(caption, "Keys");
    ASSERT_GT(dialogW, 0);
    // Frame centres meet, within a point's rounding.
    EXPECT_NEAR(dialogX + dialogW / 2.0, parentX + parentW / 2.0, Scale());
    EXPECT_NEAR(dialogY + dialogH / 2.0, parentY + parentH / 2.0, Scale());

    When escape([&] { return IsShownAndKey(dialog.GetFloatingAdapter()); }, [&] {
        Settle();
        Key(XK_Escape, true);
        Key(XK_Escape, false);
    });
    guard.Start(8000, [&] { dialog.Close(kViewCommandOk); });
    EXPECT_FALSE(dialog.OpenBlankNonResizable(Parent(), 30.0f, 10.0f));
    EXPECT_EQ(dialog.GetResult(), kViewCommandCancel);
    EXPECT_EQ(dialog.inits, 2);
}

TEST_F(ViewFloatingGuiTest, AnAccentedCharacterReachesAViewDialogOnce) {
    SpareKey spare(XK_eacute);
    ASSERT_NE(spare.Code(), 0) << "no free key code";
    Pump(200);
    CharDialog dialog;
    std::vector<unsigned> chars;
    // Closed by the test: a key that closes a window leaves its release to
    // a window that is gone, and the next press of it reads as a repeat.
    When typed([&] { return IsShown(dialog.GetFloatingAdapter()); }, [&] {
        Settle();
        Key(XK_eacute, true);
        Key(XK_eacute, false);
        WaitFor([&] { return !dialog.probe->chars.empty(); }, 2000);
        Pump(200);
        chars = dialog.probe->chars;
        dialog.Close(kViewCommandCancel);
    });
    zephon::runloop::Timer guard;
    guard.Start(8000, [&] { dialog.Close(0); });
    dialog.OpenBlankNonResizable(Parent(), 20.0f, 6.0f);
    EXPECT_EQ(chars, (std::vector<unsigned>{0x00E9}));
}

TEST_F(ViewFloatingGuiTest, APopupEndsOnAPressInItsParentWhichIsSwallowed) {
    KeyDialog popup;
    bool pressed = false;
    When outside([&] { return IsShown(popup.GetFloatingAdapter()); }, [&] {
        // Below the popup, in the parent's lower probe.
        const Box r = lower->GetRect();
        Click(*view, (r.GetLeft() + 5) / Scale(), (r.GetBottom() - 5) / Scale());
        pressed = true;
    });
    zephon::runloop::Timer guard;
    guard.Start(8000, [&] { popup.Close(0); });
    // 40 x 20 dialog units, centred over the parent: clear of its bottom edge.
    EXPECT_FALSE(popup.OpenBlankPopup(Parent(), 40.0f, 20.0f));
    EXPECT_TRUE(pressed);
    Pump(200);
    EXPECT_EQ(lower->presses, 0) << "the press that ended the popup is not delivered";
    const Box r = lower->GetRect();
    Click(*view, (r.GetLeft() + 5) / Scale(), (r.GetBottom() - 5) / Scale());
    EXPECT_TRUE(WaitFor([&] { return lower->presses == 1; }));
}

TEST_F(ViewFloatingGuiTest, AModelessSurfaceOpensAgainstItsAnchorAndClosesOnAPressOutside) {
    LViewFloatingSurfaceModeless floating;
    const Box anchorRect = anchor->GetRect();
    const float offsetY = anchorRect.GetHeight() + float(surface.MapCharacterUnitsToPixelsY(0.5f));
    const float width = float(surface.MapCharacterUnitsToPixelsX(12.0f));
    const float height = float(surface.MapCharacterUnitsToPixelsY(4.0f));
    ASSERT_TRUE(floating.ViewFloatingInit(anchor->GetViewHandle(), Box(0, offsetY, width, offsetY + height)));
    LWindow* window = floating.GetFloatingAdapter();
    ASSERT_TRUE(WaitFor([&] { return IsShown(window); }));
    Pump(100);
    const Box anchorScreen = anchor->ScreenRectGet();
    int x = 0, y = 0, w2 = 0, h2 = 0;
    window->GetWindowPosition(x, y);
    window->GetClientSize(w2, h2);
    EXPECT_NEAR(x, anchorScreen.GetLeft(), Scale() - 1);
    EXPECT_NEAR(y, anchorScreen.GetTop() + offsetY, Scale() - 1);
    EXPECT_NEAR(w2, width, Scale() - 1);
    EXPECT_NEAR(h2, height, Scale() - 1);
    EXPECT_NEAR(floating.GetRect().GetWidth(), float(w2), Scale() - 1);

    // A press in the parent, away from the panel, closes it.
    const Box r = lower->GetRect();
    Click(*view, (r.GetRight() - 10) / Scale(), (r.GetBottom() - 10) / Scale());
    EXPECT_TRUE(WaitFor([&] { return !floating.IsOpen(); }));
    EXPECT_EQ(lower->presses, 0) << "the press that closed the panel went no further";
    EXPECT_FALSE(floating.MouseIsCaptured(floating.GetViewHandle()));
}

TEST_F(ViewFloatingGuiTest, AResizableDialogOpensAgainAtTheSizeItWasLeftAt) {
    SizedDialog dialog;
    ASSERT_TRUE(dialog.OpenResizableModeless(Parent(), "ViewFloatingGuiTestSize", 30, 12, 10, 5));
    LWindow* window = dialog.GetFloatingAdapter();
    ASSERT_TRUE(WaitFor([&] { return IsShown(window); }));
    Pump(100);
    int width = 0, height = 0;
    window->GetClientSize(width, height);
    const int grow = surface.MapCharacterUnitsToPixelsX(4.0f);
    int frameW = 0, frameH = 0;
    window->GetWindowSize(frameW, frameH);
    window->SizeWindowPixels(frameW + grow, frameH + grow);
    ASSERT_TRUE(WaitFor([&] { return dialog.lastWidth == width + grow; }))
        << "layout at " << dialog.lastWidth << " x " << dialog.lastHeight;
    int resizedW = 0, resizedH = 0;
    window->GetClientSize(resizedW, resizedH);
    EXPECT_EQ(dialog.GetRect().GetWidth(), float(resizedW));
    dialog.Close(kViewCommandOk);
    ASSERT_TRUE(WaitFor([&] { return !window->IsWindowValid(); }));

    ASSERT_TRUE(dialog.OpenResizableModeless(Parent(), "ViewFloatingGuiTestSize", 30, 12, 10, 5));
    window = dialog.GetFloatingAdapter();
    ASSERT_TRUE(WaitFor([&] { return IsShown(window); }));
    Pump(100);
    int againW = 0, againH = 0;
    window->GetClientSize(againW, againH);
    EXPECT_EQ(againW, resizedW);
    EXPECT_EQ(againH, resizedH);
    dialog.Close(kViewCommandCancel);
}

}  // namespace
}  // namespace view_floating_gui
