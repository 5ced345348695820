// The main window's pages, run counters and close-program work, without a
// display: settings in a temporary home, pages caught by a recording
// launcher, the services' hooks recording what they were asked.
#include "mac/mainwindow/main_window_util_base.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "library/online/maker_hosts.h"
#include "library/system/settings/shared_settings.h"
#include "library/system/settings/user_settings.h"
#include "mac/mainwindow/main_window_services.h"
#include "mac/toolbars/tabbed/tabbed_tool_bar.h"
#include "test_main_window.h"
#include "tests/library/system/settings_home.h"

namespace {

using mainwindow_test::RecordingLauncher;

// Answers the rating dialog without one and counts how often it was asked.
class UtilBase : public LMainWindowUtilBase {
public:
    // The toolbar is owned by this object and returned by reference, so the base always reaches
    // the same toolbar for the life of the object.
    LTabbedToolBar& GetTabbedToolBar() override { return toolBar; }
    // No dialog is shown: each call adds one to ratingDialogs and returns ratingAnswer, so a test
    // chooses the answer that RateItDialogOpen acts on.
    int RunRateItDialog(LNativeView*) override {
        ++ratingDialogs;
        return ratingAnswer;
    }
    LTabbedToolBar toolBar;
    int ratingDialogs = 0;
    // The default of -1 is one of the answers the rating test expects to open no page.
    int ratingAnswer = -1;
};

class MainWindowUtilBase : public ::testing::Test {
protected:
    // Hooks installed by one test (related counts, the variant switch, days since install) are
    // cleared before and after it, so none of them reach the next test.
    void SetUp() override { LResetMainWindowServices(); }
    void TearDown() override { LResetMainWindowServices(); }
    // Declared before the launcher, so the temporary settings home is built first and destroyed
    // last.
    TemporarySettingsHome home;
    // For the fixture's lifetime, every page the code under test opens is appended to
    // launcher.uris instead of reaching a browser.
    RecordingLauncher launcher;
};

TEST_F(MainWindowUtilBase, ThanksPageHostFollowsTheReferralData) {
    LMakerHosts::Set(LMakerHostRole::WebSite, "www.maker.test");
    LMakerHosts::Set(LMakerHostRole::SoftwareWebSite, "secure.maker.test");
    struct Case {
        const char* refData;
        const char* host;
    };
    // The secure host is chosen only when RefData holds a non-empty ref together with a refdate,
    // in either order and among other pairs; ref alone, refdate alone, an empty ref, and keys that
    // merely end in ref (xref) all keep the plain web-site host.
    const Case cases[] = {
        {"", "www.maker.test"},
        {"ref=abc&refdate=20240101", "secure.maker.test"},
        {"x=1&ref=abc&refdate=20240101&y=2", "secure.maker.test"},
        {"refdate=20240101&ref=abc", "secure.maker.test"},
        {"ref=abc", "www.maker.test"},
        {"refdate=20240101", "www.maker.test"},
        {"ref=&refdate=20240101", "www.maker.test"},
        {"xref=abc&xrefdate=1", "www.maker.test"},
    };
    for (const Case& c : cases) {
        LUserSettingSetString("Software", "RefData", c.refData);
        char host[260];
        LMainWindowUtilBase::TrackingDomainThanksPageGet(host);
        // The refData is streamed after the check, so a failing case names its input.
        EXPECT_STREQ(host, c.host) << c.refData;
    }
}

TEST_F(MainWindowUtilBase, RatingDialogOpensOnlyWhenRunsGoesFromEightToNine) {
    UtilBase base;
    // Each CheckRateIt counts one run, and the dialog is asked only on the call that takes the
    // count from eight to nine; closes 10 to 12 ask nothing.
    for (int close = 1; close <= 12; ++close) {
        const int before = base.ratingDialogs;
        base.CheckRateIt(nullptr);
        EXPECT_EQ(base.ratingDialogs - before, close == 9 ? 1 : 0) << "close " << close;
    }
    // Both counters reach 12 after twelve calls, so each call moves each of them by one in this
    // home.
    EXPECT_EQ(LMainWindowUtilBase::GetRunCountSinceFreshInstall(), 12);
    EXPECT_EQ(LMainWindowUtilBase::GetRunCountSinceLastInstall(), 12);
}

TEST_F(MainWindowUtilBase, RatingOpensThePageOfTheChoiceOnly) {
    LMakerHosts::Set(LMakerHostRole::WebSite, "www.maker.test");
    LUserSettingSetString("Software", "Ref", "partner");
    struct Case {
        int answer;
        const char* rating;  // null: no page
    };
    // Only answers 5000 to 5003 open a page, and the rating is the answer minus 4999 (5003 gives
    // rating=4); 4999 and 5004 open nothing, just like -1.
    const Case cases[] = {{-1, nullptr}, {4999, nullptr}, {5000, "rating=1"}, {5003, "rating=4"}, {5004, nullptr}};
    for (const Case& c : cases) {
        // A new base per case keeps the counters from carrying over, and clearing the uris lets
        // each case count only its own pages.
        UtilBase base;
        base.ratingAnswer = c.answer;
        launcher.uris.clear();
        base.RateItDialogOpen(nullptr);
        if (c.rating == nullptr) {
            EXPECT_TRUE(launcher.uris.empty()) << c.answer;
            continue;
        }
        ASSERT_EQ(launcher.uris.size(), 1u) << c.answer;
        const std::string& url = launcher.uris[0];
        // An rfind at position 0 works as a starts-with test: the page must begin with the https
        // address of the web-site host and carry the software name.
        EXPECT_EQ(url.rfind("https://www.maker.test/software/rateit.html?software=Zephon", 0), 0u) << url;
        EXPECT_NE(url.find(c.rating), std::string::npos) << url;
        // The Ref setting set above must appear as ref=partner, and instby=dl must be present in
        // every case that opens a page.
        EXPECT_NE(url.find("&ref=partner"), std::string::npos) << url;
        EXPECT_NE(url.find("&instby=dl"), std::string::npos) << url;
    }
}

TEST_F(MainWindowUtilBase, RelatedOfferComesAtTheFourthCloseAndNeverWithANegativeCount) {
    // Static so that the capture-less hook lambda can reach it; it is reset by hand because a
    // static keeps its value between runs of the test.
    static int offers = 0;
    offers = 0;
    LMainWindowServices& services = LGetMainWindowServices();
    services.relatedCount = [] { return 2; };
    services.relatedNotInstalledCount = [] { return 2; };
    // Only the variant named CFRc reports as on; every other name gets false.
    services.variantOn = [](const char* name) { return std::string(name) == "CFRc"; };
    services.relatedProgramsRetry = [] { ++offers; };
    UtilBase base;
    // RelatedRuns grows by one per close up to 4 and then stays at 4; the offer comes once, on the
    // fourth close, and never again on later closes.
    const int expectedRuns[] = {1, 2, 3, 4, 4, 4};
    for (int close = 0; close < 6; ++close) {
        base.CheckRelatedPrograms();
        EXPECT_EQ(LSharedSettingGetInt("Settings", "RelatedRuns", 0), expectedRuns[close]) << "close " << close;
        EXPECT_EQ(offers, close >= 3 ? 1 : 0) << "close " << close;
    }
    // A negative count is left as it is: five more closes neither change -1 nor make another
    // offer.
    LSharedSettingSetInt("Settings", "RelatedRuns", -1);
    for (int close = 0; close < 5; ++close) base.CheckRelatedPrograms();
    EXPECT_EQ(LSharedSettingGetInt("Settings", "RelatedRuns", 0), -1);
    EXPECT_EQ(offers, 1);
}

TEST_F(MainWindowUtilBase, RunTimeRoundsToTheNearestMinute) {
    struct Case {
        int seconds;
        int minutesAdded;
    };
    // Rounds half up to whole minutes: 29 s adds 0, 30 s adds 1, 89 s adds 1 and 90 s adds 2.
    const Case cases[] = {{29, 0}, {30, 1}, {89, 1}, {90, 2}};
    for (const Case& c : cases) {
        // Reset to 10 in every case, so the check measures only this case's added minutes.
        LUserSettingSetInt("Settings", "MinutesRunSinceLastInstall", 10);
        UtilBase base;
        // An ending session skips the close-program sequence, yet the minutes are still added on
        // destroy.
        base.EvMainWindowUtilBaseSessionEnding();
        // Backdates the start, so destroy measures exactly c.seconds without the test having to
        // wait.
        base.SetStartTime(LMainWindowUtilBase::Clock::now() - std::chrono::seconds(c.seconds));
        base.EvMainWindowUtilBaseDestroy(nullptr);
        EXPECT_EQ(LUserSettingGetInt("Settings", "MinutesRunSinceLastInstall", 0), 10 + c.minutesAdded)
            << c.seconds << " s";
    }
    // The first run's length is kept once.
    EXPECT_EQ(LMainWindowUtilBase::GetFirstRunDurationSeconds(), 29);
}

TEST_F(MainWindowUtilBase, AnEndingLoginSkipsTheCloseProgramSequence) {
    struct Case {
        bool sessionEnding;
        int runs;
        bool thanks;
    };
    // A normal close counts one run and sets Thanks; when the login is ending, neither the run nor
    // the flag is written.
    const Case cases[] = {{false, 1, true}, {true, 0, false}};
    for (const Case& c : cases) {
        // A new home per case shadows the fixture's home, so the second case cannot see the run
        // count or the Thanks flag left by the first.
        TemporarySettingsHome fresh;
        UtilBase base;
        if (c.sessionEnding) base.EvMainWindowUtilBaseSessionEnding();
        base.EvMainWindowUtilBaseDestroy(nullptr);
        EXPECT_EQ(LMainWindowUtilBase::GetRunCountSinceFreshInstall(), c.runs);
        EXPECT_EQ(LUserSettingGetBool("Settings", "Thanks", false), c.thanks);
    }
}

TEST_F(MainWindowUtilBase, FirstRunThanksPageOpensOncePerInstallation) {
    LMakerHosts::Set(LMakerHostRole::WebSite, "www.maker.test");
    // The stored seconds appear as secsfr in the page address.
    LUserSettingSetInt("Settings", "FirstRunDurationSeconds", 42);
    UtilBase base;
    base.FirstExitAfterInstallCheck();
    base.FirstExitAfterInstallCheck();
    // The second check in the same installation opens nothing, so exactly one page is recorded.
    ASSERT_EQ(launcher.uris.size(), 1u);
    EXPECT_EQ(launcher.uris[0], "https://www.maker.test/software/thanks.html?secsfr=42&active10s=0");
}

TEST_F(MainWindowUtilBase, LongTermPageComesAfterHalfAYearAndAfterAYear) {
    // Static so the capture-less hook can read it; each step sets it before checking.
    static int days = 0;
    LGetMainWindowServices().daysSinceFirstInstalled = [] { return days; };
    UtilBase base;
    struct Step {
        int days;
        bool opens;
    };
    // Only the checks at 180 and at 365 days open a page; -1, the days in between, and later
    // checks up to 800 open none, which makes two pages in all.
    const Step steps[] = {{-1, false}, {100, false}, {180, true}, {200, false}, {364, false},
                          {365, true}, {400, false}, {800, false}};
    for (const Step& s : steps) {
        days = s.days;
        EXPECT_EQ(base.TrackingCheckLongTerm(), s.opens) << s.days << " days";
    }
    EXPECT_EQ(launcher.uris.size(), 2u);
}

TEST_F(MainWindowUtilBase, PagesAreHttpsWithoutIdentifiers) {
    LMakerHosts::Set(LMakerHostRole::WebSite, "www.maker.test");
    LUserSettingSetString("Software", "RefData", "ref=abc&refdate=1");
    LUserSettingSetString("Settings", "EmailAddress", "user@example.org");
    UtilBase base;
    // This answer makes RateItDialogOpen open a page as well, so the ten calls below give ten
    // pages.
    base.ratingAnswer = 5001;
    base.CmHelpHomePage();
    base.CmHelpOnlineSupport();
    base.CmHelpSendFeedback("more bass, please");
    base.CmHelpSendBugReport();
    base.CmSoftwareCatalog();
    base.CmHelpFaq();
    base.CmLikeFacebook();
    base.CmFollowTwitter();
    base.FirstExitAfterInstallCheck();
    base.RateItDialogOpen(nullptr);
    // The exact checks on entries 2 and 3 rely on the pages being recorded in the order the
    // commands were called.
    ASSERT_EQ(launcher.uris.size(), 10u);
    for (const std::string& url : launcher.uris) {
        EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
        // None of the referral data or the e-mail address stored above may appear in any page
        // address.
        for (const char* identifier : {"iid=", "email", "data=", "rdf=", "@"})
            EXPECT_EQ(url.find(identifier), std::string::npos) << identifier << " in " << url;
    }
    // The suggestion text is percent-encoded, with a space as %20 and a comma as %2C.
    EXPECT_EQ(launcher.uris[2],
              "https://www.maker.test/suggestions/index.html?software=Zephon&version=7.03MAC&suggestion=more%20bass%2C%"
              "20please");
    EXPECT_EQ(launcher.uris[3], "https://www.maker.test/software/bug.html?software=Zephon&version=7.03MAC&appbits=64");
}

}  // namespace
