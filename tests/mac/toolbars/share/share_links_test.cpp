/*
 * Tests how the share commands build and open web addresses. Each share command turns the window's
 * home page into a link for its service. Hosts and the app id come from user settings, and values
 * that fail their check are replaced by the defaults. Only secure web addresses reach the desktop
 * launcher, and the show and hide commands switch the bar. RecordingLauncher installs itself as
 * the desktop launcher for as long as it lives, so every address a test opens is recorded in
 * opened and no browser is started. ShareWindow supplies a home page with a space and slashes so
 * that each link's encoding can be checked.
 */
#include "mac/toolbars/share/share_links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/online/maker_hosts.h"
#include "library/system/settings/user_settings.h"
#include "mac/toolbars/share/share_command_window.h"
#include "mac/toolbars/tabbed/tabbed_tool_bar.h"
#include "mac/toolbars/tabbed/tabbed_tool_bar_private.h"
#include "platform/shell/desktop.h"
#include "tests/library/system/settings_home.h"

namespace {

// Sees what would have been opened, without a desktop.
class RecordingLauncher : public platform::shell::DesktopLauncher {
public:
    // The launcher found on entry is kept and put back by the destructor, so recording launchers
    // nest in the order they are built.
    RecordingLauncher() { previous = platform::shell::SetDesktopLauncher(this); }
    ~RecordingLauncher() override { platform::shell::SetDesktopLauncher(previous); }
    bool LaunchDefaultForUri(const std::string& uri) override {
        opened.push_back(uri);
        return true;
    }
    // Showing items reports failure at once through the callback, since no desktop takes part.
    void ShowItems(const std::vector<std::string>&, std::function<void(bool)> done) override { done(false); }
    std::vector<std::string> opened;
    platform::shell::DesktopLauncher* previous = nullptr;
};

class ShareWindow : public LShareCommandWindow {
public:
    LTabbedToolBar& GetTabbedToolBar() override { return toolbar; }
    const char* GetHomePage() const override { return home.c_str(); }
    LTabbedToolBar toolbar;
    // The space and the slashes make every link percent-encode the home page: the space becomes
    // %20 and each slash %2F.
    std::string home = "www.zephon.invalid/audio enhancer/";
};

// The encoded status text the Twitter link must carry before the encoded home page.
constexpr const char* kEncodedText =
    "I%20just%20downloaded%20Zephon%2C%20the%20desktop%20audio%20enhancer%20that%20makes%20every%20sound%20on%20the%20"
    "computer%20clearer%20and%20fuller.%20Try%20it%20yourself%3A%20";

TEST(ShareLinksTest, TheShareCommandsOpenTheirPagesOverHttps) {
    TemporarySettingsHome home;
    RecordingLauncher launcher;
    ShareWindow window;
    // Each row pairs a command with the exact address it must open. 9320 opens a fixed page with
    // no home page in it.
    const struct {
        int command;
        std::string url;
    } table[] = {
        {9310,
         "https://www.facebook.invalid/v4.0/dialog/share?app_id=000000000000000&display=page&href=https%3A%2F%2F"
         "www.zephon.invalid%2Faudio%20enhancer%2F&redirect_uri=https%3A%2F%2Fwww.facebook.invalid%2F"},
        {9311, std::string("https://twitter.invalid/home?status=") + kEncodedText +
                   "www.zephon.invalid%2Faudio%20enhancer%2F"},
        {9316,
         "https://www.linkedin.invalid/shareArticle?url=www.zephon.invalid%2Faudio%20enhancer%2F&title=Trelm+Software"
         "&mini=true"},
        {9320, "https://www.facebook.invalid/trelmsoftware"},
    };
    for (const auto& row : table) {
        // Clearing before each command makes the size check prove that the command opened exactly
        // one address.
        launcher.opened.clear();
        EXPECT_TRUE(LToolBarShareLinkBarOrButton::HandleCommand(window, row.command)) << row.command;
        ASSERT_EQ(launcher.opened.size(), 1u) << row.command;
        EXPECT_EQ(launcher.opened[0], row.url) << row.command;
        // rfind from position 0 matches only at the start, so this checks that the address begins
        // with the secure scheme.
        EXPECT_EQ(launcher.opened[0].rfind("https://", 0), 0u);
    }
}

TEST(ShareLinksTest, HostsAndTheMakersIdComeFromTheSettings) {
    TemporarySettingsHome home;
    LUserSettingSetString(kLMakerHostsSection, "TwitterHost", "127.0.0.1:8443");
    LUserSettingSetString(kLMakerHostsSection, "FacebookAppId", "123456789012345");
    // LinkedInHost is rejected because of its slash, and the next check shows it falls back to the
    // default host, not to an empty one.
    LUserSettingSetString(kLMakerHostsSection, "LinkedInHost", "evil.test/path");  // no plain host: ignored
    const LShareHosts hosts = LShareHosts::FromSettings();
    EXPECT_EQ(hosts.twitter, "127.0.0.1:8443");
    EXPECT_EQ(hosts.facebookAppId, "123456789012345");
    EXPECT_EQ(hosts.linkedIn, LShareHosts::Defaults().linkedIn);
    // An app id containing an ampersand is rejected too, so it cannot add a parameter to the share
    // link, and the default id is used in its place.
    LUserSettingSetString(kLMakerHostsSection, "FacebookAppId", "12&x=1");
    EXPECT_EQ(LShareHosts::FromSettings().facebookAppId, LShareHosts::Defaults().facebookAppId);
}

TEST(ShareLinksTest, ALongHomeAddressIsNeverCut) {
    // A home address of over 3000 characters checks that no share link cuts it: each link must
    // hold the whole run of letters followed by the encoded /end.
    const std::string longHome = "www.zephon.invalid/" + std::string(3000, 'a') + "/end";
    const LShareHosts hosts = LShareHosts::Defaults();
    for (const std::string& url : {LShareLinks::FacebookShareUrl(hosts, longHome.c_str()),
                                   LShareLinks::TwitterShareUrl(hosts, longHome.c_str()),
                                   LShareLinks::LinkedInShareUrl(hosts, longHome.c_str())}) {
        EXPECT_GT(url.size(), 3000u);
        EXPECT_NE(url.find(std::string(3000, 'a') + "%2Fend"), std::string::npos) << url.substr(0, 60);
        EXPECT_TRUE(LShareLinks::IsSecureWebAddress(url));
    }
    // The redirect key comes after the home page in the Facebook link, so finding it shows that
    // nothing past the home page was dropped either.
    EXPECT_NE(LShareLinks::FacebookShareUrl(hosts, longHome.c_str()).find("&redirect_uri="), std::string::npos)
        << "the last query key stays";
}

TEST(ShareLinksTest, OnlySecureWebAddressesAreOpened) {
    RecordingLauncher launcher;
    // Each refused entry breaks a different rule: a plain or foreign scheme, no host, an empty or
    // spaced host, a line break, or no scheme at all.
    for (const char* refused : {"http://www.example.test/", "file:///etc/passwd", "javascript:alert(1)",
                                "https://", "https:///path", "https://a b.test/", "https://a.test/\nx",
                                "ftp://a.test/", "www.example.test", ""}) {
        EXPECT_FALSE(LShareLinks::OpenSecure(refused)) << refused;
    }
    // None of the refused addresses may reach the launcher.
    EXPECT_TRUE(launcher.opened.empty());
    // The scheme is matched without regard to case, and a query with percent escapes is accepted.
    EXPECT_TRUE(LShareLinks::OpenSecure("HTTPS://www.example.test/a?b=c%20d"));
    EXPECT_EQ(launcher.opened.size(), 1u);
}

TEST(ShareLinksTest, FormEncodingUsesPlusForSpaces) {
    // Form encoding writes a space as + and & as %26. Plain Encode writes a space as %20, encodes
    // the slash and leaves ~ as it is.
    EXPECT_EQ(LShareLinks::EncodeForm("Trelm Software & Co"), "Trelm+Software+%26+Co");
    EXPECT_EQ(LShareLinks::Encode("a b/c~d"), "a%20b%2Fc~d");
}

TEST(ShareLinksTest, TheBarCommandsHideAndShowTheBarAndOthersAreLeftAlone) {
    RecordingLauncher launcher;
    ShareWindow window;
    // The bar lives in the toolbar's private part, and the test reads it there to see what the
    // commands changed.
    LToolBarShareLinkBar& bar = window.toolbar.GetPrivate()->bar;
    // 9301 hides the bar and records that it is not wanted, and 9302 shows it again.
    EXPECT_TRUE(LToolBarShareLinkBarOrButton::HandleCommand(window, 9301));
    EXPECT_FALSE(bar.IsBarActive());
    EXPECT_FALSE(window.toolbar.GetPrivate()->bShareBarWanted);
    EXPECT_TRUE(LToolBarShareLinkBarOrButton::HandleCommand(window, 9302));
    EXPECT_TRUE(bar.IsBarActive());
    // Neighbouring, zero and negative numbers are not handled and return false, and none of them
    // opens anything.
    for (int other : {9300, 9312, 0, -1, 9317}) {
        EXPECT_FALSE(LToolBarShareLinkBarOrButton::HandleCommand(window, other)) << other;
    }
    EXPECT_TRUE(launcher.opened.empty());
}

}  // namespace
