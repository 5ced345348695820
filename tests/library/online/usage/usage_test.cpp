/*
 * Tests the usage-tracking pieces: split-test variants kept as a string of tokens in the "SVar"
 * setting, the installation id, the parameters added to tracking URLs, usage counts, the days
 * since the first install, and reference data fetched from a loopback TLS server. Tests on the
 * UsageTest fixture, or fixtures derived from it, hold a TemporarySettingsHome for as long as they
 * run, so the settings they write do not reach other tests. Store and Setting read the results
 * back from the settings. ReferenceDataTest points the reference-data host role at a loopback
 * server, and its destructor resets that role afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "library/online/maker_hosts.h"
#include "library/online/usage/installation_id.h"
#include "library/online/usage/days_used_program.h"
#include "library/online/usage/reference_data.h"
#include "library/online/usage/split_test_variants.h"
#include "library/online/usage/tracking_parameters.h"
#include "library/online/usage/usage_stats.h"
#include "library/system/settings/user_settings.h"
#include "library/system/settings/variant_app_hook.h"
#include "tests/library/online/loopback_server.h"
#include "tests/library/online/online_test_support.h"
#include "tests/library/system/settings_home.h"

namespace {

using loopback::Exchange;
using loopback::LoopbackServer;
using loopback::ServerOptions;
using online_test::TestInterface;
using online_test::TrustTestAuthority;

std::string Store() {
    LStringLongTemplate<char> store;
    // As the hook test shows, the report equals the contents of the SVar setting.
    LSVariantGetReport(store);
    return store.c_str();
}

std::string Setting(const char* section, const char* name) {
    char value[260];
    // A default of "<absent>" tells a missing setting apart from an empty one.
    LUserSettingGetString(section, name, "<absent>", value);
    return value;
}

class UsageTest : public testing::Test {
protected:
    // Every TEST_F gets its own settings home, which lasts as long as the test.
    TemporarySettingsHome home;
};

TEST(SplitTestVariantTest, TokensAnswerForTheirTests) {
    struct Case {
        const char* store;
        const char* name;
        bool found;
        bool on;
    };
    // A four-letter token equal to the name reads as on, and one whose last letter is the name's
    // plus 12 reads as off: for FG5h, 'h' gives on and 't' gives off, so 'x' is not found. Longer
    // names are followed by "on" or "off", and tokens are matched at any place in the store.
    const Case cases[] = {
        {"", "FG5h", false, false},
        {"FG5h", "FG5h", true, true},
        {"FG5t", "FG5h", true, false},  // 'h' + 12
        {"FG5x", "FG5h", false, false},
        {"DEQeFG5tRztb", "FG5h", true, false},
        {"DEQeFG5tRztb", "Rztb", true, true},
        {"Longteston", "Longtest", true, true},
        {"Longtestoff", "Longtest", true, false},
        {"DEQqLongtestoffUyza", "Uyza", true, true},
        {"DEQqLongtestoffUyza", "DEQe", true, false},
        {"Longteston", "Longother", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.store) + " " + c.name);
        LStringLongTemplate<char> store(c.store);
        // Starts from the opposite of the expected answer, so a match proves that the call wrote
        // it.
        bool on = !c.on;
        EXPECT_EQ(LSVariantTestExists(c.name, store, on), c.found);
        if (c.found) {
            EXPECT_EQ(on, c.on);
        }
    }
}

TEST_F(UsageTest, ADrawnVariantIsStoredAndKept) {
    // The first ask draws an answer and appends its token; later asks return the stored answer and
    // leave the store as it is.
    const bool fourLetters = LSVariant("FG5h");
    EXPECT_EQ(Store(), fourLetters ? "FG5h" : "FG5t");
    const bool longer = LSVariant("Longtest");
    EXPECT_EQ(Store(), std::string(fourLetters ? "FG5h" : "FG5t") + (longer ? "Longteston" : "Longtestoff"));
    const std::string stored = Store();
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(LSVariant("FG5h"), fourLetters);
        EXPECT_EQ(LSVariant("Longtest"), longer);
    }
    EXPECT_EQ(Store(), stored);
    LSVariantClear();
    EXPECT_EQ(Store(), "");
}

// A store holding only the off name gives false, and one holding both names gives true. After a
// clear, the drawn answer stores just one of the two.
TEST_F(UsageTest, TheTwoNameFormFindsEitherName) {
    LUserSettingSetString("Software", "SVar", "XoffName");
    EXPECT_FALSE(LSVariant("XonName", "XoffName"));
    LUserSettingSetString("Software", "SVar", "XonNameXoffName");
    EXPECT_TRUE(LSVariant("XonName", "XoffName"));
    LSVariantClear();
    const bool on = LSVariant("XonName", "XoffName");
    EXPECT_EQ(Store(), on ? "XonName" : "XoffName");
}

TEST_F(UsageTest, TheSettingsVariantAnswersComeFromTheStore) {
    // The hooks make the app's and the library's variant questions read the store; asking does not
    // change it. "UFFp" is the off form of "UFFd", since 'd' + 12 = 'p'.
    LSVariantInstallHooks();
    LUserSettingSetString("Software", "SVar", "DEQqRztbUFFpUyza");
    EXPECT_FALSE(LSVariantAppAsk("DEQe"));
    EXPECT_TRUE(LSVariantAppAsk("Rztb"));
    EXPECT_FALSE(LSVariantAppAsk("UFFd"));
    EXPECT_TRUE(LSVariantLLibAsk("Uyza"));
    EXPECT_EQ(Store(), "DEQqRztbUFFpUyza");
    // The hooks are removed so that later tests do not see them.
    LSVariantAppInstall(nullptr);
    LSVariantLLibInstall(nullptr);
}

// The character at index i is XORed in after a left shift of 6*i modulo 25 bits, so the sixth
// character (i = 5) is shifted by 30 mod 25 = 5.
TEST(SplitTestVariantTest, TheComputerNameHashShiftsBySixModulo25) {
    EXPECT_EQ(LSVariantComputerNameHash(""), 0u);
    EXPECT_EQ(LSVariantComputerNameHash("ab"), 97u ^ (98u << 6));
    // Characters are signed bytes.
    EXPECT_EQ(LSVariantComputerNameHash("\xff"), 0xffffffffu);
    EXPECT_EQ(LSVariantComputerNameHash("abcde"), 97u ^ (98u << 6) ^ (99u << 12) ^ (100u << 18) ^ (101u << 24));
    EXPECT_EQ(LSVariantComputerNameHash("abcdef"),
              97u ^ (98u << 6) ^ (99u << 12) ^ (100u << 18) ^ (101u << 24) ^ (102u << 5));
}

TEST(SplitTestVariantTest, RandomBitsAreThirtyOneBitsWide) {
    for (int i = 0; i < 100; ++i) EXPECT_GE(LSVariantRandomBitsGenerate(), 0);
    for (int i = 0; i < 100; ++i) {
        const int bit = LSVariantRandomBitsDraw();
        EXPECT_TRUE(bit == 0 || bit == 1);
    }
}

// Eight bytes format to an 11-character id containing none of '+', '/' or '='. The stored id stays
// the same across reads until Set makes a new one.
TEST_F(UsageTest, TheInstallationIdIsElevenCharactersOfRandomBits) {
    const unsigned char ones[8] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    char id[260];
    LInstallIIDFormat(ones, id);
    EXPECT_STREQ(id, "00000000008");
    const unsigned char counting[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    LInstallIIDFormat(counting, id);
    EXPECT_STREQ(id, "AAECAwQFBgc");
    LInstallIIDGet(id);
    EXPECT_EQ(std::string(id).size(), 11u);
    EXPECT_EQ(std::string(id).find_first_of("+/="), std::string::npos);
    char again[260];
    LInstallIIDGet(again);
    EXPECT_STREQ(again, id);
    LInstallIIDSet();
    LInstallIIDGet(again);
    EXPECT_STRNE(again, id);
}

std::string Common() {
    char url[8194];
    {
        LFixedLengthStringWriterTemplate<char> writer(url, sizeof url);
        LTrackingParametersAppendCommon(writer);
    }
    return url;
}

TEST_F(UsageTest, CommonParametersEncodeEveryStoredValue) {
    LUserSettingSetString("Software", "IID", "AAECAwQFBgc");
    std::string url = Common();
    EXPECT_EQ(url.rfind("?software=Zephon&appname=Zephon&version=7.03MAC&appbits=64&base=zephon&domain=trelmsoftware"
                        "&instby=dl&iid=AAECAwQFBgc&help=0&osver=",
                        0),
              0u);
    // Ref and SVar are unset here, so their parameters are left out.
    EXPECT_EQ(url.find("&ref="), std::string::npos);
    EXPECT_EQ(url.find("&svar="), std::string::npos);
    LUserSettingSetString("Software", "Ref", "a&x=1 b");
    LUserSettingSetString("Software", "InstalledBy", "rp");
    LUserSettingSetInt("Software", "HelpOpens", 4);
    LUserSettingSetString("Software", "SVar", "FG5h");
    url = Common();
    // The stored reference is percent-encoded: "a&x=1 b" becomes "a%26x%3D1%20b". The svar
    // parameter comes last.
    EXPECT_NE(url.find("&ref=a%26x%3D1%20b&instby=rp&iid=AAECAwQFBgc&help=4&osver="), std::string::npos);
    EXPECT_EQ(url.substr(url.size() - 10), "&svar=FG5h");
}

TEST_F(UsageTest, AShortBufferCutsTheParameters) {
    char url[20];
    {
        LFixedLengthStringWriterTemplate<char> writer(url, sizeof url);
        LTrackingParametersAppendCommon(writer);
    }
    // The 20-byte buffer keeps 19 characters and leaves room for the terminator.
    EXPECT_STREQ(url, "?software=Zephon&ap");
}

TEST(TrackingParametersTest, CommandUsageNamesOneUsedRecord) {
    char out[260];
    struct Case {
        std::vector<LCommandUsageRecord> records;
        const char* expected;
    };
    // The record {0x1A2B3, 300} shows the id as its low four hex digits, A2B3, and the count
    // capped at FF; the record {0x10, 2} gives 0010 followed by 02.
    const Case cases[] = {
        {{}, ""},
        {{{0, 5}, {7, 1}}, ""},
        {{{0x1A2B3, 300}}, "&usage=A2B3FF"},
        {{{0x10, 2}, {0, 0}}, "&usage=001002"},
    };
    for (const Case& c : cases) {
        LOptionsCountBuildString(out, c.records);
        EXPECT_STREQ(out, c.expected);
    }
    // With no source set, building from the source gives an empty string.
    LOptionsCountSetSource(nullptr);
    LOptionsCountBuildString(out);
    EXPECT_STREQ(out, "");
}

TEST_F(UsageTest, UsageParametersNameAFeatureAndItsCount) {
    char out[260];
    // A failure saves its reason in the settings but adds nothing to the success parameters.
    LAppUsageStatsFailed("Export", "disk full");
    LAppUsageStatsGetTrackingParamsSuccess(out);
    EXPECT_STREQ(out, "");
    LAppUsageStatsSuccess("Normalize");
    LAppUsageStatsSuccess("Normalize");
    LAppUsageStatsSuccess("Normalize");
    LAppUsageStatsGetTrackingParamsSuccess(out);
    // Three successes give "Normalize(3)", with the parentheses encoded as %28 and %29.
    EXPECT_STREQ(out, "&usagestats=Normalize%283%29");
    LAppUsageStatsGetTrackingParamsChoice(out);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(Setting("UsageStats", "LastFailedReason"), "disk full");

    char url[8194];
    {
        LFixedLengthStringWriterTemplate<char> writer(url, sizeof url);
        LTrackingParametersAppendUsage(writer);
        LTrackingParametersAppendLongTerm(writer, 12);
    }
    // The long-term parameters add the given day count (12) and a run count of 1.
    EXPECT_STREQ(url, "&usagestats=Normalize%283%29&days=12&runs=1");
    // Two tracks in the same run count as one day used.
    LDaysUsedProgramTrack();
    LDaysUsedProgramTrack();
    LUserSettingSetString("Settings", "UsedKeys", "k&1");
    {
        LFixedLengthStringWriterTemplate<char> writer(url, sizeof url);
        LTrackingParametersAppendUsage(writer);
    }
    EXPECT_STREQ(url, "&usagestats=Normalize%283%29&daysusedprogram=1&usedkeys=k%261");
}

TEST_F(UsageTest, DaysSinceTheFirstInstallAreRounded) {
    int days = -1;
    EXPECT_FALSE(LAppGetDaysSinceFirstInstalled(days));
    EXPECT_EQ(days, 0);
    // 3 days plus 50000 s ago is 309,200 s, which is about 3.58 days, so the result rounds to 4.
    LUserSettingSetInt("Settings", "InstallDateFirst", int(time(nullptr) - 86400 * 3 - 50000));
    EXPECT_TRUE(LAppGetDaysSinceFirstInstalled(days));
    EXPECT_EQ(days, 4);
}

// Declared before server, trust is built before the server and outlives it.
class ReferenceDataTest : public UsageTest {
protected:
    // Starts a TLS loopback server with one scripted answer and points the reference-data host
    // role at it.
    void Serve(const std::string& response) {
        ServerOptions options;
        options.tls = true;
        server = std::make_unique<LoopbackServer>(std::vector<Exchange>{Exchange::Answer(response)}, options);
        LMakerHosts::Set(LMakerHostRole::ReferenceDataServer, server->Host().c_str());
    }
    ~ReferenceDataTest() override { LMakerHosts::Reset(LMakerHostRole::ReferenceDataServer); }

    TrustTestAuthority trust;
    std::unique_ptr<LoopbackServer> server;
};

TEST_F(ReferenceDataTest, TheAnswerIsStoredAndItsFieldsRead) {
    LUserSettingSetString("Software", "IID", "AAECAwQFBgc");
    Serve("HTTP/1.0 200 OK\r\n\r\nrefdata=theme%3Ddark%2520blue%26path%3D%2Fx&country=DE");
    TestInterface iface;
    EXPECT_EQ(LTRELMRefDataGetFromServer(iface), 0);
    // Waits for the server to finish before its recorded requests are read.
    ASSERT_TRUE(server->WaitUntilDone());
    EXPECT_EQ(server->Requests().at(0).substr(0, server->Requests().at(0).find("\r\n")),
              "GET /cgi-bin/getrefdata.exe?software=Zephon&lang=EN&platform=Mac&download=&iid=AAECAwQFBgc HTTP/1.0");
    // The refdata value is decoded once before it is stored, so "%2520" is kept as "%20". Reading
    // a field decodes again, which turns theme into "dark blue".
    EXPECT_EQ(Setting("Software", "RefData"), "theme=dark%20blue&path=/x");
    EXPECT_EQ(Setting("Software", "InstCountry"), "DE");
    char value[260];
    LTRELMRefDataFieldGet("theme", value);
    EXPECT_STREQ(value, "dark blue");
    // "them" is only a prefix of a field name and finds nothing.
    LTRELMRefDataFieldGet("them", value);
    EXPECT_STREQ(value, "");
    EXPECT_TRUE(LTRELMRefDataThemeOrPathContains("blue"));
    EXPECT_FALSE(LTRELMRefDataThemeOrPathContains("red"));
    char url[8194];
    {
        LFixedLengthStringWriterTemplate<char> writer(url, sizeof url);
        LTrackingParametersAppendRefData(writer);
    }
    // The stored value is encoded again when it is added to a URL.
    EXPECT_STREQ(url, "&refdata=theme%3Ddark%2520blue%26path%3D%2Fx");
}

TEST_F(ReferenceDataTest, ANotFoundAnswerStoresNothing) {
    LUserSettingSetString("Software", "InstCountry", "FR");
    Serve("HTTP/1.0 404 Not Found\r\n\r\nrefdata=x&country=DE");
    TestInterface iface;
    // A 404 returns 2 and changes neither setting, even though its body holds both fields.
    EXPECT_EQ(LTRELMRefDataGetFromServer(iface), 2);
    EXPECT_EQ(Setting("Software", "RefData"), "<absent>");
    EXPECT_EQ(Setting("Software", "InstCountry"), "FR");
}

TEST_F(ReferenceDataTest, AnAnswerWithoutACountryKeepsTheOldOne) {
    LUserSettingSetString("Software", "InstCountry", "FR");
    Serve("HTTP/1.0 200 OK\r\n\r\nrefdata=a%3Db");
    TestInterface iface;
    EXPECT_EQ(LTRELMRefDataGetFromServer(iface), 0);
    EXPECT_EQ(Setting("Software", "RefData"), "a=b");
    EXPECT_EQ(Setting("Software", "InstCountry"), "FR");
}

TEST(ReferenceDataRequestTest, TheDownloadAndItsAgeAreAddedEncoded) {
    char path[512];
    // The iid is percent-encoded ("a+b" becomes "a%2Bb"), and the age is appended last.
    LTRELMRefDataBuildRequestPath(path, sizeof path, "zephonmaci.zip", 75, "a+b");
    EXPECT_STREQ(path,
                 "/cgi-bin/getrefdata.exe?software=Zephon&lang=EN&platform=Mac&download=zephonmaci.zip&iid=a%2Bb&age=75");
}

}  // namespace
