// The first-run install wizard's pages in real windows: the language page
// of a German locale and the page of optional extras with one row and with
// four, driven as a user would.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gui_fixture.h"
#include "library/online/related/related_programs.h"
#include "library/system/settings/shared_settings.h"
#include "mac/dialogs/install/install_wizard_language_page.h"
#include "mac/dialogs/install/install_wizard_user_interface.h"
#include "mac/dialogs/install/related_install_progress_page.h"
#include "mac/dialogs/install/related_programs_retry.h"
#include "mac/dialogs/install/related_programs_page.h"
#include "mac/dialogs/wizard.h"
#include "mac/dialogs/wizard_tab_view_impl.h"
#include "platform/runloop/timer.h"
#include "tests/library/system/settings_home.h"

namespace {

namespace fs = std::filesystem;

// Drives the install wizard's pages, the retry dialog and the install-progress run in real
// windows, with settings kept in a temporary home. SetUp saves LANG, removes LC_ALL and
// LC_MESSAGES so that each test's LANG alone picks the locale, and clears the related-install
// flags; TearDown puts LANG back. Run and RunDialog open a window that blocks until it ends.
// Meanwhile a repeating 300 ms timer performs one scripted step per tick once the window is
// visible, and a 20 second guard cancels a window left open. Install writes a small bundle into
// the home's Applications folder, so that program counts as installed. Outcomes are read from the
// RelatedRuns setting and the related-install selection bits.
class InstallWizardTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        const char* lang = getenv("LANG");
        // getenv returns null when LANG is unset; an empty string is kept then, and TearDown sets
        // LANG to it.
        savedLang = lang != nullptr ? lang : "";
        // LC_ALL and LC_MESSAGES take precedence over LANG in locale lookup, so they are removed
        // and LANG decides.
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        LRelatedInstallFlagsClear();
    }
    void TearDown() override {
        setenv("LANG", savedLang.c_str(), 1);
        GuiTest::TearDown();
    }

    // Runs each step once the wizard shows and the step before has been
    // handled; a wizard still open after the steps or the bound is
    // cancelled as a failure.
    bool Run(LWizard& wizard, std::vector<std::function<void()>> steps) {
        // Captured by reference, next tells how many steps ran once Open returns; both timers are
        // cancelled before next and steps go out of scope.
        size_t next = 0;
        stepper.StartRepeating(300, [&] {
            // A tick before the window shows, or after it is gone, is skipped; each tick runs at
            // most one step, so each step sees the UI 300 ms after the previous one acted.
            if (!wizard.IsWindowValid() || !wizard.IsWindowVisible()) return;
            if (next >= steps.size()) {
                // Cancelled first, so the timer stops firing while CloseCancel ends the wizard.
                stepper.Cancel();
                ADD_FAILURE() << "the steps did not end the wizard";
                wizard.CloseCancel();
                return;
            }
            steps[next++]();
        });
        guard.Start(20000, [&] {
            if (!wizard.IsWindowValid()) return;
            ADD_FAILURE() << "the wizard was still open";
            wizard.CloseCancel();
        });
        // Blocks until the wizard ends; the steps and the guard run inside this call.
        const bool ok = wizard.Open(nullptr, "Installing Zephon v 7.03");
        stepper.Cancel();
        guard.Cancel();
        EXPECT_EQ(next, steps.size()) << "every step ran";
        return ok;
    }
    // A check box is pressed on its box, at its left.
    static void Press(LMacWindow& window, int id, bool box = false) {
        LNativeView* view = window.GetControlHandle(id);
        ASSERT_NE(view, nullptr) << id;
        const LNativeRect frame = view->frame();
        // With box set, the click lands at the centre of a square as tall as the control at its
        // left edge: a 200 by 20 frame is clicked at 10, 10 instead of 100, 10.
        Click(*view, box ? frame.size.height / 2 : frame.size.width / 2, frame.size.height / 2);
    }
    static std::string Text(LMacWindow& window, int id) {
        char text[600] = {};
        const char* got = window.GetText(id, text, sizeof text);
        // A null result becomes a marker string, so a failing EXPECT_EQ shows the marker instead
        // of a string built from null.
        return got != nullptr ? got : "<no text>";
    }
    static std::string ButtonText(LMacWindow& window, int id) {
        char text[260] = {};
        const char* got = window.GetButtonText(id, text);
        return got != nullptr ? got : "<no text>";
    }
    // The program of the row counts as installed in the user's folder.
    void Install(const char* key) {
        // Writes <home>/Applications/<key>.app/Contents/Info.plist holding only a bundle
        // identifier.
        const std::string contents = home.Folder() + "/Applications/" + key + ".app/Contents";
        fs::create_directories(contents);
        std::ofstream(contents + "/Info.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>CFBundleIdentifier</key><string>com.trelmsoftware.x</string></dict></plist>\n";
    }

    TemporarySettingsHome home;
    std::string savedLang;
    zephon::runloop::Timer stepper, guard;
};

TEST_F(InstallWizardTest, AGermanLocaleOffersTheGermanEditionAndContinuingGoesOnInEnglish) {
    setenv("LANG", "de_DE.UTF-8", 1);
    LInstallWizardLanguagePage language;
    ASSERT_TRUE(language.ShouldOfferTranslation());
    LRelatedProgramsPage related(true);
    LWizard wizard;
    wizard.AddPageNoHelp(language, "Language Selection", "", 325, 166);
    int width = 0;
    int height = 0;
    related.GetRequiredPageSize(width, height);
    // With every row offered, the page asks for a height of 202; with one offered row it asks for
    // 176.
    EXPECT_EQ(height, 202);
    wizard.AddPageNoHelp(related, "Optional Programs and Extras", "Optional useful programs and utilities", width,
                         height);
    const bool ok = Run(wizard, {
        [&] {
            EXPECT_EQ(Text(language, LInstallWizardLanguagePage::kIdQuestion),
                      "Möchten Sie die deutsche Version von Zephon herunterladen und installieren?");
            EXPECT_TRUE(language.IsControlValid(LInstallWizardLanguagePage::kIdDownload));
            // On the language page Cancel and Next are hidden, so only the page's own buttons move
            // the wizard on.
            EXPECT_FALSE(wizard.IsControlVisible(kCmdCancel));
            EXPECT_FALSE(wizard.IsControlVisible(LWizard::kCmdNext));
            Press(language, LInstallWizardLanguagePage::kIdContinue);
        },
        [&] {
            // Continue moved the wizard to the second tab, where Cancel is shown and reads Skip
            // All while several rows are offered.
            EXPECT_EQ(wizard.GetTabView()->getCurrentTab(), 1);
            EXPECT_TRUE(wizard.IsControlVisible(kCmdCancel));
            EXPECT_EQ(ButtonText(wizard, kCmdCancel), "Skip All");
            Press(wizard, kCmdCancel);
        },
    });
    EXPECT_TRUE(ok) << "skipping the last page ends the wizard";
    EXPECT_FALSE(language.IsTranslationInstallAccepted());
    EXPECT_FALSE(LRelatedInstallIsAnythingSelected());
    // 7 is the value returned when the setting is missing, so reading 0 shows that skipping wrote
    // it.
    EXPECT_EQ(LSharedSettingGetInt("Settings", "RelatedRuns", 7), 0);
}

TEST_F(InstallWizardTest, OneOfferedProgramHidesSelectAllAndSkips) {
    setenv("LANG", "en_US.UTF-8", 1);
    // Five of the six programs are installed, leaving the first as the only row.
    for (const char* key : {"TrelmProgram02", "TrelmProgram03", "TrelmProgram04", "TrelmProgram05", "TrelmProgram06"})
        Install(key);
    ASSERT_EQ(LRelatedProgramsPage::NumberRelatedItemsNotInstalled(), 1);
    EXPECT_FALSE(LInstallWizardLanguagePage().ShouldOfferTranslation());
    LRelatedProgramsPage related(true);
    int width = 0;
    int height = 0;
    related.GetRequiredPageSize(width, height);
    EXPECT_EQ(height, 176);
    LWizard wizard;
    wizard.AddPageNoHelp(related, "Optional Programs and Extras", "Optional useful programs and utilities", width,
                         height);
    const bool ok = Run(wizard, {
        [&] {
            EXPECT_EQ(related.GetShownCount(), 1);
            EXPECT_FALSE(related.IsControlVisible(LRelatedProgramsPage::kIdSelectAll));
            EXPECT_EQ(Text(related, LRelatedProgramsPage::kIdTitle), "Trelm Program 1");
            EXPECT_EQ(Text(related, LRelatedProgramsPage::kIdByLine), "by Trelm Software");
            EXPECT_EQ(ButtonText(wizard, kCmdCancel), "Skip");
            // The row is ticked by clicking its box, then Finish ends the wizard.
            Press(related, LRelatedProgramsPage::kIdCheckBox, true);
        },
        [&] {
            EXPECT_TRUE(related.GetCheck(LRelatedProgramsPage::kIdCheckBox));
            Press(wizard, LWizard::kCmdFinish);
        },
    });
    EXPECT_TRUE(ok);
    // Bit 0 is the single shown row; Finish with a selection stores -1 in RelatedRuns.
    EXPECT_EQ(LRelatedInstallGetSelection(), 1u);
    EXPECT_EQ(LSharedSettingGetInt("Settings", "RelatedRuns", 7), -1);
}

TEST_F(InstallWizardTest, FourOfferedProgramsShowSelectAll) {
    setenv("LANG", "en_US.UTF-8", 1);
    LRelatedProgramsPage related(true);
    LWizard wizard;
    wizard.AddPageNoHelp(related, "Optional Programs and Extras", "Optional useful programs and utilities", 325, 202);
    const bool ok = Run(wizard, {
        [&] {
            EXPECT_EQ(related.GetShownCount(), 4);
            EXPECT_TRUE(related.IsControlVisible(LRelatedProgramsPage::kIdSelectAll));
            // Rows use the IDs kIdCheckBox to kIdCheckBox + 3, and no fifth box exists.
            EXPECT_TRUE(related.IsControlValid(LRelatedProgramsPage::kIdCheckBox + 3));
            EXPECT_FALSE(related.IsControlValid(LRelatedProgramsPage::kIdCheckBox + 4));
            EXPECT_EQ(ButtonText(wizard, kCmdCancel), "Skip All");
            Press(related, LRelatedProgramsPage::kIdSelectAll, true);
        },
        [&] {
            for (int j = 0; j < 4; ++j) EXPECT_TRUE(related.GetCheck(LRelatedProgramsPage::kIdCheckBox + j)) << j;
            Press(wizard, LWizard::kCmdFinish);
        },
    });
    EXPECT_TRUE(ok);
    // Select All ticked all four rows, which are bits 0 to 3.
    EXPECT_EQ(LRelatedInstallGetSelection(), 0xFu);
}

TEST_F(InstallWizardTest, WithNothingToOfferNoWizardShows) {
    setenv("LANG", "en_GB.UTF-8", 1);
    for (const char* key : {"TrelmProgram01", "TrelmProgram02", "TrelmProgram03", "TrelmProgram04", "TrelmProgram05",
                            "TrelmProgram06"})
        Install(key);
    // With all six programs installed, RunWizard returns without showing a window and reports
    // nothing cancelled, accepted or to install; the guard only reports a failure.
    LInstallWizardUserInterface ui;
    guard.Start(5000, [] { ADD_FAILURE() << "a wizard showed"; });
    const LInstallWizardOutcome outcome = ui.RunWizard();
    guard.Cancel();
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_FALSE(outcome.translationAccepted);
    EXPECT_EQ(outcome.relatedProgramsToInstall, 0u);
}

// The retry dialog, driven by a timer while it runs modally. At scale 2 the
// dialog's size in dialog units is taller than the test display, so its
// controls are worked through their commands, as a click sends them.
class RelatedRetryTest : public InstallWizardTest {
protected:
    // Sets the check, then sends the box's command, the order a click produces.
    static void Tick(LRelatedProgramsRetry& dialog, int id, bool check) {
        dialog.SetCheck(id, check);
        dialog.Command(id, 0);
    }
    void RunDialog(LRelatedProgramsRetry& dialog, std::vector<std::function<void()>> steps) {
        size_t next = 0;
        stepper.StartRepeating(300, [&] {
            if (!dialog.IsWindowValid() || !dialog.IsWindowVisible()) return;
            if (next >= steps.size()) {
                stepper.Cancel();
                ADD_FAILURE() << "the steps did not close the dialog";
                dialog.CloseCancel();
                return;
            }
            steps[next++]();
        });
        guard.Start(20000, [&] {
            if (!dialog.IsWindowValid()) return;
            ADD_FAILURE() << "the dialog was still open";
            dialog.CloseCancel();
        });
        // Blocks until the dialog closes; its result is not read, because the outcome is checked
        // through RelatedRuns.
        dialog.OpenBlank(nullptr);
        stepper.Cancel();
        guard.Cancel();
        EXPECT_EQ(next, steps.size()) << "every step ran";
    }
};

TEST_F(RelatedRetryTest, TickingABoxTradesTheTwoRefusalsForOk) {
    // RelatedRuns starts at 4, so any value the dialog writes can be seen.
    LSharedSettingSetInt("Settings", "RelatedRuns", 4);
    LRelatedProgramsRetry dialog;
    RunDialog(dialog, {
        [&] {
            EXPECT_EQ(dialog.GetShownCount(), 4);
            EXPECT_EQ(ButtonText(dialog, LRelatedProgramsRetry::kIdAskMeLater), "Ask Me Later");
            EXPECT_EQ(ButtonText(dialog, LRelatedProgramsRetry::kIdNoThanks), "No Thanks");
            EXPECT_TRUE(dialog.IsControlEnabled(LRelatedProgramsRetry::kIdAskMeLater));
            EXPECT_TRUE(dialog.IsControlEnabled(LRelatedProgramsRetry::kIdNoThanks));
            EXPECT_FALSE(dialog.IsControlEnabled(kCmdOk));
            // Ticking the third row disables both refusals and enables OK; unticking it disables
            // OK again.
            Tick(dialog, LRelatedProgramsRetry::kIdCheckBox + 2, true);
        },
        [&] {
            EXPECT_FALSE(dialog.IsControlEnabled(LRelatedProgramsRetry::kIdAskMeLater));
            EXPECT_FALSE(dialog.IsControlEnabled(LRelatedProgramsRetry::kIdNoThanks));
            EXPECT_TRUE(dialog.IsControlEnabled(kCmdOk));
            Tick(dialog, LRelatedProgramsRetry::kIdCheckBox + 2, false);
        },
        [&] {
            EXPECT_FALSE(dialog.IsControlEnabled(kCmdOk));
            dialog.Command(LRelatedProgramsRetry::kIdAskMeLater, 0);
        },
    });
    // Ask Me Later with nothing ticked sets RelatedRuns to 0; No Thanks then sets -1, and a later
    // Ask Me Later leaves -1.
    EXPECT_EQ(LSharedSettingGetInt("Settings", "RelatedRuns", 7), 0);
    LRelatedProgramsRetry refused;
    RunDialog(refused, {[&] { refused.Command(LRelatedProgramsRetry::kIdNoThanks, 0); }});
    EXPECT_EQ(LSharedSettingGetInt("Settings", "RelatedRuns", 7), -1);
    LRelatedProgramsRetry later;
    RunDialog(later, {[&] { later.Command(LRelatedProgramsRetry::kIdAskMeLater, 0); }});
    EXPECT_EQ(LSharedSettingGetInt("Settings", "RelatedRuns", 7), -1) << "once refused, later keeps the refusal";
}

// The keys the recorder was given, in call order.
std::vector<std::string> installed;

// Records the job's key and reports result 0 without launching anything.
LProcessResult RecordInstall(LProcessInterface&, const LLaunchApplication& job) {
    installed.push_back(job.GetKey());
    return 0;
}

TEST_F(InstallWizardTest, TheProgressPageInstallsTheChosenRowsAndFinishes) {
    installed.clear();
    LRelatedSetProgramInstaller(RecordInstall);
    // Selection 5 sets bits 0 and 2, the first and third programs, which are the two keys expected
    // at the end.
    LRelatedInstallSetSelection(5);
    guard.Start(20000, [] { ADD_FAILURE() << "the wizard did not finish"; });
    LRelatedInstallWizardRun();
    guard.Cancel();
    // Clearing the installer keeps later tests from reaching the recorder.
    LRelatedSetProgramInstaller(nullptr);
    EXPECT_EQ(installed, (std::vector<std::string>{"TrelmProgram01", "TrelmProgram03"}));
}

}  // namespace
