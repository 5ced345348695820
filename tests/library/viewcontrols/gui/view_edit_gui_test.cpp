// Edits in a real window, driven through the X server: typed keys arrive as
// characters, and Ctrl+C and Ctrl+V go through the real clipboard.
#include <X11/keysym.h>

#include <memory>
#include <string>

#include "gui_fixture.h"
#include "library/viewcontrols/view_edit.h"
#include "mac/dialogs/clipboard/clipboard.h"
#include "mac/gui/cocoa_paint_control_impl.h"
#include "mac/gui/gui_init.h"
#include "mac/gui/view_platform_paint_control.h"
#include "test_window.h"

namespace view_edit_gui {
namespace {

constexpr int kSurfaceControl = 52;
using P = LPaintControlPrePaint;
using Box = LBoundingBox2T<float>;
using Edit = LViewEditTemplate<P>;

std::string TextOf(Edit& edit) {
    LStringLongTemplate<char> text;
    edit.MessageHandler(LViewMessage(kViewMsgGetLongText, LViewPointerWord(&text), 0));
    return text.c_str();
}

std::string ClipboardText() {
    LStringLongTemplate<char> text;
    LClipboardPasteText(text);
    return text.c_str();
}

class ViewEditGuiTest : public GuiTest {
protected:
    static void SetUpTestSuite() {
        GuiTest::SetUpTestSuite();
        LGuiInit();
    }
    void Open() {
        w.onInit = [this](RecordingWindow& self) {
            view = std::make_shared<LCocoaPaintControlImpl>(LMakeRect(0, 0, 300, 120), kSurfaceControl, &self);
            self.GetWindowHandle()->addSubview(view);
            surface.Init(self, kSurfaceControl);
            const float unit = float(self.MapCharacterUnitsToPixelsY(1.0f));
            source = &surface.AddNewChildView<Edit>(10, Box(10, 10, 290, 10 + 2 * unit));
            target = &surface.AddNewChildView<Edit>(20, Box(10, 20 + 2 * unit, 290, 20 + 4 * unit));
            surface.GetPaintAdapter().EvSize();
        };
        ShowAt(w, 100, 100, 300, 120);
        ASSERT_TRUE(WaitFor([&] { return w.IsShown(); }));
        Pump(100);
    }
    void TearDown() override {
        surface.Destroy();
        if (w.IsShown()) w.Close();
        GuiTest::TearDown();
    }
    // A click near the right end of an edit, in the view's points.
    void ClickInto(Edit& edit) {
        const Box& r = edit.GetRect();
        Click(*view, (r.GetRight() - 4) / Scale(), r.GetCenterY() / Scale());
        ASSERT_TRUE(WaitFor([&] { return edit.HasFocus(); }));
    }

    RecordingWindow w;
    LViewSurfaceTemplate<P> surface;
    Edit* source = nullptr;
    Edit* target = nullptr;
    std::shared_ptr<LCocoaPaintControlImpl> view;
};

TEST_F(ViewEditGuiTest, TypedKeysBecomeTheTextAndEachIsReported) {
    Open();
    ClickInto(*source);
    w.commands.clear();
    Type(XK_h);
    Type(XK_i, {XK_Shift_L});
    Type(XK_BackSpace);
    Type(XK_o);
    ASSERT_TRUE(WaitFor([&] { return TextOf(*source) == "ho"; })) << TextOf(*source);
    Pump(50);
    EXPECT_EQ(w.commands.size(), 4u);
    for (int id : w.commands) EXPECT_EQ(id, 10);
}

TEST_F(ViewEditGuiTest, CtrlCAndCtrlVGoThroughTheClipboard) {
    Open();
    source->MessageSendSetString(kViewMsgSetText, "hello world");
    ClickInto(*source);
    Type(XK_a, {XK_Control_L});
    Type(XK_c, {XK_Control_L});
    ASSERT_TRUE(WaitFor([&] { return ClipboardText() == "hello world"; })) << ClipboardText();

    const std::u16string pasted = u"pasted \u00e9";
    LClipboardCopyText(reinterpret_cast<const unsigned short*>(pasted.c_str()));
    ClickInto(*target);
    w.commands.clear();
    Type(XK_v, {XK_Control_L});
    ASSERT_TRUE(WaitFor([&] { return TextOf(*target) == "pasted \xC3\xA9"; })) << TextOf(*target);
    EXPECT_EQ(w.commands.size(), 1u);
    Pump(300);
    SaveScreenshot("view-edit-paste");
}

}  // namespace
}  // namespace view_edit_gui
