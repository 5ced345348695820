// The caption of the dark theme in the title bar, and turning the theme off
// and on again.
#include <string>

#include "gui_fixture.h"
#include "mac/shell/cocoa_window_content_view.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "test_window.h"

namespace {

// Platform reaches the toolkit-side window behind a RecordingWindow, where its own title, the
// caption's text and width, and whether the caption is shown can be read directly.
class CaptionTest : public GuiTest {
protected:
    static zephon::ui::Window& Platform(RecordingWindow& w) { return w.GetPlatformWindow()->platform(); }
};

TEST_F(CaptionTest, TheCaptionShowsTheTitleInTheDarkTitleBar) {
    RecordingWindow w;
    // Sizes go in as pixels multiplied by Scale(), so the window is 400 by 200 points on any
    // display; the caption widths checked below are in points.
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(400 * Scale(), 200 * Scale(), nullptr));
    EXPECT_TRUE(w.DarkThemeWindowCaptionViewGet()) << "a titled window gets its caption at creation";
    w.SetCaption("Effects");
    EXPECT_EQ(Platform(w).Title(), "") << "the window's own title stays empty";
    EXPECT_EQ(Platform(w).CaptionText(), "Effects");
    EXPECT_TRUE(Platform(w).IsCaptionShown());
    // A short title leaves the caption at its default width, the window's 400 points less 130, so
    // 270.
    EXPECT_DOUBLE_EQ(Platform(w).CaptionWidth(), 400 - 130);
    w.ShowWindow(true);
    ASSERT_TRUE(WaitFor([&] { return w.IsShown(); }));
    // Pump lets the shown window draw before its pixels are read.
    Pump(150);
    // The title bar above the content is the theme's grey too (away from
    // the caption and the buttons).
    const int bar = w.GetTitleBarHeightPixels() / Scale();
    // The sample sits 20 points in from the left and half the title bar's height above the
    // content's top, hence the negative y; bar is the title bar's height turned from pixels into
    // points.
    const Rgb c = ViewPixel(*w.GetWindowHandle(), 20, -bar / 2.0);
    EXPECT_EQ(c.r, 75);
    EXPECT_EQ(c.g, 75);
    EXPECT_EQ(c.b, 75);
    w.Close();
}

TEST_F(CaptionTest, AWideTitleWidensTheCaptionUpToTheWindowLessItsLeftMargin) {
    RecordingWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(200 * Scale(), 100 * Scale(), nullptr));
    const std::string wide(60, 'W');
    w.SetCaption(wide.c_str());
    // Sixty W characters measure wider than the window, so the caption stops at 200 less 65, 135
    // points.
    EXPECT_DOUBLE_EQ(Platform(w).CaptionWidth(), 200 - 65) << "never past the window width less 65";
    w.SetCaption("ab");
    // A short title brings it back to the default, 200 less 130, 70 points, rather than keeping
    // the wider width.
    EXPECT_DOUBLE_EQ(Platform(w).CaptionWidth(), 200 - 130);
    RecordingWindow wider;
    ASSERT_TRUE(wider.CreateNonResizableModelessWindow(300 * Scale(), 100 * Scale(), nullptr));
    wider.SetCaption("WWWWWWWWWWWWWW");
    // The title is measured in the caption's own font; the two checks that follow make sure it
    // falls between the default width and the cap, so the caption is expected at exactly the text
    // width plus 2.
    const double text = Platform(wider).TextWidth("WWWWWWWWWWWWWW");
    ASSERT_GT(text, 300 - 130) << "the text is wider than the default caption";
    ASSERT_LT(text + 2, 300 - 65);
    EXPECT_DOUBLE_EQ(Platform(wider).CaptionWidth(), text + 2);
    wider.Close();
    w.Close();
}

TEST_F(CaptionTest, ABorderlessWindowHasNoCaption) {
    RecordingWindow w;
    // A borderless window has no title bar, so setting a caption makes no caption view and leaves
    // the window's title empty too.
    ASSERT_TRUE(w.CreateBorderlessWindow(200, 100, false, nullptr));
    w.SetCaption("Nothing");
    EXPECT_FALSE(w.DarkThemeWindowCaptionViewGet());
    EXPECT_FALSE(Platform(w).HasCaption());
    EXPECT_EQ(Platform(w).Title(), "");
    w.Close();
}

TEST_F(CaptionTest, TurningTheThemeOffMovesTheCaptionIntoTheTitleAndBack) {
    RecordingWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(300, 200, nullptr));
    w.SetCaption("Settings");
    // The cast reaches the content view's own class, which answers whether the dark background is
    // drawn.
    auto* content = dynamic_cast<LCocoaWindowContentView*>(w.GetWindowHandle());
    EXPECT_TRUE(content->hasDarkBackground());
    // backgroundRed reads 75 while the theme's grey is set; once the theme is off it reads
    // negative.
    EXPECT_EQ(w.GetPlatformWindow()->backgroundRed(), 75);
    w.DarkThemeInitLXA();  // on already and not from a template: nothing
    EXPECT_TRUE(w.IsDarkThemeEnabled());
    // Turning the theme off moves the caption's text into the window's own title and hides the
    // caption.
    w.DisableDarkTheme();
    EXPECT_FALSE(w.IsDarkThemeEnabled());
    EXPECT_FALSE(content->hasDarkBackground());
    EXPECT_EQ(Platform(w).Title(), "Settings");
    EXPECT_FALSE(Platform(w).IsCaptionShown());
    EXPECT_EQ(Platform(w).CaptionText(), "");
    EXPECT_LT(w.GetPlatformWindow()->backgroundRed(), 0) << "the theme's background again";
    w.SetCaption("Plain");
    EXPECT_EQ(Platform(w).Title(), "Plain") << "without the theme the title is the window's own";
    // Turning it on again moves the title back into the caption and leaves the window's own title
    // empty.
    w.DarkThemeInitLXA();
    EXPECT_TRUE(w.IsDarkThemeEnabled());
    EXPECT_TRUE(content->hasDarkBackground());
    EXPECT_TRUE(Platform(w).IsCaptionShown());
    EXPECT_EQ(Platform(w).Title(), "");
    w.Close();
}

TEST_F(CaptionTest, AnEmbeddedWindowNeverKeepsTheThemeInsideAWindowWithoutIt) {
    RecordingWindow parent;
    ASSERT_TRUE(parent.CreateNonResizableModelessWindow(300, 200, nullptr));
    RecordingWindow embedded;
    // A null result means the embedded window could not be made, and the rest of the test would
    // have nothing to act on.
    ASSERT_NE(embedded.CreateEmbeddedWindow(parent, false, false), nullptr);
    // Turning the theme off in the embedded window turns it off in the parent too, as the next
    // check shows.
    embedded.DisableDarkTheme();
    EXPECT_FALSE(parent.IsDarkThemeEnabled()) << "the window around it follows";
    // Initialising again does not bring the theme back while the parent is without it.
    embedded.DarkThemeInitLXA();
    EXPECT_FALSE(embedded.IsDarkThemeEnabled()) << "it stays off inside a window without the theme";
    embedded.Close();
    // Made inside a window without the theme, it starts without it.
    RecordingWindow second;
    // Made with both flags set, this one has an embedded scroll view, and that too starts without
    // the theme.
    ASSERT_NE(second.CreateEmbeddedWindow(parent, true, true), nullptr);
    EXPECT_FALSE(second.IsDarkThemeEnabled());
    EXPECT_FALSE(second.GetEmbeddedScrollView()->isDarkThemeEnabled());
    second.Close();
    parent.Close();
}

}  // namespace
