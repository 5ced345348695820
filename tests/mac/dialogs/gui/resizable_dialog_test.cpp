// Resizable dialogs in real windows: stored sizes, relayout on size changes,
// frames pulled back onto the screen, zoom and the sizing message.
#include "mac/dialogs/resizable_dialog.h"

#include <gtk/gtk.h>

#include <functional>
#include <vector>

#include "gui_fixture.h"
#include "library/foundation/rectangle.h"
#include "library/system/settings/user_settings.h"
#include "mac/shell/event_handler.h"
#include "mac/shell/native_window.h"
#include "test_window.h"
#include "tests/library/system/settings_home.h"

namespace {

// Drives resizable dialogs through real windows. TestResizable records each LayoutControls call
// and each command before passing it on to LResizableDialog, and its onInit hook lets a test move,
// measure and close the dialog from inside Open. A dialog opened with a settings section is
// expected to come back at the size it was closed at. The size tests clear the recorded layouts,
// change the frame and then wait on the event loop instead of checking right after the call.
// SizingDialog adds the sizing message, whose handler reads the edge and the frame from its two
// long arguments.
class TestResizable : public LResizableDialog {
public:
    // ResizableDialogInit runs first, so onInit acts on a dialog whose resizable setup is already
    // done.
    void InitDialog() override {
        ResizableDialogInit();
        if (onInit) onInit(*this);
    }
    void DestroyDialog() override { ResizableDialogDestroy(); }
    // Records the client size, and whether modal dialogs were allowed at that moment, before the
    // base layout runs. The tests expect one record per real size change and the flag false.
    void LayoutControls(int width, int height) override {
        layouts.push_back({width, height});
        modalAllowedDuringLayout = ModalDialogsAllowed();
        LResizableDialog::LayoutControls(width, height);
    }
    using LResizableDialog::LayoutControls;
    // Before this is called, the zoom test expects EvWindowShouldZoom to let the platform zoom.
    // After it, a zoom of the unzoomed window arrives as the zoom command.
    void SetZoomCommands(int zoom, int unzoom) {
        iZoomCommand = zoom;
        iUnzoomCommand = unzoom;
    }
    // Logged before the base handles it, so a command that closes the dialog is still recorded.
    void Command(int id, int notify) override {
        commands.push_back(id);
        LResizableDialog::Command(id, notify);
    }
    std::function<void(TestResizable&)> onInit;
    std::vector<int> commands;
    struct Size {
        int width, height;
    };
    std::vector<Size> layouts;
    // Starts true, so a layout that never ran cannot pass the check for false by accident.
    bool modalAllowedDuringLayout = true;
};

// Told of every size change while it happens, with the edge and the frame.
class SizingDialog : public TestResizable, public LInterWinMessageHandler {
public:
    // Any id works as long as iSizingMessage and the handler's check agree. Every other
    // inter-window message is ignored.
    static constexpr int kSizing = 7100;
    SizingDialog() { iSizingMessage = kSizing; }
    // The first long carries the edge and the second the frame's address. The width is right minus
    // left of that LRectangle, so a frame widened by 60 points at a scale of 2 records (width +
    // 60) * 2 pixels.
    void EvInterWinMessage(int id, long edge, long rect) override {
        if (id != kSizing) return;
        edges.push_back(int(edge));
        auto* r = reinterpret_cast<LRectangle*>(rect);
        widths.push_back(r->right - r->left);
    }
    std::vector<int> edges, widths;
};

class ResizableDialogTest : public GuiTest {
protected:
    // A member, so it is constructed before any dialog in the test body and destroyed after all of
    // them.
    TemporarySettingsHome home;
};

TEST_F(ResizableDialogTest, ADialogReopensAtTheSizeItWasClosedAt) {
    const char* section = "ResizableDialogTest";
    int firstWidth = 0, firstHeight = 0;
    {
        // Scoped so that this dialog is gone before the stored Width is read and before the second
        // dialog opens.
        TestResizable dialog;
        dialog.onInit = [&](TestResizable& self) {
            // The size is read back after the move, so the test compares against what the window
            // really has, not what it was asked for.
            self.MoveWindowPixels(80 * Scale(), 90 * Scale(), 500 * Scale(), 320 * Scale(), false);
            self.GetWindowSize(firstWidth, firstHeight);
            // Posted, not sent, so OK is handled once Open's modal loop runs and Open returns
            // true.
            self.PostCommand(kCmdOk);
        };
        EXPECT_TRUE(dialog.Open(nullptr, section, 40, 12, 20, 6, 0, 0));
    }
    EXPECT_EQ(LUserSettingGetInt(section, "Width", -1), firstWidth);
    int width = 0, height = 0;
    TestResizable again;
    again.onInit = [&](TestResizable& self) {
        self.GetWindowSize(width, height);
        self.PostCommand(kCmdCancel);
    };
    // Cancel makes Open return false, yet the dialog still opened at the size stored by the first
    // run.
    EXPECT_FALSE(again.Open(nullptr, section, 40, 12, 20, 6, 0, 0));
    EXPECT_EQ(width, firstWidth);
    EXPECT_EQ(height, firstHeight);
}

TEST_F(ResizableDialogTest, EverySizeChangeLaysOutOnceWithModalDialogsForbidden) {
    TestResizable dialog;
    dialog.OpenModeless(nullptr, "ResizableLayouts", 40, 12, 20, 6, 0);
    ASSERT_TRUE(dialog.IsWindowValid());
    ASSERT_TRUE(WaitFor([&] { return dialog.IsWindowVisible(); }));
    // Pumping first lets the layouts from opening finish, and clearing afterwards leaves only the
    // resize's own layouts to count.
    Pump(100);
    dialog.layouts.clear();
    dialog.SizeDialogPixels(420 * Scale(), 300 * Scale());
    ASSERT_TRUE(WaitFor([&] { return !dialog.layouts.empty(); }));
    Pump(100);
    EXPECT_EQ(dialog.layouts.size(), 1u);
    int width = 0, height = 0;
    dialog.GetClientSize(width, height);
    EXPECT_EQ(dialog.layouts.back().width, width);
    EXPECT_EQ(dialog.layouts.back().height, height);
    EXPECT_FALSE(dialog.modalAllowedDuringLayout);
    EXPECT_TRUE(dialog.ModalDialogsAllowed());
    // The same size again lays nothing out.
    dialog.layouts.clear();
    // Bounds that did not change must not relayout, because the client size equals the last one
    // laid out.
    dialog.EvBoundsChanged(dialog);
    EXPECT_TRUE(dialog.layouts.empty());
    // A second open only shows it.
    dialog.OpenModeless(nullptr, "ResizableLayouts", 40, 12, 20, 6, 0);
    // Open on a dialog that already has a window returns false and leaves the window in place.
    EXPECT_FALSE(dialog.Open(nullptr, "ResizableLayouts", 40, 12, 20, 6, 0, 0));
    EXPECT_TRUE(dialog.IsWindowValid());
    dialog.Close();
    EXPECT_EQ(dialog.GetWindowHandle(), nullptr);
}

TEST_F(ResizableDialogTest, AFramePartlyOffTheScreenIsPulledBackAtTheNextRelayout) {
    TestResizable dialog;
    dialog.OpenModeless(nullptr, "ResizableOffScreen", 40, 12, 20, 6, 0);
    ASSERT_TRUE(WaitFor([&] { return dialog.IsWindowVisible(); }));
    LNativeWindow* platform = dialog.GetPlatformWindow();
    LNativeRect frame = platform->frame();
    // Moves half of the frame left of x = 0. For example, a frame 400 points wide gets origin.x =
    // -200.
    frame.origin.x = -frame.size.width / 2;
    platform->setFrame(frame, true);
    Pump(100);
    dialog.RelayoutControls();
    // The pull back is waited for after an explicit relayout, so it may land on a later turn of
    // the loop.
    EXPECT_TRUE(WaitFor([&] { return platform->frame().origin.x >= 0; }));
    dialog.Close();
}

TEST_F(ResizableDialogTest, ZoomIsTheWindowsUnlessACommandTakesItAndRefusedUnbound) {
    TestResizable dialog;
    // Before Open the dialog has no window, so zoom is refused.
    EXPECT_FALSE(dialog.EvWindowShouldZoom(dialog, LNativeRect{})) << "no window bound";
    dialog.OpenModeless(nullptr, "ResizableZoom", 40, 12, 20, 6, 0);
    ASSERT_TRUE(dialog.IsWindowValid());
    EXPECT_TRUE(dialog.EvWindowShouldZoom(dialog, LNativeRect{})) << "no commands: the platform zooms";
    RecordingWindow other;
    ASSERT_TRUE(other.CreateNonResizableModelessWindow(100, 100, nullptr));
    EXPECT_FALSE(dialog.EvWindowShouldZoom(other, LNativeRect{})) << "another window";
    other.Close();
    dialog.SetZoomCommands(4242, 4343);
    dialog.commands.clear();
    // With commands set, the platform's zoom is refused and a command is sent instead. It is 4242
    // because the window is not zoomed.
    EXPECT_FALSE(dialog.EvWindowShouldZoom(dialog, LNativeRect{}));
    ASSERT_FALSE(dialog.commands.empty());
    EXPECT_EQ(dialog.commands.front(), 4242) << "not zoomed: the zoom command";
    dialog.Close();
    EXPECT_FALSE(dialog.EvWindowShouldZoom(dialog, LNativeRect{})) << "unbound once the window went";
}

TEST_F(ResizableDialogTest, TheSizingMessageTellsTheEdgeAndTheFrameInPixels) {
    SizingDialog dialog;
    dialog.OpenModeless(nullptr, "ResizableSizing", 40, 12, 20, 6, 0);
    ASSERT_TRUE(dialog.IsWindowValid());
    // Registers the dialog as the handler of its own sizing message, before the frame is changed.
    dialog.HandleInterWinMessage(dialog, SizingDialog::kSizing);
    ASSERT_TRUE(WaitFor([&] { return dialog.IsWindowVisible(); }));
    Pump(100);
    dialog.edges.clear();
    dialog.widths.clear();
    LNativeWindow* platform = dialog.GetPlatformWindow();
    const LNativeRect before = platform->frame();
    LNativeRect wider = before;
    // Only the width grows and the origin stays, so the change is made at the right edge.
    wider.size.width += 60;
    platform->setFrame(wider, true);
    ASSERT_TRUE(WaitFor([&] { return !dialog.edges.empty(); }));
    EXPECT_EQ(dialog.edges.front(), 2) << "widened by the right edge";
    EXPECT_EQ(dialog.widths.front(), int((before.size.width + 60) * Scale()));
    dialog.Close();
}

}  // namespace
