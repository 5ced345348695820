// The floating surfaces over fake native dialogs: how each window is set up,
// sized and closed, what the adapters pass on, and the modeless surface's
// rules (placement, outside presses, capture hand-back, choices, closing).

#include <gtest/gtest.h>

#include "library/view/view_floating_surface_modeless.h"
#include "library/view/view_resizable_floating_surface.h"
#include "tests/mac/paint/views/floating_test_views.h"

namespace view_test {
namespace {

using Log = std::vector<std::string>;

class FixedSurface : public LViewFloatingSurfaceTemplate<Control> {
public:
    void ViewInit() override {
        ++inits;
        AddAnswering(*this, 5, Box(0, 0, 20, 20), "child", &log);
    }
    bool CmOk() override {
        log.push_back("surface:ok");
        return okAnswer;
    }
    // Cancel is always refused, so CmCancel never closes this surface by itself.
    bool CmCancel() override {
        log.push_back("surface:cancel");
        return false;
    }
    void CmHelp() override { log.push_back("surface:help"); }

    Log log;
    int inits = 0;
    bool okAnswer = true;
};

class ResizableSurface : public LViewResizableFloatingSurfaceTemplate<Control> {
public:
    void ViewInit() override { AddAnswering(*this, 5, Box(0, 0, 20, 20), "child", &log); }
    // Logs each layout's size so the test can check that every resize lays the surface out.
    void LayoutControls(int width, int height) override {
        log.push_back("layout " + std::to_string(width) + "x" + std::to_string(height));
    }
    bool CmOk() override {
        log.push_back("surface:ok");
        return false;
    }
    void CmHelp() override { log.push_back("surface:help"); }

    Log log;
};

using Modeless = LViewFloatingSurfaceModelessTemplate<Control>;

TEST(ViewFloatingSurface, AFixedWindowIsCentredAndFilledByTheSurface) {
    FixedSurface surface;
    Dialog* seen = nullptr;
    DuringRun run([&](Dialog& window) {
        seen = &window;
        EXPECT_EQ(window.kind, "modal");
        EXPECT_EQ(window.parentHandle, 1);
        EXPECT_TRUE(window.centred);
        EXPECT_EQ(window.surfaceControls, (std::vector<int>{1}));
        EXPECT_EQ(surface.GetWindow(), &window);
        EXPECT_EQ(surface.GetControlId(), 1);
        EXPECT_EQ(surface.GetBackgroundColor(), LGuiColor(LViewColorThemeBackground()));
        // 30 x 10 character units of 8 x 17 pixels.
        EXPECT_EQ(window.moves, (std::vector<std::string>{"1:0,0,240,170"}));
        EXPECT_EQ(surface.GetRect(), Box(0, 0, 240, 170));
        EXPECT_TRUE(surface.DoesChildViewExist(5));
    });
    // Ended from outside, the run reports false; afterwards the child views and the window pointer
    // are gone.
    EXPECT_FALSE(surface.ViewFloatingOpen(1, 30.0f, 10.0f));
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen, surface.GetFloatingAdapter());
    EXPECT_FALSE(surface.DoesChildViewExist(5)) << "the views go with the window";
    EXPECT_EQ(surface.GetWindow(), nullptr);
}

TEST(ViewFloatingSurface, EachOpenMakesANewWindowAndTheTreeAgain) {
    FixedSurface surface;
    std::vector<Dialog*> windows;
    DuringRun run([&](Dialog& window) {
        windows.push_back(&window);
        // The surface is in the handle table again: its child reaches it.
        EXPECT_EQ(View::HandleTable::GetInstance().GetItemFromHandle(surface.GetViewHandle()), &surface);
        // Each run closes with OK, so every open returns true and makes a new window and tree.
        window.Close(Dialog::kOk);
    });
    EXPECT_TRUE(surface.ViewFloatingOpen(1, 10.0f, 10.0f));
    EXPECT_TRUE(surface.ViewFloatingOpen(1, 10.0f, 10.0f));
    EXPECT_EQ(surface.inits, 2);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(surface.GetFloatingAdapter(), windows[1]);
}

TEST(ViewFloatingSurface, APopupTakesWholeDialogUnits) {
    FixedSurface surface;
    DuringRun run([&](Dialog& window) {
        EXPECT_EQ(window.kind, "popup");
        // 12.9 x 5.5 dialog units cut to 12 x 5; a dialog unit is 2 pixels here.
        EXPECT_EQ(window.clientWidth, 24);
        EXPECT_EQ(window.clientHeight, 10);
    });
    EXPECT_FALSE(surface.ViewFloatingOpenPopup(1, 12.9f, 5.5f));
}

TEST(ViewFloatingSurface, CloseEndsTheRunWithItsCodeAndDoesNothingWithoutAWindow) {
    FixedSurface surface;
    // Without a window the close does nothing; the later close inside the run ends that run with
    // OK.
    surface.ViewFloatingClose(Dialog::kOk);
    DuringRun run([&](Dialog&) { surface.ViewFloatingClose(Dialog::kOk); });
    EXPECT_TRUE(surface.ViewFloatingOpen(1, 10.0f, 10.0f));
}

TEST(ViewFloatingSurface, TheFixedWindowsNativeCommandsAskTheSurface) {
    FixedSurface surface;
    DuringRun run([&](Dialog& window) {
        EXPECT_TRUE(window.CmOk());
        surface.okAnswer = false;
        EXPECT_FALSE(window.CmOk());
        EXPECT_FALSE(window.CmCancel());
        window.CmHelp();
    });
    surface.ViewFloatingOpen(1, 10.0f, 10.0f);
    EXPECT_EQ(surface.log, (Log{"surface:ok", "surface:ok", "surface:cancel", "surface:help"}));
}

TEST(ViewFloatingSurface, ACharacterTheWindowHearsReachesTheSurfaceOnce) {
    FixedSurface surface;
    DuringRun run([&](Dialog& window) {
        // Gives the focus to the first child before the log is cleared.
        surface.KeyboardFocusSet(surface.GetChildList().GetTop()->GetViewHandle(), true);
        surface.log.clear();
        // Control 1 has the focus: it offered the character already.
        EXPECT_TRUE(window.EvChar('\xE9'));
        EXPECT_TRUE(surface.log.empty());
        // With no native control focused, the window passes the character to the surface, which
        // hands it once to its focused child.
        window.focusedControl = 0;
        EXPECT_TRUE(window.EvChar('\xE9'));
    });
    surface.ViewFloatingOpen(1, 10.0f, 10.0f);
    EXPECT_EQ(surface.log, (Log{"child:char e9"}));
}

TEST(ViewFloatingSurface, TheResizableWindowLaysOutOnEveryResizeAndKeepsItsSize) {
    ResizableSurface surface;
    // No stored sizes, so the window starts at the sizes given to the open.
    ResizableDialog::savedSizes.clear();
    DuringRun run([&](Dialog& window) {
        auto& resizable = static_cast<ResizableDialog&>(window);
        EXPECT_EQ(resizable.resizableInits, 1);
        EXPECT_TRUE(resizable.centred);
        EXPECT_EQ(resizable.settingsName, "Analyser");
        EXPECT_EQ(resizable.minimumWidth, 80);
        resizable.Resize(300, 200);
        resizable.Resize(320, 210);
        EXPECT_EQ(surface.GetRect(), Box(0, 0, 320, 210));
        // The resizable window's OK closes without asking the surface, so no "surface:ok" appears
        // in the log.
        EXPECT_TRUE(window.CmOk()) << "OK closes without asking";
        window.CmHelp();
    });
    EXPECT_FALSE(surface.ViewFloatingOpen(1, "Analyser", 40, 20, 10, 5));
    EXPECT_EQ(surface.log, (Log{"layout 300x200", "layout 320x210", "surface:help"}));
    DuringRun again([&](Dialog& window) {
        // The second open starts at the last size, 320 x 210, stored when the first window closed.
        EXPECT_EQ(window.clientWidth, 320);
        EXPECT_EQ(window.clientHeight, 210);
    });
    surface.ViewFloatingOpen(1, "Analyser", 40, 20, 10, 5);
}

TEST(ViewFloatingSurface, AModelessResizableWindowAnswersWhetherItExists) {
    ResizableSurface surface;
    EXPECT_TRUE(surface.ViewFloatingOpenModeless(1, "Recordings", 40, 20, 10, 5));
    Dialog* window = surface.GetFloatingAdapter();
    // Opened again while open: brought forward, no second window.
    window->shown = false;
    EXPECT_TRUE(surface.ViewFloatingOpenModeless(1, "Recordings", 40, 20, 10, 5));
    EXPECT_EQ(surface.GetFloatingAdapter(), window);
    EXPECT_TRUE(window->shown);
    surface.ViewFloatingClose(Dialog::kCancel);
    EXPECT_FALSE(window->IsWindowValid());
    Dialog::refuseOpen = true;
    EXPECT_FALSE(surface.ViewFloatingOpenModeless(1, "Recordings", 40, 20, 10, 5));
    Dialog::refuseOpen = false;
}

TEST(ViewFloatingSurface, AResizableSurfacePassesCommandsToItsWindow) {
    ResizableSurface surface;
    surface.ViewFloatingOpenModeless(1, "Recordings", 40, 20, 10, 5);
    surface.Command(77, 3);
    EXPECT_EQ(surface.GetFloatingAdapter()->commands, (std::vector<std::pair<int, int>>{{77, 3}}));
}

TEST(ViewFloatingSurface, AResizableSurfaceGoingClosesItsOpenWindow) {
    auto surface = std::make_unique<ResizableSurface>();
    surface->ViewFloatingOpenModeless(1, "Recordings", 40, 20, 10, 5);
    // Erased so the count below proves the size was stored by the destruction.
    ResizableDialog::savedSizes.erase("Recordings");
    surface.reset();
    EXPECT_EQ(ResizableDialog::savedSizes.count("Recordings"), 1u) << "the size was stored as the window went";
}

// An anchor in a window whose control sits at screen (300, 200): the test
// window adds the control's id to x, so the screen origin is (293, 200).
struct AnchorHost {
    AnchorHost() {
        host.window.screenX = 293;
        host.window.screenY = 200;
        anchor = &AddAnswering(host.surface, 9, Box(0, 0, 100, 20), "anchor", &log);
    }
    Handle AnchorHandle() { return anchor->GetViewHandle(); }

    Log log;
    Hosted host;
    AnsweringView* anchor = nullptr;
};

// A modeless surface of 100 x 50 pixels, opened with the capture 24 pixels
// below its anchor, with one item (10, 10)-(90, 30).
struct ModelessHost {
    ModelessHost() {
        // The box is the surface's rectangle relative to the anchor: the anchor's screen origin
        // (300, 200) plus (0, 24) gives (300, 224), with the box's 100 x 50 size.
        EXPECT_TRUE(surface.ViewFloatingInit(anchors.AnchorHandle(), Box(0, 24, 100, 74)));
        window = surface.GetFloatingAdapter();
        item = &AddAnswering(surface, 3, Box(10, 10, 90, 30), "item", &anchors.log);
    }
    void Press(int x, int y) { surface.GetPaintAdapter().EvLButtonDown(x, y); }

    AnchorHost anchors;
    Modeless surface;
    Modeless::Adapter* window = nullptr;
    AnsweringView* item = nullptr;
};

TEST(ViewFloatingSurfaceModeless, OpensAtTheAnchorsScreenRectangleMovedByTheOffset) {
    ModelessHost m;
    EXPECT_EQ(m.window->GetScreenRect(), Box(300, 224, 400, 274));
    EXPECT_EQ(m.window->windowRect, "300,224,100,50");
    EXPECT_EQ(m.window->moves, (std::vector<std::string>{"1:0,0,100,50"}));
    EXPECT_EQ(m.window->kind, "borderless");
    EXPECT_EQ(m.window->attachedTo, 1) << "tied to the anchor's window";
    EXPECT_TRUE(m.window->shown);
    EXPECT_EQ(m.surface.GetRect(), Box(0, 0, 100, 50));
    // Without the dark theme the background is white.
    EXPECT_EQ(m.surface.GetBackgroundColor(), LGuiColor(255, 255, 255));
    // The surface captures the mouse itself as it opens.
    EXPECT_TRUE(m.surface.MouseIsCaptured(m.surface.GetViewHandle()));
}

TEST(ViewFloatingSurfaceModeless, InTheDarkThemeTheBackgroundIsTheDarkOne) {
    AnchorHost anchors;
    Modeless surface;
    Dialog::darkWindows = true;
    const bool opened = surface.ViewFloatingInitNoCapture(anchors.AnchorHandle(), Box(0, 0, 10, 10));
    Dialog::darkWindows = false;
    ASSERT_TRUE(opened);
    EXPECT_EQ(surface.GetBackgroundColor(), LGuiColor(55, 56, 64));
    EXPECT_FALSE(surface.MouseIsCaptured(surface.GetViewHandle())) << "no capture without asking";
}

TEST(ViewFloatingSurfaceModeless, APressOnTheEdgeCountsAsInsideAndOnePixelBeyondCloses) {
    struct Case {
        int x, y;
        bool closes;
    };
    // The surface covers 0 to 100 by 0 to 50 with both edges counted inside; a press one pixel
    // beyond any edge closes it.
    const Case cases[] = {{100, 50, false}, {0, 0, false}, {101, 10, true}, {10, 51, true}, {-1, 10, true}};
    for (const Case& c : cases) {
        ModelessHost m;
        m.Press(c.x, c.y);
        EXPECT_EQ(!m.surface.IsOpen(), c.closes) << c.x << "," << c.y;
    }
}

TEST(ViewFloatingSurfaceModeless, AChildReleasingTheMouseHandsTheCaptureBack) {
    ModelessHost m;
    m.item->answers.captureOnPress = true;
    m.item->answers.releaseOnUp = true;
    m.Press(20, 20);
    EXPECT_TRUE(m.surface.MouseIsCaptured(m.item->GetViewHandle()));
    m.surface.GetPaintAdapter().EvLButtonUp(20, 20);
    // The item's release hands the capture back to the surface, so the later press far outside
    // still closes it.
    EXPECT_TRUE(m.surface.MouseIsCaptured(m.surface.GetViewHandle()));
    m.Press(300, 300);
    EXPECT_FALSE(m.surface.IsOpen());
}

TEST(ViewFloatingSurfaceModeless, ChoicesReachTheAnchorAndNotesDoNot) {
    ModelessHost m;
    // Commands from item 3 with codes 1 and 2 do not reach the anchor; the item's own command to
    // its parent does.
    m.surface.Command(3, 1);
    m.surface.Command(3, 2);
    EXPECT_EQ(m.anchors.log, Log{});
    m.item->CommandSendToParent();
    EXPECT_EQ(m.anchors.log, Log{"anchor:choice"});
}

TEST(ViewFloatingSurfaceModeless, ClosingTwiceDoesNothingTheSecondTime) {
    ModelessHost m;
    m.surface.ViewFloatingDestroy();
    EXPECT_FALSE(m.surface.IsOpen());
    EXPECT_FALSE(m.window->IsWindowValid());
    // Destroying closes the window with Cancel, removes the child views and drops the capture.
    EXPECT_EQ(m.window->closeCode, Dialog::kCancel);
    EXPECT_FALSE(m.surface.DoesChildViewExist(3));
    EXPECT_FALSE(m.surface.MouseIsCaptured(m.surface.GetViewHandle()));
    m.surface.ViewFloatingDestroy();
    // The second destroy leaves the destroy count at 1.
    EXPECT_EQ(m.window->destroys, 1);
    // The window object goes after the current event, through the anchor's window.
    ASSERT_EQ(m.anchors.host.window.deleteLater.size(), 1u);
    EXPECT_EQ(m.anchors.host.window.deleteLater[0].get(), m.window);
}

TEST(ViewFloatingSurfaceModeless, LosingTheFocusTellsTheFocusedChildAndCloses) {
    ModelessHost m;
    m.surface.KeyboardFocusSet(m.item->GetViewHandle(), true);
    m.anchors.log.clear();
    // The focused item is told it lost the focus before the surface closes.
    m.surface.GetPaintAdapter().EvFocusLost();
    EXPECT_EQ(m.anchors.log, Log{"item:lost"});
    EXPECT_FALSE(m.surface.IsOpen());
}

TEST(ViewFloatingSurfaceModeless, LosingTheFocusWithNoFocusedChildOnlyCloses) {
    ModelessHost m;
    m.anchors.log.clear();
    m.surface.GetPaintAdapter().EvFocusLost();
    EXPECT_EQ(m.anchors.log, Log{});
    EXPECT_FALSE(m.surface.IsOpen());
}

TEST(ViewFloatingSurfaceModeless, AWindowClosedByItsParentLeavesTheSurfaceClosed) {
    ModelessHost m;
    m.window->Close(Dialog::kCancel);
    EXPECT_FALSE(m.surface.IsOpen());
    // After its window was closed from outside, the surface can be opened again and captures once
    // more.
    ASSERT_TRUE(m.surface.ViewFloatingInit(m.anchors.AnchorHandle(), Box(0, 0, 50, 50)));
    EXPECT_TRUE(m.surface.MouseIsCaptured(m.surface.GetViewHandle()));
}

TEST(ViewFloatingSurfaceModeless, AnAnchorWithoutAWindowOpensNothing) {
    // A surface with no window, so the anchor has no window to tie the floating surface to.
    Surface unbound;
    AnsweringView& anchor = AddAnswering(unbound, 1, Box(0, 0, 10, 10), "anchor", nullptr);
    Modeless surface;
    EXPECT_FALSE(surface.ViewFloatingInit(anchor.GetViewHandle(), Box(0, 0, 10, 10)));
    EXPECT_FALSE(surface.IsOpen());
    EXPECT_FALSE(surface.MouseIsCaptured(surface.GetViewHandle()));
    // Torn down by hand, since no window owns this surface.
    unbound.Destroy();
}

TEST(ViewFloatingSurfaceModeless, ASurfaceThatGoesClosesItsOpenWindow) {
    AnchorHost anchors;
    auto surface = std::make_unique<Modeless>();
    ASSERT_TRUE(surface->ViewFloatingInit(anchors.AnchorHandle(), Box(0, 0, 10, 10)));
    Dialog* window = surface->GetFloatingAdapter();
    // Destroying the surface closes its window once and hands the window object to the anchor's
    // window.
    surface.reset();
    // The window object waits in the anchor's window, closed.
    ASSERT_EQ(anchors.host.window.deleteLater.size(), 1u);
    EXPECT_FALSE(window->IsWindowValid());
    EXPECT_EQ(window->destroys, 1);
}

}  // namespace
}  // namespace view_test
