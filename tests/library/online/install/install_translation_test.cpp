/*
 * Tests how the locale picks a translated edition, and how such an edition is downloaded and
 * started. Locale sets LC_ALL, LC_MESSAGES and LANG for one scope and restores them afterwards.
 * The fixture makes the test signer's public key the manifest key and makes the test authority
 * trusted. Local TLS servers then replay scripted replies: a signed manifest listing the archive's
 * SHA-256 and name, then the archive itself. The destructor resets the key and both host
 * overrides, so later tests reach the default hosts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "library/online/component_manifest.h"
#include "library/online/install/install_translation.h"
#include "library/online/maker_hosts.h"
#include "tests/library/online/loopback_server.h"
#include "tests/library/online/online_test_support.h"
#include "tests/library/online/signed_archives.h"
#include "tests/library/system/settings_home.h"

namespace {

namespace fs = std::filesystem;
using loopback::Exchange;
using loopback::LoopbackServer;
using loopback::ServerOptions;
using online_test::TestInterface;
using online_test::TrustTestAuthority;
using signed_archives::MakeZip;
using signed_archives::Ok;
using signed_archives::Sha256Hex;
using signed_archives::Signer;
using signed_archives::ZipItem;

// The locale variables for one test.
class Locale {
public:
    // Saves each variable's value and whether it was set at all, so an empty value is restored as
    // empty and not as unset; it then applies the three given values.
    Locale(const char* all, const char* messages, const char* lang) {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* old = getenv(name);
            saved.push_back({name, old != nullptr ? old : "", old != nullptr});
        }
        Set("LC_ALL", all);
        Set("LC_MESSAGES", messages);
        Set("LANG", lang);
    }
    ~Locale() {
        // Restores in saved order, unsetting any variable that was absent before.
        for (const Saved& entry : saved) Set(entry.name, entry.present ? entry.value.c_str() : nullptr);
    }

private:
    struct Saved {
        const char* name;
        std::string value;
        bool present;
    };
    static void Set(const char* name, const char* value) {
        // A null value unsets the variable instead of setting it to an empty string.
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    std::vector<Saved> saved;
};

// The cases show the order LC_ALL, then LC_MESSAGES, then LANG, with an empty LC_ALL skipped. C,
// POSIX or no variable at all give "en", and an @euro modifier is dropped. Languages without an
// edition (pt, zh, sv and en here) are offered nothing.
TEST(InstallTranslationTest, TheLocaleDecidesTheOfferedEdition) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* language;
        const char* offered;
    };
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "de", "DE"},
        {"", "fr_FR", "de_DE.UTF-8", "fr", "FR"},
        {"ja_JP.UTF-8", "de_DE", nullptr, "ja", "JP"},
        {nullptr, nullptr, "pt_BR.UTF-8", "pt", nullptr},
        {nullptr, nullptr, "zh_CN.UTF-8", "zh", nullptr},
        {nullptr, nullptr, "sv_SE.UTF-8", "sv", nullptr},
        {nullptr, nullptr, "en_GB.UTF-8", "en", nullptr},
        {"C", nullptr, nullptr, "en", nullptr},
        {nullptr, "POSIX", nullptr, "en", nullptr},
        {nullptr, nullptr, nullptr, "en", nullptr},
        {nullptr, nullptr, "nl_NL@euro", "nl", "NL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const Locale locale(c.all, c.messages, c.lang);
        char language[260];
        LGetLocaleLanguageISO639(language);
        EXPECT_STREQ(language, c.language);
        const LInstallTranslationInfo* info = LInstallTranslationOffered();
        if (c.offered == nullptr) {
            EXPECT_EQ(info, nullptr);
        } else {
            ASSERT_NE(info, nullptr);
            EXPECT_STREQ(info->code, c.offered);
        }
    }
    // Lookups by code accept "JA" here and "de" or "fr" in the download tests; a language without
    // an edition, such as "sv", answers null from both lookups.
    const LInstallTranslationInfo* japanese = LInstallTranslationInfoGet("JA");
    ASSERT_NE(japanese, nullptr);
    EXPECT_STREQ(japanese->version, "6.39");
    EXPECT_STREQ(LInstallWizardLanguageStringsGet(japanese->code)->dialogTitle, "インストーラをダウンロード中");
    EXPECT_STREQ(LInstallWizardLanguageStringsGet("DE")->linkFormat, "Auf Deutsch (V %s) herunterladen und installieren");
    EXPECT_EQ(LInstallWizardLanguageStringsGet("sv"), nullptr);
    EXPECT_EQ(LInstallTranslationInfoGet("sv"), nullptr);
    EXPECT_TRUE(LInstallIsFreeLanguage("ru"));
    // The free-language check is case-sensitive: "ru" is accepted and "RU" is not.
    EXPECT_FALSE(LInstallIsFreeLanguage("RU"));
}

class TranslationInstallTest : public testing::Test {
protected:
    // Manifests signed by this test signer then verify against the installed key.
    TranslationInstallTest() { LComponentSetManifestKey(signer.publicKey); }
    ~TranslationInstallTest() override {
        LComponentSetManifestKey(nullptr);
        LMakerHosts::Reset(LMakerHostRole::WebSite);
        LMakerHosts::Reset(LMakerHostRole::ComponentServer);
    }
    // Writes the zip into the temporary home and returns its bytes, which feed both the manifest
    // hash and the served body.
    std::string Archive(const std::vector<ZipItem>& items) {
        const std::string path = home.Folder() + "/archive.zip";
        MakeZip(path, items);
        return online_test::ReadFile(path);
    }
    // Each server answers its script in order over TLS; the trust member makes its certificate
    // acceptable.
    std::unique_ptr<LoopbackServer> Server(std::vector<Exchange> script) {
        ServerOptions options;
        options.tls = true;
        return std::make_unique<LoopbackServer>(std::move(script), options);
    }

    TemporarySettingsHome home;
    TrustTestAuthority trust;
    Signer signer;
};

// The primary host answers 404, so the install turns to the component server. That server serves a
// manifest naming the paid archive and then the archive, whose edition script touches the marker
// when it is started.
TEST_F(TranslationInstallTest, AFailedPrimaryIsFollowedByTheFallbackAndTheEditionStarts) {
    const std::string marker = home.Folder() + "/started";
    const std::string archive =
        Archive({{"Zephon_i.dmg/", "", ZipItem::Kind::Folder},
                 {"Zephon_i.dmg/Zephon.app/", "", ZipItem::Kind::Folder},
                 {"Zephon_i.dmg/Zephon.app/Contents/MacOS/Zephon", "#!/bin/sh\ntouch '" + marker + "'\n",
                  ZipItem::Kind::Program}});
    auto primary = Server({Exchange::Answer("HTTP/1.0 404 Not Found\r\n\r\n")});
    auto fallback = Server({Exchange::Answer(Ok(signer.Manifest(Sha256Hex(archive) + "  zephonpaidmaci.zip\n"))),
                            Exchange::Answer(Ok(archive))});
    LMakerHosts::Set(LMakerHostRole::WebSite, primary->Host().c_str());
    LMakerHosts::Set(LMakerHostRole::ComponentServer, fallback->Host().c_str());
    TestInterface progress;
    // Result 0 is the success case; the edition runs in its own process, so the marker is polled
    // for up to about five seconds.
    EXPECT_EQ(LInstallTranslationProcessInstall(progress, *LInstallTranslationInfoGet("de")), 0);
    bool started = false;
    for (int i = 0; i < 200 && !started; ++i) {
        started = fs::exists(marker);
        if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_TRUE(started);
    // Waiting until the fallback has served both replies makes its request list complete before it
    // is read.
    ASSERT_TRUE(fallback->WaitUntilDone());
    // The primary was asked for the manifest of zephonmaci.zip under /zephon/de, and the
    // fallback's second request fetched the paid archive under /components/de.
    EXPECT_EQ(primary->Requests().at(0).rfind("GET /zephon/de/zephonmaci.zip.manifest HTTP/1.0\r\n", 0), 0u);
    EXPECT_EQ(fallback->Requests().at(1).rfind("GET /components/de/zephonpaidmaci.zip HTTP/1.0\r\n", 0), 0u);
}

TEST_F(TranslationInstallTest, AStoppedDownloadTriesNoFallbackAndAnArchiveWithoutTheEditionFails) {
    auto fallback = Server({});
    LMakerHosts::Set(LMakerHostRole::ComponentServer, fallback->Host().c_str());
    {
        auto primary = Server({Exchange::Answer("HTTP/1.0 404 Not Found\r\n\r\n")});
        LMakerHosts::Set(LMakerHostRole::WebSite, primary->Host().c_str());
        // Built with 0, the interface stops the download; the result is 1 and the fallback server
        // gets no connection at all.
        TestInterface stopped(0);
        EXPECT_EQ(LInstallTranslationProcessInstall(stopped, *LInstallTranslationInfoGet("fr")), 1);
    }
    EXPECT_EQ(fallback->Connections(), 0);

    const std::string archive = Archive({{"other/readme.txt", "no edition"}});
    auto primary = Server({Exchange::Answer(Ok(signer.Manifest(Sha256Hex(archive) + "  zephonmaci.zip\n"))),
                           Exchange::Answer(Ok(archive))});
    LMakerHosts::Set(LMakerHostRole::WebSite, primary->Host().c_str());
    TestInterface progress;
    // A verified archive that lacks the edition folder gives 2, with no error text reported
    // through the interface.
    EXPECT_EQ(LInstallTranslationProcessInstall(progress, *LInstallTranslationInfoGet("fr")), 2);
    EXPECT_EQ(progress.error, "");
}

}  // namespace
