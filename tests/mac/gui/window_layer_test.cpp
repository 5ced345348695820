// What the window layer tells painting, the fonts of windows, the one
// system font behind GTK's widgets, painted text and dialog units, and the
// view framework's host in real windows.
#include <gtk/gtk.h>

#include <cmath>
#include <memory>

#include "gui_fixture.h"
#include "library/view/view_container.h"
#include "library/view/view_error.h"
#include "library/view/view_window.h"
#include "mac/gui/gui_init.h"
#include "mac/gui/gui_view_platform.h"
#include "mac/gui/window_fonts.h"
#include "mac/paint/font_size.h"
#include "mac/paint/gui_font.h"
#include "mac/paint/paint_window_layer.h"
#include "test_window.h"

namespace {

// Gives the view templates a control type whose four cursor setters do nothing, so a view tree can
// be built without a real control behind it.
struct HostedControl {
    void SetCursorTypeArrow() {}
    void SetCursorTypeHandOpen() {}
    void SetCursorTypeHandClosed() {}
    void SetCursorTypeIBeam() {}
};

}  // namespace

// Binds the platform layer for HostedControl to LGuiViewPlatform, so
// LViewWindowTemplate<HostedControl> takes its window handles and timers from the window layer,
// which the last test here checks.
template <>
struct LViewPlatform<HostedControl> : LGuiViewPlatform {};

namespace {

class WindowLayerTest : public GuiTest {
protected:
    // Runs the base fixture's suite setup first and LGuiInit after it, once for every test of the
    // suite.
    static void SetUpTestSuite() {
        GuiTest::SetUpTestSuite();
        LGuiInit();
    }
};

// The label view's bounds read back as given, 120 by 30, whatever Scale() returns, while the
// backing scale read through the view equals it: with s = 2 the size stays 120 by 30 and the scale
// is 2.
TEST_F(WindowLayerTest, PaintingAsksTheWindowsForSizesScalesAndFonts) {
    const int s = Scale();
    RecordingWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(300 * s, 200 * s, nullptr));
    GtkWidget* label = gtk_label_new("Label");
    auto view = std::make_shared<LNativeView>(LMakeRect(10, 10, 120, 30), std::make_unique<zephon::ui::Widget>(label));
    w.GetWindowHandle()->addSubview(view);
    double width = 0, height = 0;
    ASSERT_TRUE(LPaintGetViewBoundsSize(view.get(), width, height));
    EXPECT_DOUBLE_EQ(width, 120);
    EXPECT_DOUBLE_EQ(height, 30);
    EXPECT_DOUBLE_EQ(LPaintGetBackingScaleFactor(view.get()), s);
    LGuiFont font;
    LPaintGetControlFont(view.get(), font);
    ASSERT_TRUE(font.IsValid());
    EXPECT_DOUBLE_EQ(font.GetCocoaFont()->PointSize(), LMacSystemFontSize()) << "the label shows the system font";
    w.Close();
}

TEST_F(WindowLayerTest, OneSystemFontForWidgetsPaintedTextAndDialogUnits) {
    RecordingWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(300, 200, nullptr));
    // The character cell of dialog units is painting's measure of the
    // system font, in whole points.
    const CGSize cell = LMacCharacterSize();
    // Each cell dimension is the measured character size rounded to a whole point: a measured
    // width of 7.4 gives 7.
    EXPECT_EQ(w.GetCharWidthPoints(), std::round(float(cell.width)));
    EXPECT_EQ(w.GetCharHeightPoints(), std::round(float(cell.height)));
    // GTK's own widgets speak it too.
    zephon::ui::Widget entry(gtk_entry_new());
    zephon::ui::WidgetFont shown;
    ASSERT_TRUE(entry.GetFont(shown));
    EXPECT_DOUBLE_EQ(shown.size, LMacSystemFontSize());
    // A null family at the system size gives the system font; its name must equal that of a font
    // built from the family and size the entry reports.
    LGuiFont system;
    system.CocoaFontCreate(nullptr, LMacSystemFontSize(), false, false, 0);
    LGuiFont widgetFont;
    widgetFont.CocoaFontCreate(shown.family.c_str(), float(shown.size), false, false, 0);
    char a[260], b[260];
    system.GetName(a, sizeof a);
    widgetFont.GetName(b, sizeof b);
    EXPECT_STREQ(a, b) << "the same family";
    w.Close();
}

TEST_F(WindowLayerTest, AWindowsFontIsTheSystemFontScaledForItsScreen) {
    const int s = Scale();
    RecordingWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(300, 200, nullptr));
    LGuiFont font;
    FontCreateFromWindow(w, font, 1.5f, nullptr, kLFontStyleOn, kLFontStyleOff, kLFontStyleOn, kLFontStyleOff);
    ASSERT_TRUE(font.IsValid());
    // The size multiplies the system size by the requested factor and the screen scale: a system
    // size of 13 at s = 2 gives 13 * 1.5 * 2 = 39.
    EXPECT_DOUBLE_EQ(font.GetCocoaFont()->PointSize(), LMacSystemFontSize() * 1.5 * s);
    EXPECT_TRUE(font.IsBold());
    EXPECT_TRUE(font.IsUnderlined());
    EXPECT_FALSE(font.IsItalic());
    w.Close();
}

TEST_F(WindowLayerTest, TheViewHostNamesWindowsAndRunsTimers) {
    // A root of a view tree whose timers come from the window layer.
    struct Ticking : LViewWindowTemplate<HostedControl> {
        Ticking()
            : LViewWindowTemplate<HostedControl>(LViewWindowError<HostedControl>::GetErrorInstance(), 0,
                                                 LBoundingBox2T<float>(0, 0, 100, 100)) {}
        void EvTimer(int id) override { fired = id; }
        int fired = 0;
    };
    RecordingWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(300, 200, nullptr));
    EXPECT_EQ(LGuiViewPlatform::GetWindowHandle(&w), w.GetWindowHandle());
    // A null window maps to NoWindowHandle instead of a window's handle.
    EXPECT_EQ(LGuiViewPlatform::GetWindowHandle(nullptr), LGuiViewPlatform::NoWindowHandle());
    {
        // Scoped so the view and its timer go before the window closes.
        Ticking view;
        // Timer id 7 must come back through EvTimer; WaitFor keeps the main loop turning until it
        // does.
        view.TimerSet(7, 20);
        EXPECT_TRUE(WaitFor([&] { return view.fired == 7; })) << "the main loop's timers serve the views";
    }
    w.Close();
}

}  // namespace
