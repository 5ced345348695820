// Edits and an up/down control in a real window, driven through the X
// server: typed keys arrive as characters, Ctrl+C and Ctrl+V go through the
// real clipboard, and digits typed into the up/down become its value.
#include <X11/keysym.h>

#include <memory>
#include <string>

#include "gui_fixture.h"
#include "library/viewcontrols/view_edit.h"
#include "library/viewcontrols/view_up_down_integer.h"
#include "mac/dialogs/clipboard/clipboard.h"
#include "mac/gui/cocoa_paint_control_impl.h"
#include "mac/gui/gui_init.h"
#include "mac/gui/view_platform_paint_control.h"
#include "test_window.h"

namespace view_edit_gui {
namespace {

// The same id is given to the native paint control and to surface.Init.
constexpr int kSurfaceControl = 52;
using P = LPaintControlPrePaint;
using Box = LBoundingBox2T<float>;
using Edit = LViewEditTemplate<P>;
using UpDown = LViewUpDownIntegerTemplate<P>;

// Reads the whole text through the long-text message, the handler writing into an
// LStringLongTemplate passed by pointer.
std::string TextOf(LViewTemplate<P>& view) {
    LStringLongTemplate<char> text;
    view.MessageHandler(LViewMessage(kViewMsgGetLongText, LViewPointerWord(&text), 0));
    return text.c_str();
}

// Reads the system clipboard, so a test sees what any other program would paste.
std::string ClipboardText() {
    LStringLongTemplate<char> text;
    LClipboardPasteText(text);
    return text.c_str();
}

// Two edits one above the other, and an up/down (0 to 100, showing 5) below.
class ViewEditGuiTest : public GuiTest {
protected:
    static void SetUpTestSuite() {
        GuiTest::SetUpTestSuite();
        LGuiInit();
    }
    // The window opens in SetUp and must be shown before any test body runs.
    void SetUp() override {
        GuiTest::SetUp();
        w.onInit = [this](RecordingWindow& self) {
            view = std::make_shared<LCocoaPaintControlImpl>(LMakeRect(0, 0, 300, 160), kSurfaceControl, &self);
            self.GetWindowHandle()->addSubview(view);
            surface.Init(self, kSurfaceControl);
            // unit is one character cell's height: each edit is two cells tall, the up/down one
            // and a half, with 10-pixel gaps between them.
            const float unit = float(self.MapCharacterUnitsToPixelsY(1.0f));
            source = &surface.AddNewChildView<Edit>(10, Box(10, 10, 290, 10 + 2 * unit));
            target = &surface.AddNewChildView<Edit>(20, Box(10, 20 + 2 * unit, 290, 20 + 4 * unit));
            upDown = &surface.AddNewChildView<UpDown>(111, Box(10, 30 + 4 * unit, 150, 30 + 5.5f * unit));
            // Range 0 to 100 starting at 5, so the field first shows 5.
            upDown->InitRangeSet(0, 100, 5);
            surface.GetPaintAdapter().EvSize();
        };
        ShowAt(w, 100, 100, 300, 160);
        ASSERT_TRUE(WaitFor([&] { return w.IsShown(); }));
        Pump(100);
    }
    void TearDown() override {
        surface.Destroy();
        if (w.IsShown()) w.Close();
        GuiTest::TearDown();
    }
    // A click near the right end of a field (past its text), in the view's points.
    void ClickInto(LViewTemplate<P>& field, float right) {
        const Box& r = field.GetRect();
        // 4 pixels inside the given right end puts the click past any text; dividing by Scale
        // turns pixels into points.
        Click(*view, (right - 4) / Scale(), r.GetCenterY() / Scale());
    }
    void ClickInto(Edit& edit) {
        ClickInto(edit, edit.GetRect().GetRight());
        // A focus failure stops this helper and still fails the test.
        ASSERT_TRUE(WaitFor([&] { return edit.HasFocus(); }));
    }
    std::string Shown() {
        // kViewTextSize bounds what the get can write.
        char text[kViewTextSize] = "";
        upDown->MessageSendGetString(kViewMsgGetText, text);
        return text;
    }

    RecordingWindow w;
    LViewSurfaceTemplate<P> surface;
    Edit* source = nullptr;
    Edit* target = nullptr;
    UpDown* upDown = nullptr;
    std::shared_ptr<LCocoaPaintControlImpl> view;
};

TEST_F(ViewEditGuiTest, TypedKeysBecomeTheTextAndEachIsReported) {
    ClickInto(*source);
    w.commands.clear();
    Type(XK_h);
    Type(XK_space);
    Type(XK_i, {XK_Shift_L});
    Type(XK_BackSpace);
    Type(XK_o);
    ASSERT_TRUE(WaitFor([&] { return TextOf(*source) == "h o"; })) << TextOf(*source);
    Pump(50);
    // Five keys, backspace included, give five commands, all from the source edit, id 10.
    EXPECT_EQ(w.commands.size(), 5u);
    for (int id : w.commands) EXPECT_EQ(id, 10);
}

TEST_F(ViewEditGuiTest, CtrlCAndCtrlVGoThroughTheClipboard) {
    source->MessageSendSetString(kViewMsgSetText, "hello world");
    ClickInto(*source);
    // Ctrl+A selects everything, so Ctrl+C copies the whole text.
    Type(XK_a, {XK_Control_L});
    Type(XK_c, {XK_Control_L});
    ASSERT_TRUE(WaitFor([&] { return ClipboardText() == "hello world"; })) << ClipboardText();

    // A UTF-16 string with an e-acute goes onto the clipboard as 16-bit units; the edit must give
    // it back as UTF-8, where that letter is the two bytes C3 A9.
    const std::u16string pasted = u"pasted \u00e9";
    LClipboardCopyText(reinterpret_cast<const unsigned short*>(pasted.c_str()));
    ClickInto(*target);
    w.commands.clear();
    Type(XK_v, {XK_Control_L});
    ASSERT_TRUE(WaitFor([&] { return TextOf(*target) == "pasted \xC3\xA9"; })) << TextOf(*target);
    // The paste counts as one command however many characters it brings.
    EXPECT_EQ(w.commands.size(), 1u);
    Pump(300);
    SaveScreenshot("view-edit-paste");
}

TEST_F(ViewEditGuiTest, DigitsTypedIntoTheUpDownBecomeItsValue) {
    // Into the field past its text; the arrows take the right end.
    const Box r = upDown->GetRect();
    ClickInto(*upDown, r.GetLeft() + r.GetWidth() / 2);
    Pump(100);
    w.commands.clear();
    // Backspace removes the 5 shown, and x is refused, so the digits make 42.
    Type(XK_BackSpace);
    Type(XK_4);
    Type(XK_x);
    Type(XK_2);
    ASSERT_TRUE(WaitFor([&] { return Shown() == "42"; })) << Shown();
    Pump(50);
    int value = 0;
    upDown->MessageSendGetInt(kViewMsgGetInt, value);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(upDown->GetValue(), 42);
    EXPECT_EQ(w.commands.size(), 3u) << "backspace and two digits; the letter is refused unreported";
    for (int id : w.commands) EXPECT_EQ(id, 111);

    // The up arrow, at the right end of the upper half.
    Click(*view, (r.GetRight() - 3) / Scale(), (r.GetTop() + 3) / Scale());
    // One click on the up arrow raises 42 to 43.
    ASSERT_TRUE(WaitFor([&] { return Shown() == "43"; })) << Shown();
    Pump(300);
    SaveScreenshot("view-up-down-typed");
}

}  // namespace
}  // namespace view_edit_gui
