// Modeless dialogs beside their parents, and key dialogs, in real windows.
#include "mac/dialogs/modeless_dialog.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "gui_fixture.h"
#include "library/system/key_to_command_map.h"
#include "mac/dialogs/mac_key_dialog.h"
#include "mac/shell/cocoa_panel_impl.h"
#include "mac/shell/native_window.h"
#include "mac/shell/notification_center.h"
#include "test_window.h"

namespace {

// TestModeless logs every command id before handing it to LModelessDialog::Command, so a test can
// ask afterwards, through Sent, whether a close went through as kCmdCancel.
class TestModeless : public LModelessDialog {
public:
    void Command(int id, int notify) override {
        commands.push_back(id);
        LModelessDialog::Command(id, notify);
    }
    bool Sent(int id) const { return std::find(commands.begin(), commands.end(), id) != commands.end(); }
    std::vector<int> commands;
};

class ModelessDialogTest : public GuiTest {
protected:
    // Every test starts with the parent shown at 60,60, 400 by 300, as the owner the dialogs float
    // beside.
    void SetUp() override {
        GuiTest::SetUp();
        ShowAt(parent, 60, 60, 400, 300);
    }
    void TearDown() override {
        // Some tests close the parent themselves, so TearDown closes it only while it is still
        // valid.
        if (parent.IsWindowValid()) parent.Close();
        GuiTest::TearDown();
    }
    // A modeless dialog floating beside the parent.
    static void Open(TestModeless& dialog, RecordingWindow& parent) {
        ASSERT_TRUE(dialog.CreateNonResizableModelessWindow(200, 100, nullptr));
        ASSERT_TRUE(dialog.Run(&parent, 1));
        // Run returns at once for a modeless dialog, and the window appears afterwards, so the
        // helper waits for it to become visible.
        ASSERT_TRUE(WaitFor([&] { return dialog.IsWindowVisible(); }));
    }
    // Post sends a window notification with the parent's platform window as its object, just as
    // the window system would for the parent.
    void Post(const char* name) { LNotificationCenter::Default().post(name, parent.GetPlatformWindow()); }
    RecordingWindow parent;
};

TEST_F(ModelessDialogTest, TheRunReturnsAtOnceWithTheDialogOpenUntilItCloses) {
    TestModeless dialog;
    Open(dialog, parent);
    EXPECT_TRUE(dialog.IsWindowValid());
    // A control is added after the dialog opens so the test can see that CloseOk empties the
    // layout root as well as dropping the handle.
    dialog.GetLayoutRoot().AddControl(1, LGUILayoutAttributes(20, 10, 0, 0, 0, 0));
    dialog.CloseOk();
    EXPECT_EQ(dialog.GetWindowHandle(), nullptr);
    EXPECT_TRUE(dialog.GetLayoutRoot().IsEmpty());
    dialog.Close();  // no window: nothing
}

TEST_F(ModelessDialogTest, AnAutoClosingDialogClosesWhenItsParentClosesMiniaturisesOrResizes) {
    enum Cause { kClose, kMiniaturise, kResize, kFocusLost };
    // Each cause gets a fresh dialog; kClose leaves the parent closed, so the next pass shows it
    // again first.
    for (Cause cause : {kClose, kMiniaturise, kResize, kFocusLost}) {
        SCOPED_TRACE(int(cause));
        if (!parent.IsWindowValid()) ShowAt(parent, 60, 60, 400, 300);
        TestModeless dialog;
        dialog.SetAutoCloseOnFocusLost(true);
        Open(dialog, parent);
        switch (cause) {
            case kClose: parent.Close(); break;
            case kMiniaturise: Post(kWindowWillMiniaturizeNotification); break;
            case kResize: parent.SizeDialogPixels(300 * Scale(), 250 * Scale()); break;
            case kFocusLost: dialog.EvDeactivate(); break;
        }
        EXPECT_TRUE(WaitFor([&] { return dialog.GetWindowHandle() == nullptr; }));
        // Whatever the cause, the auto close goes through Command as kCmdCancel.
        EXPECT_TRUE(dialog.Sent(kCmdCancel));
    }
}

TEST_F(ModelessDialogTest, WithoutAutoCloseItHidesWithItsParentAndClosesWithIt) {
    TestModeless dialog;
    Open(dialog, parent);
    dialog.EvDeactivate();
    parent.SizeDialogPixels(300 * Scale(), 250 * Scale());
    // A fixed pump stands in for WaitFor here, since the test checks that nothing happens.
    Pump(200);
    EXPECT_TRUE(dialog.IsWindowValid()) << "focus loss and resizes leave it open";
    // Miniaturising the parent hides the dialog but keeps its window, and deminiaturising shows it
    // again.
    Post(kWindowWillMiniaturizeNotification);
    EXPECT_TRUE(WaitFor([&] { return !dialog.IsWindowVisible(); }));
    EXPECT_TRUE(dialog.IsWindowValid());
    Post(kWindowDidDeminiaturizeNotification);
    EXPECT_TRUE(WaitFor([&] { return dialog.IsWindowVisible(); }));
    parent.Close();
    EXPECT_TRUE(WaitFor([&] { return dialog.GetWindowHandle() == nullptr; }));
}

TEST_F(ModelessDialogTest, AMiniaturisableDialogStaysShownWhenItsParentMiniaturises) {
    TestModeless dialog;
    // The window is made with the kMiniaturizable style instead of through Open, and such a dialog
    // is not hidden along with its parent.
    ASSERT_TRUE(dialog.CreateCocoaWindow(200, 100, LNativeWindow::kTitled | LNativeWindow::kMiniaturizable, true,
                                         nullptr));
    ASSERT_TRUE(dialog.Run(&parent, 1));
    ASSERT_TRUE(WaitFor([&] { return dialog.IsWindowVisible(); }));
    Post(kWindowWillMiniaturizeNotification);
    Pump(200);
    EXPECT_TRUE(dialog.IsWindowVisible());
    parent.Close();
    EXPECT_TRUE(WaitFor([&] { return dialog.GetWindowHandle() == nullptr; }));
}

TEST_F(ModelessDialogTest, AutoCloseTurnedOnForAnOpenDialogTakesEffectAtOnce) {
    TestModeless dialog;
    Open(dialog, parent);
    // Turned on after Run, the setting reaches the live panel at once; a second call with the same
    // value leaves it on.
    dialog.SetAutoCloseOnFocusLost(true);
    auto* panel = dynamic_cast<LCocoaPanelImpl*>(dialog.GetPlatformWindow());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isAutoCloseOnFocusLost());
    dialog.SetAutoCloseOnFocusLost(true);  // unchanged: nothing
    Post(kWindowWillMiniaturizeNotification);
    EXPECT_TRUE(WaitFor([&] { return dialog.GetWindowHandle() == nullptr; }));
}

TEST_F(ModelessDialogTest, DestroyingAnOpenDialogClosesItsWindow) {
    LNativeView* handle = nullptr;
    bool destroyed = false;
    // The observer notes whether any destroy notification names the dialog's handle; handle is
    // captured by reference and is set only after Open.
    const int token = LNotificationCenter::Default().addObserver(
        kLMacWindowDestroyNotification, nullptr, [&](const void* object) { destroyed |= object == handle; });
    {
        TestModeless dialog;
        Open(dialog, parent);
        handle = dialog.GetWindowHandle();
    }
    LNotificationCenter::Default().removeObserver(token);
    EXPECT_TRUE(destroyed);
    // The ties to the parent went with the dialog.
    parent.Close();
    Pump(100);
}

TEST_F(ModelessDialogTest, ABorderlessDialogRunsWithoutBeingShown) {
    TestModeless dialog;
    // OpenBlankBorderless takes the parent's handle rather than a window object and gives a valid
    // window that stays hidden.
    EXPECT_TRUE(dialog.OpenBlankBorderless(parent.GetWindowHandle()));
    EXPECT_TRUE(dialog.IsWindowValid());
    Pump(100);
    EXPECT_FALSE(dialog.IsWindowVisible());
    dialog.Close();
    EXPECT_EQ(dialog.GetWindowHandle(), nullptr);
}

// KeyDialog puts the key mapping of LMacKeyDialog over a plain LDialog and logs commands the way
// TestModeless does.
class KeyDialog : public LMacKeyDialog<LDialog> {
public:
    void Command(int id, int notify) override {
        commands.push_back(id);
        LDialog::Command(id, notify);
    }
    std::vector<int> commands;
};

TEST_F(ModelessDialogTest, KeyDialogsTurnTableKeysAndFixedKeysIntoCommands) {
    KeyDialog dialog;
    ASSERT_TRUE(dialog.CreateNonResizableModalWindow(200, 100, nullptr));
    // The Escape check below needs the window to be modal.
    dialog.SetModal();
    const LKey escape(0x35000000, false);
    const LKey letterA(0x00000061, false);
    const LKeyToCommandMap table[] = {{letterA, 42}};
    // With no table rows and a key that is not fixed, MapKeyToCommand returns false and sends
    // nothing.
    EXPECT_FALSE(dialog.MapKeyToCommand(letterA, nullptr, 0)) << "no row and no fixed key";
    EXPECT_TRUE(dialog.commands.empty());
    // The one row maps letterA to 42, so the match sends command 42.
    EXPECT_TRUE(dialog.MapKeyToCommand(letterA, table, 1));
    EXPECT_EQ(dialog.commands, std::vector<int>{42});
    dialog.commands.clear();
    EXPECT_TRUE(dialog.EvKeyDown(escape)) << "Escape in a modal window";
    EXPECT_EQ(dialog.commands, std::vector<int>{kCmdCancel});
    // The cancel sent for Escape may already have destroyed the window, hence the check.
    if (dialog.IsWindowValid()) dialog.DestroyCommon();
}

}  // namespace
