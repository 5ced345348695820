// The main window's command table and caption, on a window object without
// a platform window: what each command asks of the derived window, of the
// services and of the browser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "library/online/maker_hosts.h"
#include "mac/mainwindow/main_window.h"
#include "mac/mainwindow/main_window_services.h"
#include "test_main_window.h"
#include "tests/library/system/settings_home.h"

namespace {

using mainwindow_test::RecordingLauncher;
using mainwindow_test::TestMainWindow;
using zephon::ui::FourCharCode;

// Each hook that RecordServices sets appends a line here; the commands test compares these lines
// with each case.
std::vector<std::string> gHooks;

void RecordServices() {
    // The reset comes first, so hooks not set below keep their defaults and no earlier test's
    // hooks remain.
    LResetMainWindowServices();
    gHooks.clear();
    LMainWindowServices& s = LGetMainWindowServices();
    s.suiteLaunch = [](const char* tab) { gHooks.push_back(std::string("suite ") + tab); };
    s.relatedOpenInstallRelatedProgramsDialog = [] { gHooks.push_back("related"); };
    s.helpForum = [] { gHooks.push_back("forum"); };
    s.openMakerWebPage = [](const char* page) { gHooks.push_back(std::string("maker ") + page); };
    s.newsletterPage = [] { gHooks.push_back("newsletter"); };
    s.aboutCheckForVersionUpdate = [](LWindow&) { gHooks.push_back("version"); };
    // Returns true only for 7777, so that id stops at the hook while any other id goes on.
    s.pushNotificationClientCommand = [](int id, int) {
        gHooks.push_back("push " + std::to_string(id));
        return id == 7777;
    };
}

class MainWindowCommands : public ::testing::Test {
protected:
    void SetUp() override {
        RecordServices();
        // The host set here is the one that appears in the expected addresses in the cases below.
        LMakerHosts::Set(LMakerHostRole::WebSite, "www.maker.test");
    }
    void TearDown() override { LResetMainWindowServices(); }
    TemporarySettingsHome home;
    RecordingLauncher launcher;
};

TEST_F(MainWindowCommands, EachCommandReachesItsAction) {
    struct Case {
        int id;
        std::vector<std::string> window;  // what the derived window was asked
        int cancels;
        std::vector<std::string> hooks;
        const char* page;  // the address opened, or null
    };
    // Each case gives a command id, the window log it should produce, the number of cancel asks,
    // the hooks called, and at most one address passed to the launcher.
    const Case cases[] = {
        {98, {}, 0, {"suite Audio"}, nullptr},
        {9002, {}, 0, {"related"}, nullptr},
        {9005, {}, 0, {}, "https://www.maker.test/zephon/index.html"},
        {9006, {}, 0, {}, "https://www.maker.test/zephon/support.html"},
        {9007, {}, 0, {}, "https://www.maker.test/suggestions/index.html?software=Zephon&version=7.03MAC"},
        {9008, {}, 0, {}, "https://www.maker.test/software/bug.html?software=Zephon&version=7.03MAC&appbits=64"},
        {9009, {}, 0, {"maker +index"}, nullptr},
        {9010, {}, 0, {"newsletter"}, nullptr},
        {9012, {}, 0, {}, "https://www.maker.test/software/audio.html"},
        {9014, {}, 0, {"forum"}, nullptr},
        {9016, {}, 0, {}, "https://www.maker.test/zephon/faq.html"},
        {9020, {"help"}, 0, {}, nullptr},
        {kCmdHelp, {"help"}, 0, {}, nullptr},
        {9030, {}, 0, {}, "https://www.facebook.invalid/trelmsoftware"},
        {9031, {}, 0, {}, "https://twitter.invalid/trelmsoftware"},
        {9405, {}, 0, {"version"}, nullptr},
        {kCmdQuitAfterModal, {"close"}, 0, {}, nullptr},
        {FourCharCode("hido"), {}, 0, {}, nullptr},
        // 'not!' asks CmCancel once itself and once more in CmExit.
        {kCmdCancel, {"close"}, 2, {}, nullptr},
        {kCmdQuit, {"close"}, 1, {}, nullptr},
        {kCmdPreferences, {"settings"}, 0, {}, nullptr},
        // Others go to the notification client; one it takes goes no further.
        {7777, {}, 0, {"push 7777"}, nullptr},
        {FourCharCode("bfrt"), {}, 0, {"push " + std::to_string(FourCharCode("bfrt"))}, nullptr},
    };
    for (const Case& c : cases) {
        // A fresh window for each case keeps logs and cancel counts from piling up; the hooks and
        // the launcher's uris are cleared by hand.
        TestMainWindow window;
        gHooks.clear();
        launcher.uris.clear();
        window.Command(c.id, 0);
        EXPECT_EQ(window.log, c.window) << c.id;
        EXPECT_EQ(window.cancels, c.cancels) << c.id;
        EXPECT_EQ(gHooks, c.hooks) << c.id;
        // A null page expects an empty list, so a command that opens nothing must leave the
        // launcher untouched.
        EXPECT_EQ(launcher.uris, c.page != nullptr ? std::vector<std::string>{c.page} : std::vector<std::string>{})
            << c.id;
    }
}

TEST_F(MainWindowCommands, ARefusedCancelKeepsTheProgramRunning) {
    for (int id : {kCmdCancel, kCmdQuit}) {
        TestMainWindow window;
        // With the answer refused, both commands ask once and close nothing. For kCmdCancel this
        // means the second ask, in the exit path, is never reached.
        window.cancelAnswer = false;
        window.Command(id, 0);
        EXPECT_EQ(window.cancels, 1) << id;
        EXPECT_TRUE(window.log.empty()) << id;
    }
}

TEST_F(MainWindowCommands, QuitEventAnswersCancelledWhenRefused) {
    struct Case {
        uint32_t reason;
        bool agree;
        int result;
        bool systemQuit;
    };
    // Only the four system reasons, and only when agreed, mark a system quit. Reason 0 quits
    // without the mark, and a refusal returns -128 with no mark.
    const Case cases[] = {
        {0, true, 0, false},
        {zephon::ui::kShutDown, true, 0, true},
        {zephon::ui::kReallyLogOut, true, 0, true},
        {zephon::ui::kRestart, true, 0, true},
        {zephon::ui::kQuitAll, true, 0, true},
        {zephon::ui::kShutDown, false, -128, false},
    };
    for (const Case& c : cases) {
        TestMainWindow window;
        window.cancelAnswer = c.agree;
        zephon::ui::AppleEvent quit;
        quit.eventId = zephon::ui::kQuitApplication;
        quit.quitReason = c.reason;
        EXPECT_EQ(window.EvAppleEvent(quit), c.result);
        EXPECT_EQ(window.IsSystemQuit(), c.systemQuit);
    }
}

TEST_F(MainWindowCommands, OpenDocumentsWaitUntilStartUpAndASecondListIsDropped) {
    TestMainWindow window;
    // %20 in the URI becomes a space in the loaded path. Both events return 0 even though the
    // second list is dropped.
    EXPECT_EQ(window.EvAppleEvent(mainwindow_test::OpenDocuments("file:///tmp/a%20b.wav")), 0);
    EXPECT_EQ(window.EvAppleEvent(mainwindow_test::OpenDocuments("file:///tmp/second.wav")), 0);
    EXPECT_TRUE(window.log.empty());
    EXPECT_TRUE(window.IsPendingOpenDocuments());
    // Nothing loads until this call, which loads the held list and clears the pending state.
    window.CmFileLoadAEList();
    EXPECT_EQ(window.log, std::vector<std::string>{"load /tmp/a b.wav"});
    EXPECT_FALSE(window.IsPendingOpenDocuments());
}

TEST_F(MainWindowCommands, ReceivedArgumentsAreClampedAndEnded) {
    struct Case {
        int count;
        int handed;
    };
    // The count is clamped to the range 0..128. For example, -5 gives 0, and 100000 gives 128.
    const Case cases[] = {{-5, 0}, {0, 0}, {2, 2}, {128, 128}, {100000, 128}};
    for (const Case& c : cases) {
        auto record = std::make_unique<CopyData>();
        // Filling the record with 'x' leaves no terminator anywhere. The length check below
        // therefore shows that each handed argument is cut to kCopyDataArgumentSize - 1
        // characters.
        std::memset(record.get(), 'x', sizeof(CopyData));
        record->count = c.count;
        TestMainWindow window;
        int handed = -1;
        size_t longest = 0;
        window.onArguments = [&](const char* const* arguments, int count) {
            handed = count;
            for (int i = 0; i < count; ++i) longest = std::max(longest, std::strlen(arguments[i]));
        };
        window.MainWindowReceivedArguments(*record);
        EXPECT_EQ(handed, c.handed) << c.count;
        EXPECT_LE(longest, kCopyDataArgumentSize - 1) << c.count;
    }
}

TEST_F(MainWindowCommands, SurveyArgumentsGoNoFurther) {
    static std::vector<std::string> calls;
    calls.clear();
    LMainWindowServices& s = LGetMainWindowServices();
    s.applicationLikeSurvey = [] { calls.push_back("survey"); };
    s.applicationLikeSurveyCancel = [] { calls.push_back("cancel"); };
    s.applicationLikeSurveyScheduleInternal = [](bool flag, int seconds) {
        calls.push_back("schedule " + std::to_string(flag) + " " + std::to_string(seconds));
    };
    auto record = std::make_unique<CopyData>();
    const char* argv[] = {"/opt/Zephon", "-surveysched"};
    // The const_cast only fits the array to the parameter type of CopyDataFill.
    CopyDataFill(*record, 2, const_cast<char* const*>(argv));
    TestMainWindow window;
    window.MainWindowReceivedArguments(*record);
    // The survey argument is used up by the services and never reaches the window's argument
    // handling, so the log stays empty.
    EXPECT_TRUE(window.log.empty());
    // No modal window is the main window's here: the survey waits two minutes.
    EXPECT_EQ(calls, (std::vector<std::string>{"cancel", "schedule 0 120"}));
}

TEST(MainWindowCaption, NamesTheProgramAndTheDocument) {
    struct Case {
        const char* document;
        const char* caption;
    };
    const Case cases[] = {
        {nullptr, "Zephon by Trelm Software"},
        {"", "Zephon by Trelm Software"},
        {"/home/u/Music/song.wav", "Zephon by Trelm Software - song.wav"},
        {"song.wav", "Zephon by Trelm Software - song.wav"},
    };
    // A null or empty document gives the caption with no suffix. For a path, only the last
    // component follows " - ".
    for (const Case& c : cases) EXPECT_EQ(LMainWindow::DefaultCaption(c.document), c.caption);
}

}  // namespace
