// The file and folder panels take the keyboard focus in front of their
// window, also when another window of the application had it.
#include <gtk/gtk.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

#include "library/system/files/file.h"
#include "mac/shell/native_window.h"
#include "platform/runloop/timer.h"
#include "platform/ui/dialogs/file_chooser.h"
#include "platform/ui/window.h"
#include "tests/mac/dialogs/gui/panel_runs.h"
#include "tests/mac/shell/gui/gui_fixture.h"
#include "tests/mac/shell/gui/test_window.h"

namespace {

class PanelsFocusTest : public GuiTest {
protected:
    void SetUp() override {
        // The choosers keep their settings; nothing of them is to reach the
        // user's store.
        setenv("GSETTINGS_BACKEND", "memory", 1);
        GuiTest::SetUp();
    }
    void Show(RecordingWindow& w, int x) {
        const int s = Scale();
        ASSERT_TRUE(w.CreateNonResizableModelessWindow(240 * s, 160 * s, nullptr));
        w.MoveWindowPixels(x * s, 100 * s, 240 * s, 160 * s + w.GetTitleBarHeightPixels(), false);
        w.ShowWindow(true);
        ASSERT_TRUE(WaitFor([&] { return w.IsShown() && w.IsKey(); }));
        Pump(100);
    }
};

TEST_F(PanelsFocusTest, APanelOverAWindowWithoutTheFocusTakesItInFront) {
    char documents[kLPathSize];
    LFile::GetUserDocumentsFolder(documents);
    // The folder panel, which also activates the application, and the open
    // panel, which only comes to the front as the save panel does.
    const std::vector<PanelRun> runs = PanelRuns(documents);
    for (const PanelRun& c : {runs[0], runs[1]}) {
        SCOPED_TRACE(c.name);
        RecordingWindow parent, other;
        Show(parent, 60);
        Show(other, 400);
        ASSERT_FALSE(parent.IsKey()) << "the other window has the focus";
        bool active = false, child = false;
        zephon::runloop::Timer poll, guard;
        std::function<void()> wait = [&] {
            auto* chooser = static_cast<GtkWidget*>(zephon::ui::FileChooser::Running());
            if (chooser == nullptr || !gtk_window_is_active(GTK_WINDOW(chooser))) {
                poll.Start(50, wait);
                return;
            }
            active = true;
            child = gtk_window_get_transient_for(GTK_WINDOW(chooser)) ==
                    GTK_WINDOW(parent.GetPlatformWindow()->platform().native());
            gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
        };
        poll.Start(50, wait);
        guard.Start(10000, [&] {
            poll.Cancel();
            if (auto* chooser = static_cast<GtkWidget*>(zephon::ui::FileChooser::Running()))
                gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
        });
        EXPECT_FALSE(c.run(parent.GetWindowHandle()));
        guard.Cancel();
        EXPECT_TRUE(active) << "the panel took the focus";
        EXPECT_TRUE(child);
        other.Close();
        parent.Close();
    }
}

}  // namespace
