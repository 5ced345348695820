// Static texts, hyperlinks, lines, images and painted controls created and
// used by id in real windows, clicked through the X server.
#include <cairo.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui_fixture.h"
#include "mac/controls/statics/cocoa_hyper_link_impl.h"
#include "mac/controls/statics/cocoa_image_control_impl.h"
#include "mac/controls/statics/cocoa_text_static_impl.h"
#include "mac/controls/dark_theme/dark_theme_controls.h"
#include "mac/controls/statics/paint_control_flags.h"
#include "mac/controls/statics/static_flags.h"
#include "mac/gui/cocoa_paint_control_impl.h"
#include "mac/paint/gui_brush.h"
#include "mac/paint/gui_resources.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "platform/shell/desktop.h"
#include "platform/ui/cursor.h"
#include "test_window.h"

namespace {

// Records each URI instead of opening it, and reports success for it. ShowItems calls done(true)
// at once.
class RecordingLauncher : public platform::shell::DesktopLauncher {
public:
    bool LaunchDefaultForUri(const std::string& uri) override {
        opened.push_back(uri);
        return true;
    }
    void ShowItems(const std::vector<std::string>&, std::function<void(bool)> done) override { done(true); }
    std::vector<std::string> opened;
};

// SetUp installs the recording launcher and TearDown puts back the previous one after closing the
// window, so link clicks never reach the desktop and later tests get the earlier launcher.
class StaticsTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        previous = platform::shell::SetDesktopLauncher(&launcher);
    }
    void TearDown() override {
        if (w.GetWindowHandle() != nullptr) w.Close();
        platform::shell::SetDesktopLauncher(previous);
        GuiTest::TearDown();
    }
    // The window is 400x300 points, passed in pixels through Scale.
    void Make() { ASSERT_TRUE(w.CreateNonResizableModelessWindow(400 * Scale(), 300 * Scale(), nullptr)); }
    // Reads into a 260-char buffer, so a longer static comes back as 259 chars plus the
    // terminator.
    std::string Text(int id) {
        char text[260];
        w.GetStaticText(id, text);
        return text;
    }

    RecordingWindow w;
    RecordingLauncher launcher;
    platform::shell::DesktopLauncher* previous = nullptr;
};

TEST_F(StaticsTest, AStaticTextWithoutAPlaceIsParkedAboveTheContent) {
    Make();
    const int s = Scale();
    // No place given: the static is parked at x 0, y -300 points (above the content), 8 points
    // wide.
    w.AddStatic(1, "Parked");
    int x = 1, y = 1, width = 0, height = 0;
    ASSERT_TRUE(w.GetControlPixels(1, x, y, width, height));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, -300 * s);
    EXPECT_EQ(width, 8 * s);
    EXPECT_EQ(height, w.GetTextHeightPixels() * s) << "the pixel count used as points";
    EXPECT_EQ(Text(1), "Parked");
    w.SetStaticText(1, "Placed");
    EXPECT_EQ(Text(1), "Placed");
    // A null text reads back as an empty string.
    w.SetStaticText(1, nullptr);
    EXPECT_EQ(Text(1), "");
    LStaticFlags centred;
    centred.SetAlignCenter();
    // This static is placed in points, unlike the parked one. Its pixel frame is the points times
    // Scale.
    w.AddStatic(2, "At a place", centred, 10, 20, 120, 17);
    ASSERT_TRUE(w.GetControlPixels(2, x, y, width, height));
    EXPECT_EQ(x, 10 * s);
    EXPECT_EQ(y, 20 * s);
    EXPECT_EQ(width, 120 * s) << "points";
    EXPECT_EQ(w.GetStaticImpl(2)->alignment(), LTextAlignment::kCenter);
}

TEST_F(StaticsTest, TheEllipsisShortensALongTextInItsMiddleOrAtItsEnd) {
    Make();
    using zephon::paint::LineBreak;
    const struct {
        int ellipsis;
        LineBreak mode;
    } cases[] = {{0, LineBreak::WordWrap}, {1, LineBreak::TruncateMiddle}, {2, LineBreak::TruncateTail}};
    // Each case takes a fresh id from 10, so the statics never replace one another.
    int id = 10;
    for (const auto& c : cases) {
        LStaticFlags flags;
        flags.ellipsis = c.ellipsis;
        w.AddStatic(id, "/home/user/Music/a rather long folder name/and a file.wav", flags, 10, 10, 80, 17);
        EXPECT_EQ(w.GetStaticImpl(id)->lineBreakMode(), c.mode) << c.ellipsis;
        ++id;
    }
}

TEST_F(StaticsTest, AHyperlinkStyleOutsideZeroToTwoIsLeftAligned) {
    Make();
    const struct {
        int style;
        LTextAlignment align;
    } cases[] = {{7, LTextAlignment::kLeft}, {0, LTextAlignment::kLeft}, {1, LTextAlignment::kCenter},
                 {2, LTextAlignment::kRight}};
    int id = 20;
    for (const auto& c : cases) {
        LNativeView* view = w.AddHyperLinkWithStyle(id, "Link", "https://example.org/", c.style, 10, 10, 100);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view, w.GetHyperLinkImpl(id));
        EXPECT_EQ(w.GetHyperLinkImpl(id)->alignment(), c.align) << c.style;
        ++id;
    }
}

TEST_F(StaticsTest, AClickOpensOnlyAWebAddressAndWithoutOneSendsTheId) {
    Make();
    const int s = Scale();
    // The position is given in pixels here, hence the multiplication by s.
    LNativeView* link = w.AddHyperLink(30, "Home page", "https://example.org/", 20 * s, 20 * s, 150 * s);
    ASSERT_NE(link, nullptr);
    ShowAt(w, 100, 100, 400, 300);
    // Clicks 10,8 inside the link, then pumps 200 ms so the launcher or command has run before the
    // checks.
    auto click = [&] {
        Click(*link, 10, 8);
        Pump(200);
    };
    const struct {
        const char* url;  // null: cleared with HLInit(id)
        const char* opened;
        bool command;
    } cases[] = {
        {"https://example.org/", "https://example.org/", false},
        {"http://example.org/a", "http://example.org/a", false},
        {"file:///etc/passwd", nullptr, false},
        {"ftp://example.org/file", nullptr, false},
        {"smb://server/share", nullptr, false},
        {"mailto:someone@example.org", "http://", false},  // no "://": taken as a web address
        {nullptr, nullptr, true},
        {"", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url != nullptr ? c.url : "(cleared)");
        if (c.url != nullptr) {
            w.HLInit(30, c.url);
        } else {
            w.HLInit(30);
        }
        launcher.opened.clear();
        w.commands.clear();
        click();
        if (c.opened != nullptr) {
            ASSERT_EQ(launcher.opened.size(), 1u);
            // rfind(prefix, 0) == 0 tests that the opened URI starts with the expected text. Any
            // added suffix still passes, as for the mailto case.
            EXPECT_EQ(launcher.opened[0].rfind(c.opened, 0), 0u) << launcher.opened[0];
        } else {
            EXPECT_TRUE(launcher.opened.empty());
        }
        EXPECT_EQ(std::count(w.commands.begin(), w.commands.end(), 30), c.command ? 1 : 0);
    }
    // The pointing hand over an enabled link.
    using zephon::ui::Cursor;
    using zephon::ui::CursorKind;
    MovePointerTo(*link, 10, 8);
    // The hand cursor is set asynchronously after the pointer moves, so this waits for it.
    ASSERT_TRUE(WaitFor([&] { return link->widget().CurrentCursor() == Cursor::Named(CursorKind::kHand); }));
    // A disabled link does nothing, under the arrow.
    w.HLInit(30);
    w.EnableControl(30, false);
    EXPECT_FALSE(w.IsControlEnabled(30));
    // A disabled link sets no cursor of its own, which leaves the default arrow.
    EXPECT_TRUE(link->widget().CurrentCursor().IsEmpty());
    w.commands.clear();
    click();
    EXPECT_EQ(std::count(w.commands.begin(), w.commands.end(), 30), 0);
}

TEST_F(StaticsTest, AButtonsTitleIsReadAsStaticTextOnlyIntoAShortBuffer) {
    Make();
    GtkWidget* button = gtk_button_new_with_label("Apply");
    gtk_widget_show(button);
    // A plain GTK button wrapped as a view with tag 40, not created through the window's add
    // methods.
    auto view = std::make_shared<LNativeView>(LMakeRect(10, 10, 80, 20), std::make_unique<zephon::ui::Widget>(button));
    view->setTag(40);
    w.GetWindowHandle()->addSubview(view);
    EXPECT_EQ(Text(40), "Apply");
    LStringLongTemplate<char> out;
    out = "kept";
    // A button's title is not read into the long string, which keeps its old "kept".
    w.GetStaticText(40, out);
    EXPECT_STREQ(out.c_str(), "kept");
    w.AddHyperLink(41, "A link");
    w.GetStaticText(41, out);
    EXPECT_STREQ(out.c_str(), "A link");
    const std::string longText(400, 'x');
    w.AddStatic(42, longText.c_str());
    // The 400 chars are cut to 259 in the fixed buffer, while the long string below gets all 400.
    EXPECT_EQ(Text(42).size(), 259u);
    w.GetStaticText(42, out);
    EXPECT_EQ(std::string(out.c_str()), longText);
}

TEST_F(StaticsTest, ATransparentBackgroundIsNotDrawnButItsColourIsKept) {
    Make();
    w.AddStatic(50, "Text");
    LCocoaTextStaticImpl* view = w.GetStaticImpl(50);
    ASSERT_NE(view, nullptr);
    // Alpha 0: the background is not drawn, but the RGB 10,20,30 is stored and read back.
    LGuiBrush clear(LGuiColorAlpha(LGuiColor(10, 20, 30), 0));
    w.SetStaticTextBackgroundColor(50, clear);
    EXPECT_FALSE(view->drawsBackground());
    int r = 0, g = 0, b = 0;
    view->backgroundColor(r, g, b);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 30);
    EXPECT_EQ(Text(50), "Text");
    LGuiBrush solid(LGuiColor(200, 0, 0));
    w.SetStaticTextBackgroundColor(50, solid);
    EXPECT_TRUE(view->drawsBackground());
    // Drawn under the text: the text's corner is the brush's red.
    w.MoveControlPixels(50, 20 * Scale(), 20 * Scale(), 100 * Scale(), 30 * Scale());
    ShowAt(w, 100, 100, 400, 300);
    const LNativeRect bounds = view->bounds();
    // Sampled 2 points in from the bottom-right corner, where the text does not reach.
    const Rgb p = ViewPixel(*view, bounds.size.width - 2, bounds.size.height - 2);
    EXPECT_EQ(p.r, 200);
    EXPECT_EQ(p.g, 0);
    if (HasFailure()) SaveScreenshot("StaticsTest.Background");
}

TEST_F(StaticsTest, AStaticTextIsDrawnInItsColourWhereItsAlignmentPutsIt) {
    Make();
    // The light theme is forced so the static draws no dark background.
    w.DisableDarkTheme();
    LStaticFlags right;
    right.SetAlignRight();
    w.AddStatic(55, "MMMM", LStaticFlags(), 20, 20, 200, 17);
    w.AddStatic(56, "MMMM", right, 20, 60, 200, 17);
    w.SetStaticTextColor(55, LGuiColor(200, 0, 0));
    w.SetStaticTextColor(56, LGuiColor(200, 0, 0));
    ShowAt(w, 100, 100, 400, 300);
    Pump(150);
    // Red ink in each half of a view, along the line through its middle.
    const Picture picture;
    // Counts reddish samples every half point along the view's middle row between from and to.
    auto inkIn = [&picture](LNativeView& view, double from, double to) {
        int count = 0;
        for (double x = from; x < to; x += 0.5) {
            const Rgb p = picture.AtView(view, x, view.bounds().size.height / 2);
            if (p.r > 120 && p.g < 80 && p.b < 80) ++count;
        }
        return count;
    };
    LNativeView& left = *w.GetStaticImpl(55);
    LNativeView& rightView = *w.GetStaticImpl(56);
    EXPECT_GT(inkIn(left, 0, 100), 0) << "left aligned";
    EXPECT_EQ(inkIn(left, 100, 200), 0);
    EXPECT_EQ(inkIn(rightView, 0, 100), 0);
    EXPECT_GT(inkIn(rightView, 100, 200), 0) << "right aligned";
    // Nothing above the centred line's letters.
    const Rgb top = picture.AtView(left, 5, 0.5);
    EXPECT_FALSE(top.r > 120 && top.g < 80) << "centred vertically";
    if (HasFailure()) SaveScreenshot("StaticsTest.Drawn");
}

TEST_F(StaticsTest, IconsShowTheirImageResourceAndTakeItsSizeWhenTheyHaveNone) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zephon-controls-resources";
    std::filesystem::create_directories(folder / "png");
    // A blank 24x16 image written as resource 5 into a temp folder that the window reads.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 24, 16);
    ASSERT_EQ(cairo_surface_write_to_png(surface, (folder / "png" / "5.png").c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
    LGuiSetResourcesFolder(folder.c_str());
    Make();
    // Resource 0 has no file, so the icon gets no image and keeps its 40x40 size.
    w.AddIcon(60, 0, 10, 10, 40, 40);
    ASSERT_NE(w.GetImageControlImpl(60), nullptr);
    EXPECT_EQ(w.GetImageControlImpl(60)->image(), nullptr);
    // Size 0x0 makes the icon take the image's 24x16.
    w.AddIcon(61, 5, 10, 10, 0, 0);
    ASSERT_NE(w.GetImageControlImpl(61)->image(), nullptr);
    int x = 0, y = 0, width = 0, height = 0;
    w.GetControlPixels(61, x, y, width, height);
    EXPECT_EQ(width, 24 * Scale()) << "the image's size";
    EXPECT_EQ(height, 16 * Scale());
    w.AddBitmap(62);
    w.SetPictureImage(62, 5);
    EXPECT_NE(w.GetImageControlImpl(62)->image(), nullptr);
    w.SetPictureImageTransparent(62, 6);  // no such resource
    EXPECT_EQ(w.GetImageControlImpl(62)->image(), nullptr);
    // The folder is unset before it is deleted, so later tests look up no resources there.
    LGuiSetResourcesFolder(nullptr);
    std::filesystem::remove_all(folder);
}

TEST_F(StaticsTest, APaintControlWithAScrollBarIsFoundAsItsScrollView) {
    Make();
    LPaintControlFlags flags;
    flags.SetVScroll();
    // With a vertical scroller, the control made under id 70 is a scroll view wrapping the paint
    // control.
    LNativeView* outer = w.AddPaintControl(70, flags);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(w.GetControlHandle(70), outer);
    auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(outer);
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->hasVerticalScroller());
    EXPECT_FALSE(scroll->hasHorizontalScroller());
    auto* inner = dynamic_cast<LCocoaPaintControlImpl*>(scroll->documentView());
    ASSERT_NE(inner, nullptr);
    // The inner paint control carries tag -1, so lookup by id finds the outer scroll view, while
    // ControlGetRealControlHandle returns the inner one.
    EXPECT_EQ(inner->tag(), -1);
    EXPECT_EQ(w.ControlGetRealControlHandle(70), inner);
    LPaintControlFlags plain;
    plain.SetIgnoreMouseEvents();
    // Without a scroller the paint control is returned itself and carries the id.
    LNativeView* direct = w.AddViewSurface(71, plain);
    auto* painted = dynamic_cast<LCocoaPaintControlImpl*>(direct);
    ASSERT_NE(painted, nullptr);
    EXPECT_EQ(painted->tag(), 71);
    EXPECT_TRUE(painted->ignoresMouseEvents());
    EXPECT_EQ(w.ControlGetRealControlHandle(71), direct);
    // With no flags, AddPaintControl also returns the paint control itself.
    EXPECT_NE(dynamic_cast<LCocoaPaintControlImpl*>(w.AddPaintControl(72)), nullptr);
}

TEST_F(StaticsTest, TheDarkThemeGivesControlsTheirThemeAndStaticTextsWhiteOnTheBackground) {
    Make();
    ASSERT_TRUE(w.IsDarkThemeEnabled());
    w.AddStatic(80, "Dark");
    w.AddHLine(81, 10, 100, 200);
    EXPECT_TRUE(w.GetStaticImpl(80)->isDarkThemeEnabled());
    EXPECT_TRUE(w.GetControlHandle(81)->isDarkThemeEnabled());
    EXPECT_TRUE(w.GetStaticImpl(80)->drawsBackground());
    int r = 0, g = 0, b = 0;
    w.GetStaticImpl(80)->backgroundColor(r, g, b);
    // The theme's background colour, in its midnight form.
    EXPECT_EQ(r, 55);
    EXPECT_EQ(g, 56);
    EXPECT_EQ(b, 64);
    // The one-liners of the other kinds turn the theme on by id.
    GtkWidget* entry = gtk_entry_new();
    gtk_widget_show(entry);
    auto input = std::make_shared<LNativeView>(LMakeRect(10, 10, 80, 20), std::make_unique<zephon::ui::Widget>(entry));
    input->setTag(82);
    w.GetWindowHandle()->addSubview(input);
    // Turns on the theme of a control not made by the window, found by its tag.
    LDarkThemeInputInit(w, 82);
    EXPECT_TRUE(input->isDarkThemeEnabled());
    LDarkThemeInputInit(w, 999);  // no control: nothing
    // A null edit is passed; the test only requires that the call returns.
    LDarkThemeEditInit(w, nullptr);

    RecordingWindow light;
    ASSERT_TRUE(light.CreateNonResizableModelessWindow(200, 100, nullptr));
    // The dark theme is disabled before any control is added, so the statics get no theme and no
    // background.
    light.DisableDarkTheme();
    light.AddStatic(83, "Light");
    light.AddHLine(84);
    EXPECT_FALSE(light.GetStaticImpl(83)->isDarkThemeEnabled());
    EXPECT_FALSE(light.GetStaticImpl(83)->drawsBackground());
    EXPECT_FALSE(light.GetControlHandle(84)->isDarkThemeEnabled());
    light.Close();
}

}  // namespace
