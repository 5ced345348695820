// The dark theme of views in real windows: the flag against the window's
// background, the pass over a view tree, and the painters' pixel rectangle
// at the display's scale.
#include <gtk/gtk.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "gui_fixture.h"
#include "mac/shell/cocoa_window_content_view.h"
#include "mac/shell/dark_theme.h"
#include "mac/shell/native_view.h"
#include "platform/paint/graphics_context.h"
#include "test_window.h"

namespace {

// A view that records what its dark-theme hooks hear, and paints through
// the theme while it is in it.
class ProbeView : public LNativeView {
public:
    explicit ProbeView(const LNativeRect& frame) : LNativeView(frame) {}
    void drawRect(zephon::ui::DrawContext& context, const LNativeRect&) override {
        if (isDarkThemeEnabled()) drawRectDarkTheme(context, bounds());
    }
    std::vector<bool> heard;
    std::vector<RECT> painted;

protected:
    void enableDarkThemeForView(bool on) override { heard.push_back(on); }
    void drawRectDarkThemeWithContext(const RECT& rect, zephon::paint::GraphicsContext& context) override {
        painted.push_back(rect);
        context.SetRGBFillColor(1, 0, 0, 1);
        context.FillRect(zephon::paint::MakeRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
    }
};

class DarkThemeTest : public GuiTest {
protected:
    void TearDown() override {
        if (w.GetWindowHandle() != nullptr) w.Close();
        GuiTest::TearDown();
    }
    void Make() { ASSERT_TRUE(w.CreateNonResizableModelessWindow(400 * Scale(), 300 * Scale(), nullptr)); }
    LCocoaWindowContentView* Content() { return dynamic_cast<LCocoaWindowContentView*>(w.GetWindowHandle()); }
    std::shared_ptr<ProbeView> Probe(LNativeView* parent, const LNativeRect& frame) {
        auto view = std::make_shared<ProbeView>(frame);
        parent->addSubview(view);
        return view;
    }

    RecordingWindow w;
};

TEST_F(DarkThemeTest, TheSameValueAgainIsNotHeardTwice) {
    Make();
    ASSERT_NE(Content(), nullptr);
    Content()->setHasDarkBackground(true);
    auto view = Probe(w.GetWindowHandle(), LMakeRect(10, 10, 50, 20));
    view->enableDarkTheme(true);
    view->enableDarkTheme(true);
    EXPECT_TRUE(view->isDarkThemeEnabled());
    view->enableDarkTheme(false);
    view->enableDarkTheme(false);
    EXPECT_FALSE(view->isDarkThemeEnabled());
    EXPECT_EQ(view->heard, (std::vector<bool>{true, false}));
}

TEST_F(DarkThemeTest, AWindowWithoutTheDarkBackgroundKeepsItsViewsOut) {
    Make();
    ASSERT_NE(Content(), nullptr);
    Content()->setHasDarkBackground(false);
    auto view = Probe(w.GetWindowHandle(), LMakeRect(10, 10, 50, 20));
    view->enableDarkTheme(true);
    EXPECT_FALSE(view->isDarkThemeEnabled());
    EXPECT_EQ(view->heard, (std::vector<bool>{false}));
    // A view of no superview takes what it is given.
    ProbeView alone(LMakeRect(0, 0, 10, 10));
    alone.enableDarkTheme(true);
    EXPECT_TRUE(alone.isDarkThemeEnabled());
}

TEST_F(DarkThemeTest, TheTreePassReachesNestedViewsParentsFirst) {
    Make();
    Content()->setHasDarkBackground(true);
    auto box = Probe(w.GetWindowHandle(), LMakeRect(0, 0, 200, 100));
    auto inner = Probe(box.get(), LMakeRect(5, 5, 100, 50));
    auto deepest = Probe(inner.get(), LMakeRect(5, 5, 50, 20));
    LDarkThemeInitChildControls(w.GetWindowHandle(), true);
    for (const auto* view : {box.get(), inner.get(), deepest.get()}) EXPECT_TRUE(view->isDarkThemeEnabled());
    LDarkThemeInitChildControls(w.GetWindowHandle(), false);
    for (const auto* view : {box.get(), inner.get(), deepest.get()}) {
        EXPECT_FALSE(view->isDarkThemeEnabled());
        EXPECT_EQ(view->heard, (std::vector<bool>{true, false}));
    }
}

TEST_F(DarkThemeTest, PaintersGetTheViewInBackingPixels) {
    Make();
    Content()->setHasDarkBackground(true);
    auto view = Probe(w.GetWindowHandle(), LMakeRect(20, 30, 100, 20));
    view->enableDarkTheme(true);
    ShowAt(w, 100, 100, 400, 300);
    view->setNeedsDisplay(true);
    ASSERT_TRUE(WaitFor([&] { return !view->painted.empty(); }));
    const int s = Scale();
    const RECT& rect = view->painted.back();
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 100 * s);
    EXPECT_EQ(rect.bottom, 20 * s);
}

}  // namespace

namespace {

bool NearGrey(Rgb p, int grey, int tolerance) {
    return std::abs(p.r - grey) <= tolerance && std::abs(p.g - grey) <= tolerance && std::abs(p.b - grey) <= tolerance;
}

TEST_F(DarkThemeTest, DarkButtonsAndCheckBoxesArePaintedByTheirPainters) {
    Make();
    ASSERT_TRUE(w.IsDarkThemeEnabled());
    const int s = Scale();
    w.AddButton(90, "Cool");
    LNativeView* button = w.GetControlHandle(90);
    button->setFrame(w.ConvertToCocoaRect(button, 20 * s, 20 * s, 100 * s, 24 * s));
    w.AddCheckBox(91, "Box", 20 * s, 60 * s, 150 * s, 20 * s);
    ASSERT_TRUE(button->isDarkThemeEnabled());
    ShowAt(w, 100, 100, 400, 300);
    MovePointerTo(*w.GetWindowHandle(), 390, 290);
    Pump(300);
    // Gradient grey 92 at the top to 64 at the bottom, inside a grey 32 frame.
    EXPECT_TRUE(NearGrey(ViewPixel(*button, 3, 1.5), 91, 4));
    EXPECT_TRUE(NearGrey(ViewPixel(*button, 3, 22.5), 65, 4));
    // The check box is its painter's too: its box's face grey 48 somewhere
    // along its middle row, and grey 32 once checked.
    LNativeView* box = w.GetControlHandle(91);
    ASSERT_TRUE(box->isDarkThemeEnabled());
    auto faceFound = [&](int grey) {
        for (double x = 0.5; x < 20; x += 0.5) {
            if (NearGrey(ViewPixel(*box, x, box->frame().size.height / 2), grey, 2)) return true;
        }
        return false;
    };
    EXPECT_TRUE(faceFound(48));
    w.SetCheck(91, true);
    box->setNeedsDisplay(true);
    Pump(200);
    EXPECT_TRUE(faceFound(32));
    if (HasFailure()) SaveScreenshot("dark-buttons");
}

}  // namespace
