// The file, folder and colour panels in real dialogs, driven as they run:
// the proposals they show, the questions that follow a choice, the colour of
// a panel closed unchanged.
#include <gtk/gtk.h>

#include <deque>
#include <functional>
#include <string>

#include "gui_fixture.h"
#include "library/foundation/string_helpers.h"
#include "library/system/files/file.h"
#include "mac/dialogs/panels/browse_folder_flags.h"
#include "mac/dialogs/panels/cocoa_color_picker_delegate.h"
#include "mac/shell/native_window.h"
#include "platform/runloop/timer.h"
#include "platform/ui/dialogs/alert.h"
#include "platform/ui/dialogs/file_chooser.h"
#include "platform/ui/window.h"
#include "test_window.h"
#include "tests/mac/dialogs/gui/panel_runs.h"

namespace {

// Each getter returns the running dialog of its kind, or null, cast to GtkWidget for the GTK
// calls.
GtkWidget* RunningChooser() { return static_cast<GtkWidget*>(zephon::ui::FileChooser::Running()); }
GtkWidget* RunningAlert() { return static_cast<GtkWidget*>(zephon::ui::RunningAlertWindow()); }
GtkWidget* RunningColor() { return static_cast<GtkWidget*>(zephon::ui::ColorChooser::Running()); }

// Label gives an empty string when the dialog has no button for the response, so a missing button
// shows up in the compared text.
std::string Label(GtkWidget* dialog, int response) {
    GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), response);
    return button != nullptr ? gtk_button_get_label(GTK_BUTTON(button)) : "";
}

// Steps taken, in order, on the dialogs as they come up (shown and drawn).
// A dialog left waiting is cancelled, so a test fails instead of hanging.
class Driver {
public:
    using Step = std::function<void(GtkWidget*)>;
    // A step on the next dialog of the kind; with sameDialog on the one the
    // last step handled. A file chooser is ready once its folder has loaded.
    void Then(std::function<GtkWidget*()> which, Step step, bool sameDialog = false,
              std::function<bool(GtkWidget*)> ready = nullptr) {
        // Steps run strictly in the order they are added, one per tick at most.
        steps_.push_back({std::move(which), std::move(step), sameDialog, std::move(ready)});
    }
    void Start() {
        // Every 50 ms the timer calls Tick; the browse calls under test block while their panel
        // runs, and the ticks keep firing during that time.
        tick_.StartRepeating(50, [this] { Tick(); });
    }
    // Done is also true after a timeout has cleared the steps, but that case has already been
    // reported through ADD_FAILURE.
    bool Done() const { return steps_.empty(); }

private:
    void Tick() {
        if (steps_.empty()) return;
        const Entry& next = steps_.front();
        GtkWidget* dialog = next.which();
        // A dialog is ready once it is mapped and, unless sameDialog is set, differs from the last
        // one handled, so a step cannot act again on a dialog that is still going away.
        bool ready = dialog != nullptr && gtk_widget_get_mapped(dialog) && (next.sameDialog || dialog != last_);
        // A file chooser counts as ready only once it reports a current folder, which means its
        // folder has loaded.
        if (ready && GTK_IS_FILE_CHOOSER(dialog)) {
            gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog));
            ready = folder != nullptr;
            g_free(folder);
        }
        if (ready && next.ready) ready = next.ready(dialog);
        if (!ready) {
            // When no dialog of the kind is running, last_ is reset, so a later dialog is accepted
            // even if it has the same address as the last one.
            if (dialog == nullptr) last_ = nullptr;
            // 200 ticks of 50 ms each give a dialog about 10 seconds to come up.
            if (++waited_ > 200) {
                ADD_FAILURE() << "the expected dialog did not come";
                steps_.clear();
                // Cancelling every running dialog lets the blocked browse call return, so the test
                // ends instead of hanging.
                for (GtkWidget* running : {RunningAlert(), RunningChooser(), RunningColor()}) {
                    if (running != nullptr) gtk_dialog_response(GTK_DIALOG(running), GTK_RESPONSE_CANCEL);
                }
            }
            return;
        }
        waited_ = 0;
        last_ = dialog;
        // The step is moved out and popped before it runs, so the next tick already sees the
        // following step.
        Step step = std::move(steps_.front().step);
        steps_.pop_front();
        step(dialog);
    }
    struct Entry {
        std::function<GtkWidget*()> which;
        Step step;
        bool sameDialog = false;
        std::function<bool(GtkWidget*)> ready;
    };
    std::deque<Entry> steps_;
    // last_ is only compared with later dialogs and never used to call GTK.
    GtkWidget* last_ = nullptr;
    int waited_ = 0;
    zephon::runloop::Timer tick_;
};

class PanelsTest : public GuiTest {
protected:
    void SetUp() override {
        // The choosers keep their settings; nothing of them is to reach the
        // user's store.
        setenv("GSETTINGS_BACKEND", "memory", 1);
        GuiTest::SetUp();
        // g_dir_make_tmp creates a new, uniquely named folder in the temporary directory, filling
        // in the Xs.
        folder_ = g_dir_make_tmp("zephon-panels-XXXXXX", nullptr);
    }
    void TearDown() override {
        // Removes the folder together with anything the tests saved in it.
        LFile::DeleteFolderAndFiles(folder_.c_str());
        GuiTest::TearDown();
    }
    static void Choose(GtkWidget* chooser, const std::string& name) {
        gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), name.c_str());
        Accept(chooser);
    }
    // As the user's click on the confirm button: the chooser checks the name.
    static void Accept(GtkWidget* chooser) {
        // A click runs the chooser's own handling of the accept button, which gtk_dialog_response
        // would bypass.
        gtk_button_clicked(GTK_BUTTON(gtk_dialog_get_widget_for_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT)));
    }
    std::string folder_;
};

TEST_F(PanelsTest, ASavePanelProposesUntitledWithTheDefaultExtension) {
    Driver driver;
    std::string proposed;
    driver.Then(RunningChooser, [&](GtkWidget* chooser) {
        gchar* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(chooser));
        proposed = name != nullptr ? name : "";
        g_free(name);
        gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
    });
    driver.Start();
    char path[kLPathSize] = "";
    char folder[kLPathSize];
    tlstrcpy(folder, folder_.c_str());
    // With no filter and ".zpn" as the default extension, the panel proposes "Untitled.zpn"; the
    // step cancels, so the call returns false.
    EXPECT_FALSE(LFile::BrowseSaveFilePath(nullptr, path, "Save Preset", folder, nullptr, ".zpn"));
    EXPECT_EQ(proposed, "Untitled.zpn");
    EXPECT_STREQ(path, "") << "a cancelled panel leaves the path";
    EXPECT_TRUE(driver.Done());
}

TEST_F(PanelsTest, ANameWithoutExtensionAsksToRepeatTheSelection) {
    // The filter is a list of description and pattern pairs separated by nulls; building it with
    // an explicit length keeps the embedded nulls, since a plain C string would stop at the first
    // one.
    const std::string filter = std::string("PNG Image (*.png)\0*.png\0\0", 26);
    Driver driver;
    std::string buttons, again;
    // "graph" has no extension, so the accept is followed by an alert whose response 1 repeats the
    // selection.
    driver.Then(RunningChooser, [&](GtkWidget* chooser) { Choose(chooser, "graph"); });
    driver.Then(RunningAlert, [&](GtkWidget* alert) {
        buttons = Label(alert, 1) + "|" + Label(alert, 2) + "|" + Label(alert, 3);
        gtk_dialog_response(GTK_DIALOG(alert), 1);
    });
    driver.Then(RunningChooser, [&](GtkWidget* chooser) {
        gchar* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(chooser));
        again = name != nullptr ? name : "";
        g_free(name);
        gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
    });
    driver.Start();
    char path[kLPathSize];
    // The path given on entry is the first proposal, and its folder fills the empty folder buffer.
    tlstrcpy(path, (folder_ + "/graph.png").c_str());
    char folder[kLPathSize] = "";
    // -1 on entry; after the run it holds the choice of the group pop-up, which is 1 for the
    // single filter.
    int group = -1;
    EXPECT_FALSE(LFile::BrowseSaveFilePathOverwrite(nullptr, path, "Save Graph", folder, filter.c_str(), "png", group));
    EXPECT_EQ(buttons, "Repeat Selection|Cancel|Proceed Without An Extension");
    EXPECT_EQ(again, "graph.png") << "the panel again, with the first proposal";
    EXPECT_EQ(group, 1) << "the group pop-up's choice";
    EXPECT_STREQ(folder, folder_.c_str()) << "the proposal's folder";
    EXPECT_TRUE(driver.Done());
}

TEST_F(PanelsTest, ADifferentExtensionAgainstALoneFilterTypeOffersToUseIt) {
    const std::string filter = std::string("Comma-Separated Value (*.csv)\0*.csv\0\0", 38);
    Driver driver;
    std::string third;
    std::vector<std::string> allowed;
    driver.Then(RunningChooser, [&](GtkWidget* chooser) {
        // Read while the chooser is up, the allowed extensions come from the lone filter type.
        allowed = zephon::ui::FileChooser::RunningChooser()->AllowedExtensions();
        Choose(chooser, "data.txt");
    });
    driver.Then(RunningAlert, [&](GtkWidget* alert) {
        third = Label(alert, 3);
        // Response 3, "Use .txt", accepts data.txt exactly as typed, so the call returns true with
        // that path.
        gtk_dialog_response(GTK_DIALOG(alert), 3);
    });
    driver.Start();
    char path[kLPathSize] = "";
    char folder[kLPathSize];
    tlstrcpy(folder, folder_.c_str());
    int group = -1;
    EXPECT_TRUE(LFile::BrowseSaveFilePathOverwrite(nullptr, path, "Export", folder, filter.c_str(), "csv", group));
    EXPECT_EQ(third, "Use .txt");
    EXPECT_EQ(allowed, (std::vector<std::string>{"csv"}));
    EXPECT_EQ(std::string(path), folder_ + "/data.txt");
    EXPECT_STREQ(folder, folder_.c_str());
    EXPECT_TRUE(driver.Done());
}

TEST_F(PanelsTest, AFolderPanelWithoutAStartOpensDocumentsAndReadsChoose) {
    char documents[kLPathSize];
    LFile::GetUserDocumentsFolder(documents);
    // The documents folder is created so the chooser can open it.
    g_mkdir_with_parents(documents, 0700);
    Driver driver;
    std::string shown, accept;
    bool canCreate = false;
    driver.Then(RunningChooser, [&](GtkWidget* chooser) {
        gchar* current = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser));
        shown = current != nullptr ? current : "";
        g_free(current);
        accept = Label(chooser, GTK_RESPONSE_ACCEPT);
        canCreate = gtk_file_chooser_get_create_folders(GTK_FILE_CHOOSER(chooser));
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder_.c_str());
    });
    // The second step acts on the same chooser, but only once its current folder has become
    // folder_, since changing folders loads asynchronously.
    driver.Then(
        RunningChooser, [](GtkWidget* chooser) { gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT); }, true,
        [this](GtkWidget* chooser) {
            gchar* current = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser));
            const bool there = current != nullptr && folder_ == current;
            g_free(current);
            return there;
        });
    driver.Start();
    char path[kLPathSize] = "";
    EXPECT_TRUE(LFile::BrowseFolder(nullptr, path, "Recordings Folder", nullptr, nullptr));
    EXPECT_EQ(shown, documents);
    EXPECT_EQ(accept, "Choose");
    EXPECT_TRUE(canCreate) << "the new-folder button by default";
    EXPECT_EQ(std::string(path), folder_);
}

// Over a hidden window each panel shows the window first and runs as its
// modal child. (Which window has the focus is the window manager's to
// decide; these displays have none.)
TEST_F(PanelsTest, APanelOverAHiddenWindowShowsItAndRunsAsItsModalChild) {
    // Each of the three panel runs gets its own hidden window, and each is cancelled by its step.
    for (const PanelRun& c : PanelRuns(folder_)) {
        SCOPED_TRACE(c.name);
        RecordingWindow w;
        ASSERT_TRUE(w.CreateNonResizableModelessWindow(300 * Scale(), 200 * Scale(), nullptr));
        ASSERT_FALSE(w.IsWindowVisible());
        // The parent's native GtkWindow is what the chooser's transient-for should point to.
        GtkWindow* parent = GTK_WINDOW(w.GetPlatformWindow()->platform().native());
        bool parentShown = false, child = false, modal = false;
        Driver driver;
        driver.Then(
            RunningChooser,
            [&](GtkWidget* chooser) {
                parentShown = w.IsWindowVisible();
                child = gtk_window_get_transient_for(GTK_WINDOW(chooser)) == parent;
                modal = gtk_window_get_modal(GTK_WINDOW(chooser));
                gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
            });
        driver.Start();
        // The run returns false because the step cancels the panel.
        EXPECT_FALSE(c.run(w.GetWindowHandle()));
        EXPECT_TRUE(driver.Done());
        EXPECT_TRUE(parentShown);
        EXPECT_TRUE(child);
        EXPECT_TRUE(modal);
        w.Close();
    }
}

TEST_F(PanelsTest, AColourPanelClosedUnchangedGivesItsFirstColour) {
    zephon::ui::ColorChooser panel("Colours", nullptr);
    const double first[4] = {0.2, 0.4, 0.6, 1.0};
    panel.SetColor(first);
    // The delegate watches the panel, and its chosen colour stays null until the panel closes.
    LCocoaColorPickerDelegate delegate(&panel);
    bool nullWhileOpen = false;
    Driver driver;
    driver.Then(RunningColor, [&](GtkWidget* dialog) {
        nullWhileOpen = delegate.getChosenColor() == nullptr && !delegate.isClosed();
        gtk_window_close(GTK_WINDOW(dialog));  // as the close box does
    });
    driver.Start();
    // Run blocks until the driver's step closes the panel.
    panel.Run();
    EXPECT_TRUE(nullWhileOpen);
    ASSERT_TRUE(delegate.isClosed());
    ASSERT_NE(delegate.getChosenColor(), nullptr);
    // The tolerance allows for small floating-point error in the colour stored and read back
    // through the panel.
    EXPECT_NEAR(delegate.getChosenColor()->Red(), 0.2, 1e-6);
    EXPECT_NEAR(delegate.getChosenColor()->Green(), 0.4, 1e-6);
    EXPECT_NEAR(delegate.getChosenColor()->Blue(), 0.6, 1e-6);
}

}  // namespace
