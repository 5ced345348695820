// The view controls in a real window, driven by real input: a click on a
// button, a check box or a radio button gives one command, a slider drag
// reports every move and follows the pointer. Positions come from the
// window's character cell, so the test holds at every backing scale.
#include <glib.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "gui_fixture.h"
#include "library/viewcontrols/view_button_with_text.h"
#include "library/image/image.h"
#include "library/viewcontrols/view_checkbox.h"
#include "library/viewcontrols/view_image_png.h"
#include "library/viewcontrols/view_radio_button_group.h"
#include "library/viewcontrols/view_slider.h"
#include "library/viewcontrols/view_text.h"
#include "mac/gui/cocoa_paint_control_impl.h"
#include "mac/gui/gui_init.h"
#include "mac/gui/view_platform_paint_control.h"
#include "test_window.h"

namespace view_controls_gui {
namespace {

// The same id is given to the native paint control and to surface.Init.
constexpr int kSurfaceControl = 53;
// Child view ids, which are also the ids the window records for their commands and CommandsOf
// counts.
constexpr int kLabel = 10;
constexpr int kButton = 11;
constexpr int kCheckbox = 12;
constexpr int kSlider = 13;
constexpr int kGroup = 14;
using P = LPaintControlPrePaint;
using Box = LBoundingBox2T<float>;
using Slider = LViewSliderTemplate<P, int>;
using Group = LViewRadioButtonGroupTemplate<P>;

// Each test calls Open, which builds a label, a button, a check box, a slider and a two-button
// radio group in a 320 by 240 window; positions are multiples of one character cell (x wide, y
// tall), so the layout scales with the font and the backing scale.
class ViewControlsGuiTest : public GuiTest {
protected:
    static void SetUpTestSuite() {
        GuiTest::SetUpTestSuite();
        // LGuiInit runs once for the suite, after the base suite set-up.
        LGuiInit();
    }
    void Open() {
        w.onInit = [this](RecordingWindow& self) {
            // Runs when the window initialises: the native control fills the window and is added
            // as a subview before the surface binds to it through the shared id.
            view = std::make_shared<LCocoaPaintControlImpl>(LMakeRect(0, 0, 320, 240), kSurfaceControl, &self);
            self.GetWindowHandle()->addSubview(view);
            surface.Init(self, kSurfaceControl);
            LGuiColor background(55, 56, 64);
            surface.MessageSendSetColor(kViewMsgSetBackgroundColor, background);
            const float x = float(surface.MapCharacterUnitsToPixelsX(1.0f));
            const float y = float(surface.MapCharacterUnitsToPixelsY(1.0f));
            // With a cell of, say, 8 by 16 pixels, the label spans 8 to 240 across and 8 to 24
            // down.
            auto& label = surface.AddNewChildView<LViewTextTemplate<P>>(kLabel, Box(x, y * 0.5f, x * 30, y * 1.5f));
            label.InitTextSet("Gain");
            button = &surface.AddNewChildView<LViewButtonWithTextTemplate<P>>(kButton, Box(x, y * 2, x * 13, y * 3.5f));
            button->MessageSendSetString(kViewMsgSetText, "Apply");
            checkbox = &surface.AddNewChildView<LViewCheckboxTemplate<P>>(kCheckbox, Box(x, y * 4, x * 30, y * 5.5f));
            checkbox->MessageSendSetString(kViewMsgSetText, "Loop");
            slider = &surface.AddNewChildView<Slider>(kSlider, Box(x, y * 6, x * 30, y * 8));
            group = &surface.AddNewChildView<Group>(kGroup, Box(x, y * 8.5f, x * 30, y * 13));
            // Radio buttons 21 and 22; only 21 starts checked, so a click on 22 has to move the
            // check.
            for (int id : {21, 22}) {
                LViewRadioButtonInfo info(id, id == 21 ? "Graphic" : "Parametric");
                info.checked = id == 21;
                group->MessageSendSetData(Group::kViewMsgAddButton, info);
            }
            // The group places its buttons before the size event goes to the paint adapter.
            group->Layout();
            surface.GetPaintAdapter().EvSize();
        };
        ShowAt(w, 100, 100, 320, 240);
        // Open waits on no condition; the pump gives the window time to show and paint.
        Pump(150);
    }
    void TearDown() override {
        // The surface is destroyed while the window and the native control it draws into still
        // exist.
        surface.Destroy();
        if (w.IsShown()) w.Close();
        GuiTest::TearDown();
    }
    // A point of a view's rect, in the view's points.
    void At(const Box& r, float fx, float fy, double& x, double& y) {
        // r is in surface pixels and dividing by Scale gives points: left 8, width 96, fx 0.5 and
        // Scale 2 give x = (8 + 48) / 2 = 28.
        x = (r.GetLeft() + r.GetWidth() * fx) / Scale();
        y = (r.GetTop() + r.GetHeight() * fy) / Scale();
    }
    size_t CommandsOf(int id) {
        size_t n = 0;
        for (int c : w.commands) n += c == id ? 1 : 0;
        return n;
    }
    int SliderValue() {
        int value = 0;
        // The value is read with the slider's own get message, not from the painted pixels.
        slider->MessageSendGetInt(Slider::kViewMsgGetValueInt, value);
        return value;
    }

    RecordingWindow w;
    LViewSurfaceTemplate<P> surface;
    // Set inside onInit, so they stay null until Open has shown the window.
    LViewButtonWithTextTemplate<P>* button = nullptr;
    LViewCheckboxTemplate<P>* checkbox = nullptr;
    Slider* slider = nullptr;
    Group* group = nullptr;
    std::shared_ptr<LCocoaPaintControlImpl> view;
};

TEST_F(ViewControlsGuiTest, AClickGivesOneCommand) {
    Open();
    double x, y;
    At(button->GetRect(), 0.5f, 0.5f, x, y);
    Click(*view, x, y);
    // WaitFor catches the first command; the pump after it lets a second one arrive, so the count
    // of exactly one means something.
    ASSERT_TRUE(WaitFor([&] { return CommandsOf(kButton) > 0; }));
    Pump(100);
    EXPECT_EQ(CommandsOf(kButton), 1u);

    // The check box is clicked near its left end, 5% of its width in.
    At(checkbox->GetRect(), 0.05f, 0.5f, x, y);
    Click(*view, x, y);
    ASSERT_TRUE(WaitFor([&] { return CommandsOf(kCheckbox) > 0; }));
    Pump(100);
    EXPECT_EQ(CommandsOf(kCheckbox), 1u);
    EXPECT_TRUE(checkbox->IsChecked());

    Box second;
    // Button 22's rect is relative to the group, so it is offset by the group's top-left into
    // surface pixels before At converts it.
    group->MessageChildGetData(22, kViewMsgGetRect, second);
    second.Offset(group->GetRect().GetLeft(), group->GetRect().GetTop());
    At(second, 0.05f, 0.5f, x, y);
    Click(*view, x, y);
    ASSERT_TRUE(WaitFor([&] { return CommandsOf(kGroup) > 0; }));
    Pump(100);
    EXPECT_EQ(CommandsOf(kGroup), 1u);
    EXPECT_EQ(group->GetCheckedButtonId(), 22);
    SaveScreenshot("view-controls-clicked");
}

TEST_F(ViewControlsGuiTest, ASliderDragReportsEveryMoveAndFollowsThePointer) {
    Open();
    const Box r = slider->GetRect();
    double x, y;
    At(r, 0.25f, 0.5f, x, y);
    // The pointer moves first so the press lands at 25% of the track.
    MovePointerTo(*view, x, y);
    Pump(50);
    Button(1, true);
    ASSERT_TRUE(WaitFor([&] { return CommandsOf(kSlider) == 1; }));
    const int pressed = SliderValue();
    // The press alone gives the first command, and the value must come out within 6 of 25.
    EXPECT_NEAR(pressed, 25, 6);
    const float steps[] = {0.35f, 0.45f, 0.55f, 0.65f, 0.75f};
    size_t expected = 1;
    // Each step moves 10% further and must raise the command count to at least expected, which
    // tracks one command per move.
    for (float f : steps) {
        At(r, f, 0.5f, x, y);
        MovePointerTo(*view, x, y);
        ++expected;
        ASSERT_TRUE(WaitFor([&] { return CommandsOf(kSlider) >= expected; })) << f;
        Pump(30);
    }
    // At 120% of the width, past the right end, the value holds at 100.
    At(r, 1.2f, 0.5f, x, y);
    MovePointerTo(*view, x, y);
    ++expected;
    ASSERT_TRUE(WaitFor([&] { return CommandsOf(kSlider) >= expected; }));
    EXPECT_EQ(SliderValue(), 100) << "held at the end beyond it";
    Button(1, false);
    Pump(100);
    // expected is still the count after the last move, so the release must add nothing.
    EXPECT_EQ(CommandsOf(kSlider), expected) << "the release reports nothing";
    SaveScreenshot("view-controls-dragged");
}

// The picture codecs come with the window layer: a PNG file loads by its path.
TEST_F(ViewControlsGuiTest, AnImageViewLoadsAPictureFileAndShowsItFitted) {
    Open();
    LImageBuffer picture;
    // A 40 by 20 red picture is saved to a unique temp path; the 4 passed to mkstemps keeps the
    // .png suffix out of the XXXXXX replacement.
    LImage::New(picture, 40, 20, kPixelFormatB8G8R8A8);
    picture.Clear(LPixelColour(255, 0, 0));
    std::string path = std::string(g_get_tmp_dir()) + "/zephon-image-XXXXXX.png";
    const int fd = mkstemps(path.data(), 4);
    ASSERT_GE(fd, 0);
    // Only the name is needed, so the descriptor is closed before Save writes the file by its
    // path.
    close(fd);
    ASSERT_TRUE(LImage::Save(picture, path.c_str()));

    const float x = float(surface.MapCharacterUnitsToPixelsX(1.0f));
    const float y = float(surface.MapCharacterUnitsToPixelsY(1.0f));
    using Image = LViewImagePNGTemplate<P>;
    // Placed 20 to 30 cells across and 2 to 5.5 cells down.
    Image& image = surface.AddNewChildView<Image>(15, Box(x * 20, y * 2, x * 30, y * 5.5f));
    image.MessageSendSetString(Image::kViewMsgLoadFile, path.c_str());
    // The file is removed straight after loading; the size checks that follow show the load had
    // already read it.
    unlink(path.c_str());
    EXPECT_EQ(image.GetImage().GetWidthPixels(), 40);
    EXPECT_EQ(image.GetImage().GetHeightPixels(), 20);
    Pump(150);
    double px, py;
    // The centre of the fitted image rect, sampled from the painted view, must be pure red.
    At(image.GetImageRect(), 0.5f, 0.5f, px, py);
    const Rgb centre = ViewPixel(*view, px, py);
    EXPECT_EQ(centre.r, 255);
    EXPECT_EQ(centre.g, 0);
    EXPECT_EQ(centre.b, 0);
    SaveScreenshot("view-controls-image");
}

}  // namespace
}  // namespace view_controls_gui
