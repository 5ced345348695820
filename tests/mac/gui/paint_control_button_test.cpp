// The painted push button, its colours and frames, and a screenshot of a
// button beside the application's icon in a real window.
#include <memory>

#include "gui_fixture.h"
#include "library/image/buffer/image_buffer.h"
#include "mac/gui/cocoa_paint_control_impl.h"
#include "mac/gui/gui_init.h"
#include "mac/gui/paint_control_button.h"
#include "mac/gui/paint_control_pre_paint.h"
#include "mac/paint/gui_image.h"
#include "mac/paint/gui_resources.h"
#include "mac/paint/image_buffer_painter.h"
#include "mac/paint/paint_surface.h"
#include "test_window.h"
#include "tests/test_folders.h"

namespace {

// The button's state, the r, g, b passed to BaseColour, and the expected er, eg, eb.
struct ColourCase {
    bool pressed, highlighted;
    int r, g, b;
    int er, eg, eb;
};

TEST(PaintControlButton, BaseColoursStayWithinTheirRange) {
    // Pressed subtracts 10, 40, 30 and highlighted adds 30, clamped to 0..255. So 5, 30, 20
    // pressed gives 0, 0, 0, and 240 + 30 is held at 255. With both flags set, 50 becomes 40, 10,
    // 20, which is the pressed result alone.
    const ColourCase cases[] = {
        {false, false, 100, 100, 100, 100, 100, 100},
        {true, false, 100, 100, 100, 90, 60, 70},
        {false, true, 100, 100, 100, 130, 130, 130},
        {true, false, 5, 30, 20, 0, 0, 0},           // no wrapping below 0
        {false, true, 240, 250, 226, 255, 255, 255},  // nor above 255
        {true, true, 50, 50, 50, 40, 10, 20},         // pressed wins
    };
    for (const ColourCase& c : cases) {
        // Each case gets a fresh button so that no state carries over from the last one.
        LPaintControlButton button;
        button.pressed = c.pressed;
        button.highlighted = c.highlighted;
        const LGuiColor base = button.BaseColour(c.r, c.g, c.b);
        EXPECT_EQ(base.GetRed(), c.er) << c.r;
        EXPECT_EQ(base.GetGreen(), c.eg) << c.g;
        EXPECT_EQ(base.GetBlue(), c.eb) << c.b;
    }
}

// Paints into a cleared buffer; the answer is how many pixels got ink.
template <class Draw>
int InkAfter(Draw draw) {
    // The buffer is 40 x 30 with four bytes a pixel. Clearing it to all zeros makes a nonzero
    // alpha byte the sign of ink.
    LImageBuffer buffer(LImageFormat(kPixelFormatB8G8R8A8, 40, 30), true);
    buffer.Clear(LPixelColour(0, 0, 0, 0));
    {
        // The painter is scoped so that it is gone before the buffer is read.
        LImageBufferPainterDirect painter(buffer);
        draw(painter.GetPaintData());
    }
    int ink = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ink += buffer.GetData()[size_t(y) * buffer.GetWidthBytes() + size_t(x) * 4 + 3] != 0;
    return ink;
}

TEST(PaintControlButton, NothingIsDrawnForAFlatButtonOrTheMidnightFrame) {
    LPaintControlButton button;
    button.left = 5, button.right = 35, button.top = 5, button.bottom = 25;
    // The rectangle runs from 5 to 35 and from 5 to 25, which is 30 x 20 = 600 pixels, every one
    // of them inked.
    EXPECT_EQ(InkAfter([&](LPaintContext& c) { button.DrawButtonBackground(c, 100, 100, 100); }), 30 * 20);
    LPaintControlButton flat = button;
    // With zero height the background draws nothing at all.
    flat.bottom = flat.top;
    EXPECT_EQ(InkAfter([&](LPaintContext& c) { flat.DrawButtonBackground(c, 100, 100, 100); }), 0);
    EXPECT_EQ(InkAfter([&](LPaintContext& c) { button.DrawFrame(c); }), 0) << "the midnight palette is always on";
    // An explicit colour frames the rectangle grown by a pixel.
    EXPECT_EQ(InkAfter([&](LPaintContext& c) { button.DrawFrame(c, LGuiColor(255, 255, 255)); }), 2 * 32 + 2 * 20);
}

// A button and the application's icon side by side.
class ButtonAndIcon : public LPaintControlPrePaint {
public:
    // The icon is built from its resource number here in the constructor, so the resources folder
    // must be set before a ButtonAndIcon is made.
    ButtonAndIcon() : icon(322) {}
    void Prepaint(LPaintContext& context) override {
        // The test waits on this count to know that the first paint has happened.
        ++paints;
        LPaintControlButton button;
        button.left = 10, button.top = 10, button.right = 130, button.bottom = 40;
        button.DrawButtonBackground(context, 60, 120, 200);
        button.DrawLabel(context, "Button");
        // The icon covers device pixels 150..214 by 10..74, which holds the sampled point 182, 60.
        LPaintSurface::DrawImage(context, icon, 150, 10, 64, 64);
    }
    LGuiIcon icon;
    int paints = 0;
};

class PaintControlButtonWindowTest : public GuiTest {
protected:
    static void SetUpTestSuite() {
        GuiTest::SetUpTestSuite();
        LGuiInit();
    }
};

TEST_F(PaintControlButtonWindowTest, AButtonAndTheApplicationsIconInAWindow) {
    // This must come before the control's construction, because its icon loads in the constructor
    // and is checked for validity right after.
    LGuiSetResourcesFolder((zephon_test::BinaryDir() + "/resources").c_str());
    // The view's size is given in points as 240 / s by 90 / s, which makes it 240 x 90 device
    // pixels at any scale s.
    const int s = Scale();
    ButtonAndIcon control;
    ASSERT_TRUE(control.icon.IsValid());
    std::shared_ptr<LCocoaPaintControlImpl> view;
    RecordingWindow w;
    w.onInit = [&](RecordingWindow& self) {
        // Tag 42 is how control.Init finds this view in the window.
        view = std::make_shared<LCocoaPaintControlImpl>(LMakeRect(10, 10, 240 / s, 90 / s), 42, &self);
        self.GetWindowHandle()->addSubview(view);
        control.Init(self, 42);
    };
    ShowAt(w, 100, 100, 300, 200);
    ASSERT_TRUE(WaitFor([&] { return control.paints > 0; }));
    // The first paint has been requested; pumping lets it reach the window before pixels are read.
    Pump(100);
    // The point 15, 25 in device pixels lies inside the button's face, 10..130 by 10..40.
    const Rgb face = ViewPixel(*view, 15.0 / s, 25.0 / s);
    EXPECT_GT(face.b, face.r) << "the button's blue face";
    const Rgb icon = ViewPixel(*view, 182.0 / s, 60.0 / s);
    // 75, 75, 75 is the window's background grey. The icon's pixel has to differ from it.
    EXPECT_FALSE(icon.r == 75 && icon.g == 75 && icon.b == 75) << "the icon covers the background";
    SaveScreenshot("PaintControlButtonAndIcon");
    w.Close();
    LGuiSetResourcesFolder(nullptr);
}

}  // namespace
