// The input dialogs in real windows, typed into through the X server: "Save
// Preset" stays open on a blank name and returns a name with its spaces;
// "Set Bandwidth" refuses 25 and stays open; a value dialog as the window
// helpers lay it out.
#include <X11/keysym.h>

#include <functional>
#include <memory>
#include <string>

#include "gui_fixture.h"
#include "library/viewcontrols/view_user_text_input_no_empty_dialog.h"
#include "library/viewcontrols/view_user_value_input_no_clamp_dialog.h"
#include "mac/dialogs/clipboard/clipboard.h"
#include "mac/dialogs/view_dialog.h"
#include "mac/gui/cocoa_paint_control_impl.h"
#include "mac/gui/gui_init.h"
#include "mac/shell/native_window.h"
#include "platform/runloop/timer.h"
#include "test_window.h"

namespace view_user_input_dialogs_gui {
namespace {

using P = LPaintControlPrePaint;
using SavePresetDialog = LViewUserTextInputNoEmptyDialog<P>;
using BandwidthDialog = LViewUserValueInputNoClampDialogTemplate<P, double>;
using FrequencyDialog = LViewUserValueInputNoClampDialogTemplate<P, int>;

bool IsShownAndKey(LWindow* window) {
    LNativeWindow* native = window != nullptr ? window->GetPlatformWindow() : nullptr;
    return native != nullptr && window->IsWindowValid() && native->isVisible() && native->isKeyWindow();
}

// The steps of a test, run from the main loop while the dialog's modal run
// lasts, once the dialog's window is shown and has the keyboard.
class DuringRun {
public:
    DuringRun(std::function<LWindow*()> window, std::function<void()> steps)
        : window_(std::move(window)), steps_(std::move(steps)) {
        Arm();
    }

private:
    void Arm() {
        timer_.Start(50, [this] {
            if (!IsShownAndKey(window_())) {
                Arm();
                return;
            }
            steps_();
        });
    }
    std::function<LWindow*()> window_;
    std::function<void()> steps_;
    zephon::runloop::Timer timer_;
};

class ViewUserInputDialogsGuiTest : public GuiTest {
protected:
    static void SetUpTestSuite() {
        GuiTest::SetUpTestSuite();
        LGuiInit();
    }
    void SetUp() override {
        GuiTest::SetUp();
        ShowAt(w, 100, 100, 600, 300);
        ASSERT_TRUE(WaitFor([&] { return w.IsShown() && w.IsKey(); }));
    }
    void TearDown() override {
        if (w.IsShown()) w.Close();
        GuiTest::TearDown();
    }
    LNativeView* Parent() { return w.GetWindowHandle(); }
    // A window just made key has the display's keyboard a moment later.
    static void Settle() { Pump(300); }
    static void TypeText(const std::string& text) {
        for (char c : text) {
            if (c == ' ') Type(XK_space);
            else if (c >= 'A' && c <= 'Z') Type(XK_a + (c - 'A'), {XK_Shift_L});
            else if (c >= 'a' && c <= 'z') Type(XK_a + (c - 'a'));
            else if (c >= '0' && c <= '9') Type(XK_0 + (c - '0'));
        }
    }

    static void Paste(const std::u16string& text) {
        LClipboardCopyText(reinterpret_cast<const unsigned short*>(text.c_str()));
        Type(XK_v, {XK_Control_L});
    }

    RecordingWindow w;
    zephon::runloop::Timer guard;
};

// The three dialogs over one parent: in a process whose earlier test closed
// a dialog and its parent, a dialog over a new parent did not get the
// keyboard here. The names come through the clipboard: the space key does
// not reach painted controls yet (the toolkit's own binding takes it).
TEST_F(ViewUserInputDialogsGuiTest, SavePresetSetBandwidthAndAValueDialog) {
    {
        SavePresetDialog dialog("Preset name", "Save Preset", "Please enter a name for your preset.");
        bool openAfterBlank = false;
        DuringRun run([&] { return dialog.GetFloatingAdapter(); }, [&] {
            Settle();
            Paste(u"   ");
            Type(XK_Return);
            Pump(300);
            openAfterBlank = dialog.GetFloatingAdapter() != nullptr && dialog.GetFloatingAdapter()->IsWindowValid();
            SaveScreenshot("save-preset-blank");
            Type(XK_a, {XK_Control_L});
            Paste(u" Bass ");
            Type(XK_Return);
        });
        guard.Start(10000, [&] { dialog.Close(kViewCommandCancel); });
        EXPECT_TRUE(dialog.OpenBlankNonResizable(Parent(), 60, 5));
        EXPECT_TRUE(openAfterBlank);
        LStringLongTemplate<char> name;
        dialog.GetEditText(name);
        EXPECT_STREQ(name.c_str(), " Bass ");
    }
    {
        BandwidthDialog dialog(0.01f, 20.0, 1.0, "Bandwidth:", "Set Bandwidth", "Bandwidth must be between %.2f and %.2f.");
        bool openAfterOk = false;
        DuringRun run([&] { return dialog.GetFloatingAdapter(); }, [&] {
            Settle();
            Type(XK_a, {XK_Control_L});
            TypeText("25");
            Type(XK_Return);
            Pump(300);
            openAfterOk = dialog.GetFloatingAdapter() != nullptr && dialog.GetFloatingAdapter()->IsWindowValid();
            SaveScreenshot("set-bandwidth-refused");
            Type(XK_Escape);
        });
        guard.Start(10000, [&] { dialog.Close(kViewCommandCancel); });
        EXPECT_FALSE(dialog.OpenBlankNonResizable(Parent(), 70, 5));
        EXPECT_TRUE(openAfterOk);
        EXPECT_DOUBLE_EQ(dialog.GetCurValue(), 25.0);
    }
    {
        FrequencyDialog dialog(10, 20000, 1000, "Frequency:", "Set Frequency", "Frequency must be between %d and %d.");
        DuringRun run([&] { return dialog.GetFloatingAdapter(); }, [&] {
            Settle();
            SaveScreenshot("set-frequency");
            Type(XK_Return);
        });
        guard.Start(10000, [&] { dialog.Close(kViewCommandCancel); });
        EXPECT_TRUE(dialog.OpenBlankNonResizable(Parent(), 70, 5));
        EXPECT_EQ(dialog.GetCurValue(), 1000);
    }
}

}  // namespace
}  // namespace view_user_input_dialogs_gui
