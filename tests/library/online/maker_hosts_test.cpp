/*
 * Tests the table of hosts that the online features use, indexed by role. It checks which strings
 * count as a host with an optional port, that each role defaults to a name under .invalid and can
 * be set, and that a rejected value leaves the old one in place. It also checks how a URL is built
 * for a role, and that with the defaults no online service asks the resolver for any name.
 */
#include "library/online/maker_hosts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/online/component_download.h"
#include "library/online/version_check.h"
#include "tests/library/online/online_test_support.h"
#include "tests/library/system/settings_home.h"

namespace {

using online_test::TableResolver;
using online_test::TestInterface;

// The nine roles the tests walk through; a role left out of this list is not checked.
const LMakerHostRole kRoles[] = {
    LMakerHostRole::WebSite,          LMakerHostRole::SoftwareWebSite,         LMakerHostRole::HelpHost,
    LMakerHostRole::ForumHost,        LMakerHostRole::ComponentServer,         LMakerHostRole::ComponentServerFallback,
    LMakerHostRole::VersionServer,    LMakerHostRole::CrashUploadServer,       LMakerHostRole::ReferenceDataServer,
};

// Accepted: a name or IPv4 address with an optional port from 1 to 65535. Rejected: an empty
// string, a port that is empty, zero, out of range or not numeric, a user part, a path, a space,
// line breaks, a missing name and a scheme.
TEST(MakerHosts, OnlyPlainHostsAreTaken) {
    for (const char* host : {"www.example.test", "127.0.0.1:8443", "a-b.test:1", "h:65535"}) {
        EXPECT_TRUE(LMakerHosts::IsPlainHost(host)) << host;
    }
    for (const char* host : {"", "h:", "h:0", "h:65536", "h:80x", "user@h", "h/path", "h h", "h\r\nX: 1", ":80",
                             "https://h"}) {
        EXPECT_FALSE(LMakerHosts::IsPlainHost(host)) << host;
    }
}

TEST(MakerHosts, EveryRoleDefaultsToAReservedNameAndCanBeSet) {
    // Gives Set a private settings home, so the test does not touch real settings.
    TemporarySettingsHome home;
    for (LMakerHostRole role : kRoles) {
        char host[260];
        LMakerHosts::Reset(role);
        LMakerHosts::Get(role, host);
        const size_t length = strlen(host);
        // Asserting the length first keeps host + length - 8 inside the string.
        ASSERT_GT(length, 8u);
        EXPECT_STREQ(host + length - 8, ".invalid") << LMakerHosts::GetSettingName(role);
        EXPECT_TRUE(LMakerHosts::Set(role, "127.0.0.1:4443"));
        LMakerHosts::Get(role, host);
        EXPECT_STREQ(host, "127.0.0.1:4443");
        EXPECT_FALSE(LMakerHosts::Set(role, "evil.test/x"));
        LMakerHosts::Get(role, host);
        EXPECT_STREQ(host, "127.0.0.1:4443");
    }
    char url[64];
    ASSERT_TRUE(LMakerHosts::MakeURL(url, sizeof url, LMakerHostRole::VersionServer, "/v.txt"));
    EXPECT_STREQ(url, "https://127.0.0.1:4443/v.txt");
    EXPECT_FALSE(LMakerHosts::MakeURL(url, 10, LMakerHostRole::VersionServer, "/v.txt"));
    EXPECT_TRUE(LMakerHosts::IsWebPageHost("127.0.0.1:4443"));
    EXPECT_FALSE(LMakerHosts::IsWebPageHost("127.0.0.1"));
}

// With the table as it comes, every online service fails without asking
// the resolver, so no packet leaves the machine.
TEST(MakerHosts, TheDefaultTableReachesNobody) {
    // Resets every role to its default and installs a resolver with an empty table that records
    // each name it is asked. Every call then fails, and the empty list of asked names shows that
    // no look-up was tried.
    TemporarySettingsHome home;
    for (LMakerHostRole role : kRoles) LMakerHosts::Reset(role);
    TableResolver resolver({});
    TestInterface iface;
    LProcessCheckForVersionUpdates record;
    EXPECT_EQ(Process(iface, record), 2);
    double newer = 0;
    EXPECT_EQ(LAboutAppUpdateVersionGet(newer, true), 2);
    char path[260];
    EXPECT_FALSE(LComponentGetPathDownload(iface, "7za3x64", path));
    LProcessCheckForComponentUpdate check("7za3x64");
    EXPECT_EQ(Process(iface, check), 2);
    EXPECT_TRUE(TableResolver::AskedNames().empty());
}

}  // namespace
