// An up/down control in a real window, driven through the X server: typed
// digits reach its number field and become its value; letters do not.
#include <X11/keysym.h>

#include <memory>
#include <string>

#include "gui_fixture.h"
#include "library/viewcontrols/view_up_down_integer.h"
#include "mac/gui/cocoa_paint_control_impl.h"
#include "mac/gui/gui_init.h"
#include "mac/gui/view_platform_paint_control.h"
#include "test_window.h"

namespace view_up_down_gui {
namespace {

// The same id goes to the native paint control and to surface.Init, which is how the surface and
// that control are paired.
constexpr int kSurfaceControl = 52;
using P = LPaintControlPrePaint;
using Box = LBoundingBox2T<float>;
using UpDown = LViewUpDownIntegerTemplate<P>;

class ViewUpDownGuiTest : public GuiTest {
protected:
    static void SetUpTestSuite() {
        GuiTest::SetUpTestSuite();
        LGuiInit();
    }
    // The control is built in the window's onInit callback. The test then waits until the window
    // is shown and pumps events, so the control has been laid out before any click uses its rect.
    void Open() {
        w.onInit = [this](RecordingWindow& self) {
            view = std::make_shared<LCocoaPaintControlImpl>(LMakeRect(0, 0, 240, 80), kSurfaceControl, &self);
            self.GetWindowHandle()->addSubview(view);
            surface.Init(self, kSurfaceControl);
            const float unit = float(self.MapCharacterUnitsToPixelsX(1.0f));
            const float height = float(self.MapCharacterUnitsToPixelsY(1.5f));
            // The control starts one character unit in from the top-left and is 15 units wide and
            // 1.5 units high. With a unit of 8 pixels, its left is 8 and its right is 8 + 120 =
            // 128.
            upDown = &surface.AddNewChildView<UpDown>(111, Box(unit, unit, unit + 15 * unit, unit + height));
            upDown->InitRangeSet(0, 100, 5);
            // The size event goes to the paint adapter after the child is added, so the surface
            // handles it with the up/down control already present.
            surface.GetPaintAdapter().EvSize();
        };
        ShowAt(w, 100, 100, 240, 80);
        ASSERT_TRUE(WaitFor([&] { return w.IsShown(); }));
        Pump(100);
    }
    // The surface is destroyed first, while the window it was initialised on is still open.
    void TearDown() override {
        surface.Destroy();
        if (w.IsShown()) w.Close();
        GuiTest::TearDown();
    }
    // The buffer starts empty, so if the message writes nothing the result is an empty string.
    std::string Shown() {
        char text[kViewTextSize] = "";
        upDown->MessageSendGetString(kViewMsgGetText, text);
        return text;
    }
    int Value() {
        int value = 0;
        upDown->MessageSendGetInt(kViewMsgGetInt, value);
        return value;
    }

    RecordingWindow w;
    LViewSurfaceTemplate<P> surface;
    UpDown* upDown = nullptr;
    std::shared_ptr<LCocoaPaintControlImpl> view;
};

TEST_F(ViewUpDownGuiTest, TypedDigitsBecomeTheValue) {
    Open();
    // Into the field, to the right of its text, then the arrow clicks.
    const Box r = upDown->GetRect();
    // The rect is in surface pixels; dividing by Scale() turns the middle of the control into the
    // coordinates Click takes.
    Click(*view, (r.GetLeft() + r.GetWidth() / 2) / Scale(), r.GetCenterY() / Scale());
    Pump(100);
    // Commands from the click are dropped, so the count below sees only the typed keys.
    w.commands.clear();
    // Backspace removes the one character before the caret. With the x refused, 4 and 2 then leave
    // exactly "42".
    Type(XK_BackSpace);
    Type(XK_4);
    Type(XK_x);
    Type(XK_2);
    ASSERT_TRUE(WaitFor([&] { return Shown() == "42"; })) << Shown();
    Pump(50);
    EXPECT_EQ(Value(), 42);
    EXPECT_EQ(upDown->GetValue(), 42);
    EXPECT_EQ(w.commands.size(), 3u) << "backspace and two digits; the letter is refused unreported";
    for (int id : w.commands) EXPECT_EQ(id, 111);

    // The up arrow, at the right end of the upper half.
    Click(*view, (r.GetRight() - 3) / Scale(), (r.GetTop() + 3) / Scale());
    // One click on the up arrow takes 42 to 43, a step of one.
    ASSERT_TRUE(WaitFor([&] { return Shown() == "43"; })) << Shown();
    // The pause lets the repaint reach the window before the screenshot.
    Pump(300);
    SaveScreenshot("view-up-down-typed");
}

}  // namespace
}  // namespace view_up_down_gui
