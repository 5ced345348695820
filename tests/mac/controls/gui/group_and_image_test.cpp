// Group boxes, separators and image controls in real windows: titles, the
// dark look and its veil, and the picture fitted into its control; the dark
// colours of static texts and inputs.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "gui_fixture.h"
#include "mac/controls/statics/cocoa_group_impl.h"
#include "mac/controls/statics/cocoa_image_control_impl.h"
#include "mac/controls/statics/cocoa_separator_impl.h"
#include "mac/controls/statics/cocoa_text_static_impl.h"
#include "mac/controls/inputs/cocoa_text_input_impl.h"
#include "mac/controls/inputs/input_flags.h"
#include "mac/paint/gui_resources.h"
#include "mac/shell/cocoa_window_content_view.h"
#include "red_resource.h"
#include "test_window.h"

namespace {

// Each channel must lie within tolerance, inclusive. With Red's 40 around pure red, {220,30,10}
// counts.
bool NearRgb(Rgb p, int r, int g, int b, int tolerance) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

// Compares shownImageRect, the place the picture is drawn inside the control, with
// EXPECT_DOUBLE_EQ, which allows only a few units in the last place.
void ExpectShown(const LCocoaImageControlImpl& view, double x, double y, double width, double height) {
    const LNativeRect r = view.shownImageRect();
    EXPECT_DOUBLE_EQ(r.origin.x, x);
    EXPECT_DOUBLE_EQ(r.origin.y, y);
    EXPECT_DOUBLE_EQ(r.size.width, width);
    EXPECT_DOUBLE_EQ(r.size.height, height);
}

class GroupAndImageTest : public GuiTest {
protected:
    // Writes resource 5 and points the resource lookup at its folder before any test makes a
    // window. Controls built later can then load it. TearDown undoes both.
    void SetUp() override {
        GuiTest::SetUp();
        // Image resource 5: a red picture of 32 x 16.
        folder = std::filesystem::temp_directory_path() / "zephon-group-image-resources";
        ASSERT_TRUE(WriteRedImageResource(folder, 5, 32, 16));
        LGuiSetResourcesFolder(folder.c_str());
    }
    // Closes the window while the folder is still set, then clears the setting and removes the
    // files.
    void TearDown() override {
        if (w.GetWindowHandle() != nullptr) w.Close();
        LGuiSetResourcesFolder(nullptr);
        std::filesystem::remove_all(folder);
        GuiTest::TearDown();
    }
    // Shows the window, parks the pointer in its far corner away from the controls, and pumps
    // events so the first paint lands.
    void Show() {
        ShowAt(w, 100, 100, 400, 300);
        MovePointerTo(*w.GetWindowHandle(), 395, 295);
        Pump(200);
    }
    bool Red(LNativeView& view, double x, double y) { return NearRgb(ViewPixel(view, x, y), 255, 0, 0, 40); }

    RecordingWindow w;
    std::filesystem::path folder;
};

TEST_F(GroupAndImageTest, AGroupBoxShowsOnlyATitleThatIsNotEmpty) {
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(400 * Scale(), 300 * Scale(), nullptr));
    // Taken out of the theme, so the plain group look is what is checked.
    w.DisableDarkTheme();
    auto box = std::make_shared<LCocoaGroupImpl>(LMakeRect(10, 10, 200, 100), "Options");
    w.GetWindowHandle()->addSubview(box);
    EXPECT_TRUE(box->showsTitle());
    EXPECT_EQ(box->title(), "Options");
    EXPECT_TRUE(box->isEnabled());
    // An empty string and null both hide the title, and a non-empty one shows it again.
    box->setTitle("");
    EXPECT_FALSE(box->showsTitle());
    box->setTitle(nullptr);
    EXPECT_FALSE(box->showsTitle());
    box->setTitle("Again");
    EXPECT_TRUE(box->showsTitle());
    // A tag set after the box was added is enough for GetControlHandle to find it.
    box->setTag(40);
    EXPECT_EQ(w.GetControlHandle(40), box.get());
}

TEST_F(GroupAndImageTest, ADarkGroupBoxIsVeiledAtOnceWhenDisabled) {
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(400 * Scale(), 300 * Scale(), nullptr));
    ASSERT_TRUE(w.IsDarkThemeEnabled());
    auto box = std::make_shared<LCocoaGroupImpl>(LMakeRect(10, 10, 200, 100), "Options");
    box->setTag(41);
    w.GetWindowHandle()->addSubview(box);
    box->enableDarkTheme(true);
    ASSERT_TRUE(box->isDarkThemeEnabled());
    Show();
    // The brightest pixel of the title: grey 205, veiled by 75, 75, 75 at
    // alpha 150 to (205 * 105 + 75 * 150) / 255 = 128 while disabled.
    auto brightest = [&] {
        const Picture picture;
        int most = 0;
        for (double y = 0; y < 16; y += 0.5) {
            for (double x = 8; x < 60; x += 0.5) most = std::max(most, picture.AtView(*box, x, y).r);
        }
        return most;
    };
    // While enabled, the title must be brighter than 180, well above the veiled 128.
    EXPECT_GT(brightest(), 180);
    w.EnableControl(41, false);
    EXPECT_FALSE(box->isEnabled());
    // Each look at the screen is slow: the paint comes in between.
    Pump(100);
    // The bound of 140 lies between the veiled 128 and the unveiled value above 180.
    EXPECT_TRUE(WaitFor([&] { return brightest() < 140; })) << "the veil comes with the next paint";
    // Re-enabled through the view's own setEnabled rather than the window, and the veil must lift
    // all the same.
    box->setEnabled(true);
    Pump(100);
    EXPECT_TRUE(WaitFor([&] { return brightest() > 180; }));
    if (HasFailure()) SaveScreenshot("GroupAndImageTest.DarkGroup");
}

TEST_F(GroupAndImageTest, ADarkSeparatorIsDarkAboveLight) {
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(400 * Scale(), 300 * Scale(), nullptr));
    // x, y and width are pixels, scaled from 10, 100 and 200 points.
    w.AddHLine(42, 10 * Scale(), 100 * Scale(), 200 * Scale());
    LNativeView* line = w.GetControlHandle(42);
    ASSERT_NE(dynamic_cast<LCocoaSeparatorImpl*>(line), nullptr);
    ASSERT_TRUE(line->isDarkThemeEnabled());
    // Four points high, so that both lines show.
    line->setFrameSize(LNativeSize{200, 4});
    Show();
    // The dark line's stroke lies on the top edge: the top device pixel row
    // is half grey 32 over the window's grey 75; the light one, two pixels
    // down, half grey 100.
    const Picture picture;
    // One device pixel in points: 0.5 at scale 2 and 1 at scale 1. 2 * pixel is therefore two
    // device rows below the top.
    const double pixel = 1.0 / Scale();
    const Rgb top = picture.AtView(*line, 100, 0);
    const Rgb light = picture.AtView(*line, 100, 2 * pixel);
    // Below 65 means the dark stroke pulled the top row under the window's grey. Above 80 two rows
    // down is the light line.
    EXPECT_LT(top.r, 65) << top.r;
    EXPECT_GT(light.r, 80) << light.r;
    if (HasFailure()) SaveScreenshot("GroupAndImageTest.DarkSeparator");
}

TEST_F(GroupAndImageTest, TheImageIsFittedProportionallyAndCentred) {
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(400 * Scale(), 300 * Scale(), nullptr));
    w.DisableDarkTheme();
    const int s = Scale();
    // 64 x 40 points: the 32 x 16 picture doubles to 64 x 32, 4 points from the top.
    w.AddIcon(50, 5, 20 * s, 20 * s, 64 * s, 40 * s);
    LCocoaImageControlImpl* image = w.GetImageControlImpl(50);
    ASSERT_NE(image, nullptr);
    // The frame is in points: 64, though 64 * s pixels were given.
    EXPECT_EQ(image->frame().size.width, 64) << "a placed control keeps its size";
    ExpectShown(*image, 0, 4, 64, 32);
    // Made without a size: the image's.
    w.AddIcon(51, 5, 20 * s, 100 * s, 0, 0);
    LCocoaImageControlImpl* natural = w.GetImageControlImpl(51);
    EXPECT_EQ(natural->frame().size.width, 32);
    EXPECT_EQ(natural->frame().size.height, 16);
    ExpectShown(*natural, 0, 0, 32, 16);
    // By name, into a control too small: halved.
    w.AddIcon(52, 0, 200 * s, 20 * s, 16 * s, 16 * s);
    LCocoaImageControlImpl* small = w.GetImageControlImpl(52);
    small->setImageWithResourceName("5");
    EXPECT_EQ(small->frame().size.width, 16);
    ExpectShown(*small, 0, 4, 16, 8);
    Show();
    EXPECT_TRUE(Red(*image, 32, 20));
    // 1,5 lies inside the picture, which spans rows 4 to 36 across the full width.
    EXPECT_TRUE(Red(*image, 1, 5));
    EXPECT_FALSE(Red(*image, 32, 2)) << "above the picture";
    EXPECT_FALSE(Red(*image, 32, 38)) << "below it";
    EXPECT_TRUE(Red(*natural, 16, 8));
    EXPECT_TRUE(Red(*small, 8, 8));
    EXPECT_FALSE(Red(*small, 8, 2));
    // A new size fits the picture again.
    image->setFrameSize(LNativeSize{20, 40});
    ExpectShown(*image, 0, 15, 20, 10);
    Pump(100);
    EXPECT_TRUE(Red(*image, 10, 20));
    // Row 12 lies above the picture's rows 15 to 25.
    EXPECT_FALSE(Red(*image, 10, 12));
    if (HasFailure()) SaveScreenshot("GroupAndImageTest.Image");
}

}  // namespace

namespace {

// Rounds a fraction of 1 to 0..255 by adding 0.5 before truncating. 0.627 becomes 160.385, so 160.
int Channel(double c) { return int(c * 255 + 0.5); }

// Each rounded channel must match exactly, with no tolerance.
bool ColourIs(const zephon::paint::Rgba& c, int red, int green, int blue) {
    return Channel(c.red) == red && Channel(c.green) == green && Channel(c.blue) == blue;
}

class DarkTextsTest : public GuiTest {
protected:
    void TearDown() override {
        if (w.GetWindowHandle() != nullptr) w.Close();
        GuiTest::TearDown();
    }
    RecordingWindow w;
};

TEST_F(DarkTextsTest, AStaticTextGreysOutOnlyInItsThemesOwnColour) {
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(400 * Scale(), 300 * Scale(), nullptr));
    ASSERT_TRUE(w.IsDarkThemeEnabled());
    w.AddStatic(70, "White");
    w.AddStatic(71, "Red");
    w.GetStaticImpl(71)->setTextColor(255, 0, 0);
    // Two rounds check that the disable and enable pair can repeat without the colours drifting.
    for (int round = 0; round < 2; ++round) {
        w.EnableControl(70, false);
        w.EnableControl(71, false);
        EXPECT_TRUE(ColourIs(w.GetStaticImpl(70)->textColor(), 160, 160, 160));
        // A colour set by setTextColor stays when disabled. Only the theme's own white greys out
        // to 160.
        EXPECT_TRUE(ColourIs(w.GetStaticImpl(71)->textColor(), 255, 0, 0)) << "the window's colour stays";
        w.EnableControl(70, true);
        w.EnableControl(71, true);
        EXPECT_TRUE(ColourIs(w.GetStaticImpl(70)->textColor(), 255, 255, 255));
        EXPECT_TRUE(ColourIs(w.GetStaticImpl(71)->textColor(), 255, 0, 0));
    }
    // Out of the theme: the system's text colour greys out and comes back.
    LCocoaTextStaticImpl* text = w.GetStaticImpl(70);
    // Out of the theme the text is black, and it greys out to 160 and comes back the same way the
    // white did.
    text->enableDarkTheme(false);
    EXPECT_TRUE(ColourIs(text->textColor(), 0, 0, 0));
    w.EnableControl(70, false);
    EXPECT_TRUE(ColourIs(text->textColor(), 160, 160, 160));
    w.EnableControl(70, true);
    EXPECT_TRUE(ColourIs(text->textColor(), 0, 0, 0));
    w.GetStaticImpl(71)->enableDarkTheme(false);
    // The red is set again after leaving the theme, and disabling still keeps it.
    w.GetStaticImpl(71)->setTextColor(255, 0, 0);
    w.EnableControl(71, false);
    EXPECT_TRUE(ColourIs(w.GetStaticImpl(71)->textColor(), 255, 0, 0));
}

TEST_F(DarkTextsTest, AnInputShowsWhiteOnGrey48InTheThemeAndTheSystemsColoursOutOfIt) {
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(400 * Scale(), 300 * Scale(), nullptr));
    w.AddInput(72, LInputFlags(), 20, 20, 200);
    LCocoaTextInputImpl* input = w.GetInputImpl(72);
    ASSERT_NE(input, nullptr);
    // An input made by AddInput starts in the theme in this window.
    ASSERT_TRUE(input->isDarkThemeEnabled());
    EXPECT_TRUE(ColourIs(input->textColor(), 255, 255, 255));
    EXPECT_TRUE(ColourIs(input->backgroundColor(), 48, 48, 48));
    ShowAt(w, 100, 100, 400, 300);
    MovePointerTo(*w.GetWindowHandle(), 395, 295);
    Pump(200);
    // Inside the field, right of any text: grey 48.
    EXPECT_TRUE(WaitFor([&] { return NearRgb(ViewPixel(*input, input->frame().size.width - 10, 10), 48, 48, 48, 3); }));
    // The colour values change at once, but the pixels follow only after a paint, so the check
    // below waits.
    input->enableDarkTheme(false);
    EXPECT_TRUE(ColourIs(input->textColor(), 0, 0, 0));
    EXPECT_TRUE(ColourIs(input->backgroundColor(), 255, 255, 255));
    Pump(100);
    EXPECT_TRUE(WaitFor([&] { return !NearRgb(ViewPixel(*input, input->frame().size.width - 10, 10), 48, 48, 48, 3); }))
        << "the theme's own colours again";
    if (HasFailure()) SaveScreenshot("DarkTextsTest.Input");
}

}  // namespace
