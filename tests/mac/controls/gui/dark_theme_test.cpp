// The dark theme of views in real windows: the flag against the window's
// background, the pass over a view tree, and the painters' pixel rectangle
// at the display's scale.
#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "gui_fixture.h"
#include "prompt_ink.h"
#include "mac/controls/buttons/button_flags.h"
#include "mac/controls/buttons/cocoa_button_impl.h"
#include "mac/controls/lists/cocoa_combo_box_impl.h"
#include "mac/controls/lists/cocoa_tab_view_impl.h"
#include "mac/controls/statics/static_flags.h"
#include "mac/paint/gui_resources.h"
#include "red_resource.h"
#include "tests/test_folders.h"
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
    // Paints only while the theme is on, and hands drawRectDarkTheme the whole bounds rather than
    // the dirty rectangle passed in. A probe out of the theme never records a paint.
    void drawRect(zephon::ui::DrawContext& context, const LNativeRect&) override {
        if (isDarkThemeEnabled()) drawRectDarkTheme(context, bounds());
    }
    // Each value enableDarkThemeForView was called with, in call order. The tests compare it with
    // an exact sequence, so a repeated or missing hook call shows as a different vector.
    std::vector<bool> heard;
    // Rectangles received by drawRectDarkThemeWithContext, newest last.
    std::vector<RECT> painted;

protected:
    // Records the hook's argument and changes nothing else, so heard shows exactly when the base
    // class chose to call it.
    void enableDarkThemeForView(bool on) override { heard.push_back(on); }
    // Fills the received rectangle with opaque red, so the paint is visible on screen. The RECT's
    // edges become origin and size: {0,0,200,40} becomes a 200 x 40 rectangle at 0,0.
    void drawRectDarkThemeWithContext(const RECT& rect, zephon::paint::GraphicsContext& context) override {
        painted.push_back(rect);
        context.SetRGBFillColor(1, 0, 0, 1);
        context.FillRect(zephon::paint::MakeRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
    }
};

class DarkThemeTest : public GuiTest {
protected:
    // Closes only while the window still has a handle, so tests that never called Make still tear
    // down. The base TearDown runs last.
    void TearDown() override {
        if (w.GetWindowHandle() != nullptr) w.Close();
        GuiTest::TearDown();
    }
    // Turns points into pixels by the display scale: at scale 2 the window asks for 800 x 600.
    // ASSERT_TRUE inside a void helper returns only from Make, so the calling test goes on after a
    // failure.
    void Make() { ASSERT_TRUE(w.CreateNonResizableModelessWindow(400 * Scale(), 300 * Scale(), nullptr)); }
    // dynamic_cast yields null when the window's handle is not the content view class. The first
    // two tests assert on that before using it.
    LCocoaWindowContentView* Content() { return dynamic_cast<LCocoaWindowContentView*>(w.GetWindowHandle()); }
    // The parent's addSubview receives a shared pointer while the test keeps its own copy, so the
    // probe's records can be read afterwards.
    std::shared_ptr<ProbeView> Probe(LNativeView* parent, const LNativeRect& frame) {
        auto view = std::make_shared<ProbeView>(frame);
        parent->addSubview(view);
        return view;
    }

    // The window under test, used by Make, Content, Probe and TearDown.
    RecordingWindow w;
};

TEST_F(DarkThemeTest, TheSameValueAgainIsNotHeardTwice) {
    Make();
    ASSERT_NE(Content(), nullptr);
    // The dark background is set before the probe asks for the theme. The next test shows that,
    // without it, the request is heard as false.
    Content()->setHasDarkBackground(true);
    auto view = Probe(w.GetWindowHandle(), LMakeRect(10, 10, 50, 20));
    // Two equal requests in a row must reach the hook only once, and so must the two falses below.
    // heard therefore ends as {true, false}.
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
    // The window has no dark background, so the request for true reaches the hook as false and the
    // view stays out.
    view->enableDarkTheme(true);
    EXPECT_FALSE(view->isDarkThemeEnabled());
    EXPECT_EQ(view->heard, (std::vector<bool>{false}));
    // A view of no superview takes what it is given.
    ProbeView alone(LMakeRect(0, 0, 10, 10));
    alone.enableDarkTheme(true);
    EXPECT_TRUE(alone.isDarkThemeEnabled());
}

// Three levels sit under the content view. After one pass on and one pass off, each view's heard
// is {true, false}, which is one hook call per pass.
TEST_F(DarkThemeTest, TheTreePassReachesNestedViewsParentsFirst) {
    Make();
    Content()->setHasDarkBackground(true);
    auto box = Probe(w.GetWindowHandle(), LMakeRect(0, 0, 200, 100));
    auto inner = Probe(box.get(), LMakeRect(5, 5, 100, 50));
    auto deepest = Probe(inner.get(), LMakeRect(5, 5, 50, 20));
    // The pass starts at the window's content view and must reach deepest, two levels below box.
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
    // A view at 20,30 of 100 x 20 points. The painter must get it in local pixels: origin 0,0 and
    // size times the scale, for example 200 x 40 at scale 2.
    auto view = Probe(w.GetWindowHandle(), LMakeRect(20, 30, 100, 20));
    view->enableDarkTheme(true);
    // The window is shown before setNeedsDisplay, and WaitFor polls until the probe records a
    // paint.
    ShowAt(w, 100, 100, 400, 300);
    view->setNeedsDisplay(true);
    ASSERT_TRUE(WaitFor([&] { return !view->painted.empty(); }));
    const int s = Scale();
    // back() takes the latest paint, because the view may be drawn more than once before the wait
    // ends.
    const RECT& rect = view->painted.back();
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 100 * s);
    EXPECT_EQ(rect.bottom, 20 * s);
}

}  // namespace

namespace {

// Each channel must lie within tolerance of grey, inclusive. NearGrey({93,90,88}, 91, 4) holds,
// because the gaps are 2, 1 and 3.
bool NearGrey(Rgb p, int grey, int tolerance) {
    return std::abs(p.r - grey) <= tolerance && std::abs(p.g - grey) <= tolerance && std::abs(p.b - grey) <= tolerance;
}

TEST_F(DarkThemeTest, DarkButtonsAndCheckBoxesArePaintedByTheirPainters) {
    Make();
    // A window fresh from Make is expected to be in the theme already, without any call here.
    ASSERT_TRUE(w.IsDarkThemeEnabled());
    const int s = Scale();
    w.AddButton(90, "Cool");
    LNativeView* button = w.GetControlHandle(90);
    // The button is added without a size and given one afterwards. The pixel values 20*s and so on
    // go through ConvertToCocoaRect before setFrame.
    button->setFrame(w.ConvertToCocoaRect(button, 20 * s, 20 * s, 100 * s, 24 * s));
    w.AddCheckBox(91, "Box", 20 * s, 60 * s, 150 * s, 20 * s);
    ASSERT_TRUE(button->isDarkThemeEnabled());
    ShowAt(w, 100, 100, 400, 300);
    // Parks the pointer in the window's far corner, away from every control whose pixels are
    // sampled.
    MovePointerTo(*w.GetWindowHandle(), 390, 290);
    Pump(300);
    // Gradient grey 92 at the top to 64 at the bottom, inside a grey 32 frame.
    EXPECT_TRUE(NearGrey(ViewPixel(*button, 3, 1.5), 91, 4));
    EXPECT_TRUE(NearGrey(ViewPixel(*button, 3, 22.5), 65, 4));
    // The check box is its painter's too: its box's face grey 48 somewhere
    // along its middle row, and grey 32 once checked.
    LNativeView* box = w.GetControlHandle(91);
    ASSERT_TRUE(box->isDarkThemeEnabled());
    // Scans the middle row from 0.5 to 19.5 points in half-point steps, 39 samples, and is true at
    // the first one within 2 of the grey. The face need only show once along the row.
    auto faceFound = [&](int grey) {
        for (double x = 0.5; x < 20; x += 0.5) {
            if (NearGrey(ViewPixel(*box, x, box->frame().size.height / 2), grey, 2)) return true;
        }
        return false;
    };
    EXPECT_TRUE(faceFound(48));
    // SetCheck is followed by setNeedsDisplay and a pump, so the checked face is on screen before
    // the second scan.
    w.SetCheck(91, true);
    box->setNeedsDisplay(true);
    Pump(200);
    EXPECT_TRUE(faceFound(32));
    if (HasFailure()) SaveScreenshot("dark-buttons");
}

// The mixed mark is the shared image of resource 337, drawn over the box's face.
TEST_F(DarkThemeTest, ADarkMixedCheckBoxDrawsItsMark) {
    // Skips rather than fails when the built resources folder lacks the image.
    const std::string folder = zephon_test::BinaryDir() + "/resources";
    if (!std::filesystem::exists(folder + "/png/337.png")) GTEST_SKIP() << "resources not made";
    // Saves the current resources folder so the end of the test can put it back.
    char previous[260] = {};
    LGuiGetResourcesFolder(previous);
    LGuiSetResourcesFolder(folder.c_str());
    Make();
    w.AddCheckBox(96, "Some", 20, 60, 150, 20);
    LCocoaButtonImpl* box = w.GetButtonImpl(96);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isDarkThemeEnabled());
    box->setAllowsMixedState(true);
    ShowAt(w, 100, 100, 400, 300);
    MovePointerTo(*w.GetWindowHandle(), 390, 290);
    Pump(300);
    // Takes one Picture and reads the box's first 20 points across its whole height in half-point
    // steps, row by row. Two calls therefore give vectors of the same size and order.
    auto boxPixels = [&] {
        // One picture for all of them: a grab per pixel takes minutes.
        const Picture picture;
        std::vector<Rgb> pixels;
        for (double y = 0.5; y < box->frame().size.height; y += 0.5) {
            for (double x = 0.5; x < 20; x += 0.5) pixels.push_back(picture.AtView(*box, x, y));
        }
        return pixels;
    };
    const std::vector<Rgb> off = boxPixels();
    box->setState(-1);
    // Before repainting, the impl's setState must agree with the window's own tri-state query.
    ASSERT_EQ(w.GetCheckTriState(96), 1);
    box->setNeedsDisplay(true);
    Pump(200);
    const std::vector<Rgb> mixed = boxPixels();
    ASSERT_EQ(off.size(), mixed.size());
    // Counts samples whose channel differences sum to more than 60. A change from {48,48,48} to
    // {255,255,255} sums to 621 and counts. More than 4 such samples means the mark was drawn.
    int changed = 0;
    for (size_t i = 0; i < off.size(); ++i) {
        changed += std::abs(off[i].r - mixed[i].r) + std::abs(off[i].g - mixed[i].g) + std::abs(off[i].b - mixed[i].b) > 60;
    }
    EXPECT_GT(changed, 4) << "the mark shows in the box";
    if (HasFailure()) SaveScreenshot("dark-mixed-check-box");
    w.Close();
    LGuiSetResourcesFolder(previous);
}

// What a user sees of a dark dialog: the window's grey, the theme's
// background behind a text, buttons in the 92 over 64 gradient and white
// titles with their grey 48 shadow. The screenshot is kept.
TEST_F(DarkThemeTest, ADarkDialogShowsTheThemesColours) {
    Make();
    ASSERT_TRUE(w.IsDarkThemeEnabled());
    // Placed in points.
    w.AddButton(90, "Apply", LButtonFlags(), 20, 20, 100, 24, false);
    w.AddPushButton(92, "Close", 140, 20, 100, 24);
    w.AddCheckBox(91, "Remember", 20, 60, 150, 20);
    w.AddStatic(93, "Some text", LStaticFlags(), 20, 100, 200, 20);
    ShowAt(w, 100, 100, 400, 300);
    MovePointerTo(*w.GetWindowHandle(), 390, 290);
    Pump(300);
    const Picture picture;
    LNativeView* content = w.GetWindowHandle();
    // 300,250 lies right of and below every control placed above, so it reads the content view's
    // own fill.
    EXPECT_TRUE(NearGrey(picture.AtView(*content, 300, 250), 75, 2)) << "the window's own grey";
    // Right of its words the text shows the theme's background.
    const Rgb behind = picture.AtView(*w.GetControlHandle(93), 195, 10);
    EXPECT_EQ(behind.r, 55);
    EXPECT_EQ(behind.g, 56);
    EXPECT_EQ(behind.b, 64);
    // Both the button added through AddButton and the push button must show the same gradient
    // samples.
    for (int id : {90, 92}) {
        SCOPED_TRACE(id);
        LNativeView* button = w.GetControlHandle(id);
        EXPECT_TRUE(NearGrey(picture.AtView(*button, 3, 1.5), 91, 4));
        EXPECT_TRUE(NearGrey(picture.AtView(*button, 3, 22.5), 65, 4));
    }
    // White ink and its grey 48 shadow in each title.
    auto inks = [&](int id, int& white, int& shadow) {
        LNativeView* view = w.GetControlHandle(id);
        const LNativeRect b = view->bounds();
        white = shadow = 0;
        for (double y = 2; y < b.size.height - 2; y += 0.5) {
            for (double x = 2; x < b.size.width - 2; x += 0.5) {
                const Rgb p = picture.AtView(*view, x, y);
                if (NearGrey(p, 255, 12)) ++white;
                if (NearGrey(p, 48, 5)) ++shadow;
            }
        }
    };
    // The check box 91 is held to the same ink counts as the two buttons.
    for (int id : {90, 91, 92}) {
        SCOPED_TRACE(id);
        int white = 0, shadow = 0;
        inks(id, white, shadow);
        EXPECT_GT(white, 5);
        EXPECT_GT(shadow, 3);
    }
    // Saved on every run, whether the test passes or fails.
    SaveScreenshot("DarkThemeTest.ADarkDialog");
}

TEST_F(DarkThemeTest, DarkTabsShowWhiteLabelsOnDarkTabsAndLeaveTheThemeLight) {
    Make();
    w.AddTabControl(95, 20, 20, 300, 150);
    w.TABInsertTab(95, "WWWW", 0);
    w.TABInsertTab(95, "MMMM", 1);
    ShowAt(w, 100, 100, 400, 300);
    MovePointerTo(*w.GetWindowHandle(), 390, 290);
    Pump(300);
    LCocoaTabViewImpl* tabs = w.GetTabViewImpl(95);
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(tabs->isDarkThemeEnabled());
    // The dark appearance must reach the toolkit widget itself, not only the impl's flag.
    EXPECT_TRUE(tabs->widget().HasDarkAppearance());
    EXPECT_FALSE(tabs->tabViewItemAtIndex(1)->drawLabel(false, LMakeRect(0, 0, 50, 20))) << "the toolkit's labels";
    // Across the tab row: white letters, and dark around them.
    auto count = [&](int& white, int& dark) {
        const Picture picture;
        white = dark = 0;
        for (double y = 1; y < 28; y += 0.5) {
            for (double x = 2; x < 200; x += 0.5) {
                const Rgb p = picture.AtView(*tabs, x, y);
                if (NearGrey(p, 255, 20)) ++white;
                if (p.r < 100 && p.g < 100 && p.b < 100) ++dark;
            }
        }
    };
    int white = 0, dark = 0;
    count(white, dark);
    EXPECT_GT(white, 20) << "white labels";
    // Dark must outnumber white by more than four to one: 30 white samples need more than 120
    // dark.
    EXPECT_GT(dark, white * 4) << "on dark tabs";
    if (HasFailure()) SaveScreenshot("DarkThemeTest.DarkTabs");
    // Turning the impl out of the theme must reach the widget at once, with no pump before the
    // check.
    tabs->enableDarkTheme(false);
    EXPECT_FALSE(tabs->widget().HasDarkAppearance()) << "the light appearance again";
}

TEST_F(DarkThemeTest, ADarkComboShowsItsPromptItsColoursAndItsOwnFocusRing) {
    Make();
    w.AddComboBox(96, 20, 20, 200);
    LCocoaComboBoxImpl* combo = w.GetComboBoxImpl(96);
    ASSERT_NE(combo, nullptr);
    combo->setPrompt("MMMMMM");
    ShowAt(w, 100, 100, 400, 300);
    MovePointerTo(*w.GetWindowHandle(), 390, 290);
    Pump(300);
    ASSERT_TRUE(combo->isDarkThemeEnabled());
    int red = 0, green = 0, blue = 0;
    // backgroundColor fills three ints by reference, and only red is checked.
    combo->backgroundColor(red, green, blue);
    EXPECT_EQ(red, 48);
    // textColor's channels are fractions of 1, so 1 is full red.
    EXPECT_EQ(combo->textColor().red, 1);
    // Half the combo's height in points. The prompt, text and entry samples all use this row.
    const double middle = combo->bounds().size.height / 2;
    // The prompt's light grey starts 7 points from the left.
    auto promptInk = [&](double from, double to) {
        const Picture picture;
        return PromptInk([&](double x, double y) { return picture.AtView(*combo, x, y); }, from, to, middle);
    };
    EXPECT_EQ(promptInk(2, 6.5), 0) << "nothing left of 7 points";
    EXPECT_GT(promptInk(7, 60), 10) << "the prompt";
    // Editing: the face's own ring (the toolkit's blue, not grey) and white
    // text on grey 48 in the entry.
    Click(*combo, 60, middle);
    // Keys are typed only after the click has made isBeingEdited true.
    ASSERT_TRUE(WaitFor([&] { return combo->isBeingEdited(); }));
    Type('W');
    Type('W');
    Pump(200);
    const Picture picture;
    // Taken 0.75 points below the top edge at x 100. Blue must exceed red by more than 40.
    const Rgb ring = picture.AtView(*combo, 100, 0.75);
    EXPECT_GT(ring.b - ring.r, 40) << ring.r << "," << ring.g << "," << ring.b;
    int white = 0;
    // Counts samples within 30 of white over the first 40 points, in a band 5 points above and
    // below the middle.
    for (double x = 2; x < 40; x += 0.5) {
        for (double y = middle - 5; y <= middle + 5; y += 0.5) white += NearGrey(picture.AtView(*combo, x, y), 255, 30);
    }
    EXPECT_GT(white, 5) << "white text";
    EXPECT_TRUE(NearGrey(picture.AtView(*combo, 150, middle), 48, 3)) << "the entry's grey 48";
    // 40 to 120 lies right of the typed text. No prompt ink there means the prompt is hidden while
    // text is present.
    EXPECT_EQ(promptInk(40, 120), 0) << "no prompt over a text";
    if (HasFailure()) SaveScreenshot("DarkThemeTest.DarkCombo");
}

TEST_F(DarkThemeTest, ACoolButtonPaintsItsImageLeftOfItsTitle) {
    // A temporary folder holds resource 7, a red 32 x 32 image. The end of the test clears the
    // setting and removes the folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zephon-dark-button-resources";
    ASSERT_TRUE(WriteRedImageResource(folder, 7, 32, 32));
    LGuiSetResourcesFolder(folder.c_str());
    Make();
    LButtonFlags flags;
    flags.SetImageIcon();
    w.AddButton(94, "Image", flags, 20, 20, 200, 60, false);
    auto* button = dynamic_cast<LCocoaButtonImpl*>(w.GetControlHandle(94));
    ASSERT_NE(button, nullptr);
    // An image-icon button is expected to place its image left of its title.
    EXPECT_EQ(button->imagePosition(), LCocoaButtonImpl::kImageLeft);
    button->setImageWithResourceID(7);
    ASSERT_NE(button->image(), nullptr);
    ShowAt(w, 100, 100, 400, 300);
    MovePointerTo(*w.GetWindowHandle(), 390, 290);
    Pump(300);
    // 60 high: a margin of 12 at scale 1 (25 pixels at scale 2), the image
    // square inside it, the title right of it.
    const Picture picture;
    // 30,30 lies inside the image square, so it must read strongly red with little green.
    const Rgb middle = picture.AtView(*button, 30, 30);
    EXPECT_GT(middle.r, 220);
    EXPECT_LT(middle.g, 40);
    EXPECT_LT(picture.AtView(*button, 5, 30).g - picture.AtView(*button, 5, 30).r, 5) << "the margin is grey";
    EXPECT_TRUE(NearGrey(picture.AtView(*button, 30, 5), 90, 6)) << "above the image";
    int white = 0;
    // The title is sought right of the image, x from 50 to 194.5, in the band from 20 to 39.5.
    for (double x = 50; x < 195; x += 0.5) {
        for (double y = 20; y < 40; y += 0.5) white += NearGrey(picture.AtView(*button, x, y), 255, 12) ? 1 : 0;
    }
    EXPECT_GT(white, 5) << "the title";
    if (HasFailure()) SaveScreenshot("DarkThemeTest.CoolButtonImage");
    // Resets the resources folder setting, then deletes the temporary files.
    LGuiSetResourcesFolder(nullptr);
    std::filesystem::remove_all(folder);
}

}  // namespace
