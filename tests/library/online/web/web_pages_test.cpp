/*
 * Checks how the maker's web addresses are built and opened: site pages, knowledge base articles,
 * the FAQ and forum, online and local help, and the newsletter page. The fixture names each host
 * role the builders read. DiagnosticsHome gives each test private settings and files, and
 * PageRecorder collects the pages opened, in order. Getters write into caller buffers, and the
 * matching open functions send the same addresses to the recorder.
 */
#include "library/online/web/web_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "library/online/maker_hosts.h"
#include "library/system/files/file.h"
#include "library/system/settings/user_settings.h"
#include "tests/library/online/diagnostics/diagnostics_test_support.h"

namespace {

using diagnostics_test::DiagnosticsHome;
using diagnostics_test::PageRecorder;

// The forum host carries a port, which the forum address keeps.
class WebPagesTest : public testing::Test {
protected:
    WebPagesTest() {
        LMakerHosts::Set(LMakerHostRole::WebSite, "www.maker.test");
        LMakerHosts::Set(LMakerHostRole::SoftwareWebSite, "software.maker.test");
        LMakerHosts::Set(LMakerHostRole::HelpHost, "help.maker.test");
        LMakerHosts::Set(LMakerHostRole::ForumHost, "forum.maker.test:8443");
    }
    DiagnosticsHome home;
    PageRecorder pages;
};

TEST_F(WebPagesTest, SitePagesAndArticles) {
    struct Case {
        const char* page;
        const char* url;
    };
    // A leading + picks the software web site and is dropped; other pages go to the main site.
    // .html is appended in each case.
    const Case cases[] = {
        {"+index", "https://software.maker.test/index.html"},
        {"index", "https://www.maker.test/index.html"},
        {"+zephon/download", "https://software.maker.test/zephon/download.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        char url[260];
        LGetTRELMWebPageURL(url, c.page);
        EXPECT_STREQ(url, c.url);
    }
    char url[260];
    LGetKBWebPageURL(url, 10259);
    EXPECT_STREQ(url, "https://www.maker.test/kb/10259.html");
    LGetHelpFaqURL(url);
    EXPECT_STREQ(url, "https://software.maker.test/zephon/faq.html");
    LGetHelpForumURL(url);
    EXPECT_STREQ(url, "https://forum.maker.test:8443/forum/309-zephon");

    // Opening sends the same addresses the getters build, in the order asked.
    OpenKBWebPage(10259);
    LOpenTRELMWebPage("+index");
    EXPECT_EQ(PageRecorder::Pages(), (std::vector<std::string>{"https://www.maker.test/kb/10259.html",
                                                                "https://software.maker.test/index.html"}));
}

TEST_F(WebPagesTest, AnAddressCutsAtItsBuffer) {
    const std::string page(300, 'p');
    char url[260];
    LGetTRELMWebPageURL(url, page.c_str());
    // The 260-byte buffer holds 259 characters and a terminator, so the 300-character page is cut
    // at that point.
    EXPECT_EQ(std::string(url), ("https://www.maker.test/" + page).substr(0, 259));
}

TEST_F(WebPagesTest, OnlineHelpCarriesTheTrackingParametersOutsideBeta) {
    // The IID setting is carried into the online help query as iid.
    LUserSettingSetString("Software", "IID", "AAECAwQFBgc");
    char url[8194];
    // Passing true builds the beta address, which has no query at all.
    LHelpGetOnlineHelpPageURL(url, "effects", true);
    EXPECT_STREQ(url, "https://help.maker.test/help/en/zephon/mac/beta/effects.html");
    LHelpGetOnlineHelpPageURL(url, "effects");
    const std::string text = url;
    EXPECT_EQ(text.rfind("https://help.maker.test/help/en/zephon/mac/effects.html?software=Zephon&", 0), 0u) << text;
    EXPECT_NE(text.find("&iid=AAECAwQFBgc"), std::string::npos);
    // A fresh settings home gives 0 days and 1 run, and refdata is absent.
    EXPECT_NE(text.find("&days=0&runs=1"), std::string::npos) << text;
    EXPECT_EQ(text.find("refdata"), std::string::npos);
}

TEST_F(WebPagesTest, ALocalHelpPageOpensAsAFileAndEveryOpeningCounts) {
    char local[260];
    LHelpGetLocalHelpPageFilePath(local, "zz-test-page");
    char folder[260];
    LFile::GetHelpFolder(folder);
    EXPECT_EQ(std::string(local), std::string(folder) + "/zz-test-page.html");

    // With no local file the online page opens, marked with help=1, and the open adds one to
    // HelpOpens.
    LOpenHelpPage(nullptr, "zz-test-page");
    ASSERT_EQ(PageRecorder::Pages().size(), 1u);
    EXPECT_EQ(PageRecorder::Pages()[0].rfind("https://help.maker.test/help/en/zephon/mac/zz-test-page.html?", 0), 0u);
    EXPECT_NE(PageRecorder::Pages()[0].find("&help=1"), std::string::npos);
    EXPECT_EQ(LUserSettingGetInt("Software", "HelpOpens", 0), 1);

    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Skipped rather than failed where the help folder cannot be created.
    if (error) GTEST_SKIP() << "no writable help folder: " << folder;
    std::ofstream(local) << "<html></html>";
    LOpenHelpPage(nullptr, "zz-test-page");
    std::filesystem::remove(local);
    ASSERT_EQ(PageRecorder::Pages().size(), 2u);
    EXPECT_EQ(PageRecorder::Pages()[1], std::string("file://") + local);
    EXPECT_EQ(LUserSettingGetInt("Software", "HelpOpens", 0), 2);
}

TEST_F(WebPagesTest, TheNewsletterPageHasNoAddressWithoutOne) {
    char server[260] = "x";
    char email[260] = "y";
    // With no default email settings, both buffers are emptied and false is returned. The
    // newsletter address then carries only the software, app name and version.
    EXPECT_FALSE(LEmailGetDefaultSettings(server, email));
    EXPECT_STREQ(server, "");
    EXPECT_STREQ(email, "");
    LTRELMOpenNewsletterPage();
    ASSERT_EQ(PageRecorder::Pages().size(), 1u);
    EXPECT_EQ(PageRecorder::Pages()[0],
              "https://software.maker.test/software/newsletter.html?software=Zephon&appname=Zephon&version=7.03MAC");
}

}  // namespace
