/*
 * Exercises the related-programs code: web links built from the maker's hosts, key and folder
 * mapping, the install loop with its try-again questions, the second copy's mask, the instance
 * record sent over a socket, and a real download and install of a signed archive. The install loop
 * runs through a scripted installer hooked in with LRelatedSetProgramInstaller, so no download
 * happens there. The download tests serve a signed manifest and an archive over TLS from a
 * loopback server. Each fixture sets process-wide hooks (installer, maker hosts, applications
 * folder, manifest key) in its constructor and resets them in its destructor, so later tests find
 * them as before.
 */
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "library/online/component_manifest.h"
#include "library/online/install/applications_folder.h"
#include "library/online/maker_hosts.h"
#include "library/online/related/application_properties.h"
#include "library/online/related/launch_application.h"
#include "library/online/related/related_programs.h"
#include "library/system/settings/user_settings.h"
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

// A leading "+" picks the software site and is dropped from the path; any other name goes under
// the web site. Both hosts are reset so that later tests see the defaults again.
TEST(RelatedProgramsTest, WebLinksAreHttpsOnTheMakersSites) {
    LMakerHosts::Set(LMakerHostRole::WebSite, "www.maker.test");
    LMakerHosts::Set(LMakerHostRole::SoftwareWebSite, "soft.maker.test");
    char url[260];
    LExpandWebLink(url, "program01.html");
    EXPECT_STREQ(url, "https://www.maker.test/program01.html");
    LExpandWebLink(url, "+program03.html");
    EXPECT_STREQ(url, "https://soft.maker.test/program03.html");
    LMakerHosts::Reset(LMakerHostRole::WebSite);
    LMakerHosts::Reset(LMakerHostRole::SoftwareWebSite);
}

// A build key maps to itself whether or not the table knows it. TrelmProgram02 has the zip key
// program02, and a key the table lacks gives its own text in lower case as the remote folder.
TEST(RelatedProgramsTest, KeysAndFoldersComeFromTheTableOrTheKeyItself) {
    EXPECT_STREQ(LLaunchGetApplicationKeyFromBuildKey("TrelmProgram07"), "TrelmProgram07");
    EXPECT_STREQ(LLaunchGetApplicationKeyFromBuildKey("Unknown"), "Unknown");
    char out[260];
    LLaunchGetZipKeyFromApplicationKey(out, "TrelmProgram02");
    EXPECT_STREQ(out, "program02");
    LLaunchGetRemoteFolderFromApplicationKey(out, "Other App");
    EXPECT_STREQ(out, "other app");
}

// Installs by a script: each key's answers in turn (0 when it runs out).
struct ScriptedInstaller {
    // Logs each attempt's key, requires the referrer "rp" on every job, and pops the next scripted
    // answer for the key. A key without answers, or whose answers ran out, succeeds with 0,
    // because operator[] gives an empty list.
    static LProcessResult Install(LProcessInterface&, const LLaunchApplication& job) {
        attempts.push_back(job.GetKey());
        EXPECT_STREQ(job.GetReferrer(), "rp");
        std::vector<LProcessResult>& answers = script[job.GetKey()];
        if (answers.empty()) return 0;
        const LProcessResult answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    // Static so that the plain function given to LRelatedSetProgramInstaller can reach them; the
    // fixture clears both before each test.
    static inline std::map<std::string, std::vector<LProcessResult>> script;
    static inline std::vector<std::string> attempts;
};

// Answers every try-again question with the same fixed choice and keeps each text and web address
// it was given.
class RecordingQuestions : public LRelatedInstallQuestions {
public:
    bool AskTryAgain(const char* text) override {
        asked.push_back(text);
        return tryAgain;
    }
    void WarnOpenWebsite(const char* text) override { warned.push_back(text); }
    void OpenWebPage(const char* url) override { opened.push_back(url); }

    bool tryAgain = false;
    std::vector<std::string> asked;
    std::vector<std::string> warned;
    std::vector<std::string> opened;
};

class RelatedInstallTest : public testing::Test {
protected:
    RelatedInstallTest() {
        ScriptedInstaller::script.clear();
        ScriptedInstaller::attempts.clear();
        // The destructor removes the hook again, so the scripted installer never serves a later
        // test.
        LRelatedSetProgramInstaller(ScriptedInstaller::Install);
        LMakerHosts::Set(LMakerHostRole::WebSite, "www.maker.test");
    }
    ~RelatedInstallTest() override {
        LRelatedSetProgramInstaller(nullptr);
        LMakerHosts::Reset(LMakerHostRole::WebSite);
    }
    TemporarySettingsHome home;
};

TEST_F(RelatedInstallTest, TryAgainAndSkip) {
    struct Case {
        const char* name;
        bool tryAgain;
        std::map<std::string, std::vector<LProcessResult>> script;
        std::vector<std::string> attempts;
        size_t questions;
        std::vector<std::string> opened;
        LProcessResult result;
    };
    const std::string row0 = "https://www.maker.test/program01.html";
    // Mask 0x3 selects TrelmProgram01, then TrelmProgram02. In each case at most one question is
    // asked, however many attempts fail. In "skip" and "try again twice each" the first program's
    // web page is opened, while "second try works" opens none. An answer of 1 stops the run at
    // once with result 1: nothing is asked and TrelmProgram02 is never tried.
    const Case cases[] = {
        {"skip", false, {{"TrelmProgram01", {2}}, {"TrelmProgram02", {2}}},
         {"TrelmProgram01", "TrelmProgram02"}, 1, {row0}, 0},
        {"try again twice each", true, {{"TrelmProgram01", {2, 2}}, {"TrelmProgram02", {2, 2}}},
         {"TrelmProgram01", "TrelmProgram01", "TrelmProgram02", "TrelmProgram02"}, 1, {row0}, 0},
        {"second try works", true, {{"TrelmProgram01", {2, 0}}},
         {"TrelmProgram01", "TrelmProgram01", "TrelmProgram02"}, 1, {}, 0},
        {"stopped", true, {{"TrelmProgram01", {1}}}, {"TrelmProgram01"}, 0, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInstaller::script = c.script;
        ScriptedInstaller::attempts.clear();
        RecordingQuestions questions;
        questions.tryAgain = c.tryAgain;
        TestInterface progress;
        EXPECT_EQ(LRelatedInstallRun(progress, 0x3, false, questions), c.result);
        EXPECT_EQ(ScriptedInstaller::attempts, c.attempts);
        EXPECT_EQ(questions.asked.size(), c.questions);
        EXPECT_EQ(questions.opened, c.opened);
        // Every page opened must come with exactly one warning.
        EXPECT_EQ(questions.warned.size(), c.opened.size());
    }
    RecordingQuestions questions;
    TestInterface progress;
    ScriptedInstaller::script = {{"TrelmProgram01", {2}}};
    // A single program, mask 0x1, failing once: the question names it by its display name, not by
    // its key.
    LRelatedInstallRun(progress, 0x1, false, questions);
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0],
              "Automatic download of the install-on-demand component \"Trelm Program 1\" failed.\r\nThis might be "
              "caused by your firewall being set to block automatic connections.");
}

TEST_F(RelatedInstallTest, TheSecondCopyInstallsTheRowsOfItsMask) {
    // Mask 5 has bits 0 and 2 set, so it installs TrelmProgram01 and TrelmProgram03, and 5 stays
    // the selection. "0" and an empty text install nothing, and LRelatedInstallFlagsClear leaves
    // nothing selected.
    LInstallRelatedChainHandle("5");
    EXPECT_EQ(ScriptedInstaller::attempts, (std::vector<std::string>{"TrelmProgram01", "TrelmProgram03"}));
    EXPECT_EQ(LRelatedInstallGetSelection(), 5u);
    ScriptedInstaller::attempts.clear();
    LInstallRelatedChainHandle("0");
    LInstallRelatedChainHandle("");
    EXPECT_TRUE(ScriptedInstaller::attempts.empty());
    LRelatedInstallFlagsClear();
    EXPECT_FALSE(LRelatedInstallIsAnythingSelected());
}

TEST(LaunchApplicationTest, TheInstanceRecordCrossesARealPipeWhole) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    // Two strings: the first 4 bytes hold the count 2, the key starts at offset 4 and the argument
    // at offset 264. At 33284 bytes the record needs several 4096-byte reads on the other end.
    const std::vector<unsigned char> record = LLaunchBuildInstanceRecord("TrelmProgram01", "-restore");
    ASSERT_EQ(record.size(), 33284u);
    std::vector<unsigned char> received;
    // Drains the other end while the send runs and stops at end of file, which comes from closing
    // ends[0] once the send has returned.
    std::thread reader([&] {
        unsigned char chunk[4096];
        for (;;) {
            const ssize_t got = read(ends[1], chunk, sizeof chunk);
            if (got <= 0) break;
            received.insert(received.end(), chunk, chunk + got);
        }
    });
    EXPECT_TRUE(LLaunchSendInstanceRecord(ends[0], record, 15000));
    close(ends[0]);
    reader.join();
    close(ends[1]);
    ASSERT_EQ(received.size(), 33284u);
    int32_t count = 0;
    std::memcpy(&count, received.data(), 4);
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(received.data() + 4), "TrelmProgram01");
    EXPECT_STREQ(reinterpret_cast<const char*>(received.data() + 4 + 260), "-restore");
}

// The maker's archive for a program and its signed manifest, served over
// TLS from 127.0.0.1; the program lands in a private applications folder.
class ProgramInstallTest : public testing::Test {
protected:
    // The manifest key is the signer's public key, so only manifests it signed can verify. The
    // software site points at a closed loopback port, so any request sent there is refused; Serve
    // later points the web site at the server.
    ProgramInstallTest() {
        applications = home.Folder() + "/opt";
        fs::create_directories(applications);
        LInstallSetApplicationsFolderForTests(applications.c_str());
        LComponentSetManifestKey(signer.publicKey);
        const std::string closed = "127.0.0.1:" + std::to_string(loopback::ClosedPort());
        LMakerHosts::Set(LMakerHostRole::SoftwareWebSite, closed.c_str());
    }
    ~ProgramInstallTest() override {
        LInstallSetApplicationsFolderForTests("");
        LComponentSetManifestKey(nullptr);
        LMakerHosts::Reset(LMakerHostRole::WebSite);
        LMakerHosts::Reset(LMakerHostRole::SoftwareWebSite);
    }

    // Writes the zip into the home folder and returns its bytes, which are both served and hashed
    // into the manifest.
    std::string Archive(const std::vector<ZipItem>& items) {
        const std::string path = home.Folder() + "/archive.zip";
        MakeZip(path, items);
        return online_test::ReadFile(path);
    }
    // Builds a top folder TrelmProgram01_i.dmg holding the bundle, its Info.plist with the
    // identifier and executable name, and the executable marked as a program. The bundle's name is
    // a parameter so that a case can use a hostile one.
    static std::vector<ZipItem> ProgramItems(const std::string& bundle) {
        const std::string plist =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>CFBundleIdentifier</key><string>com.trelmsoftware.trelmprogram01</string>"
            "<key>CFBundleExecutable</key><string>TrelmProgram01</string></dict></plist>\n";
        return {{"TrelmProgram01_i.dmg/", "", ZipItem::Kind::Folder},
                {"TrelmProgram01_i.dmg/" + bundle + "/", "", ZipItem::Kind::Folder},
                {"TrelmProgram01_i.dmg/" + bundle + "/Contents/Info.plist", plist},
                {"TrelmProgram01_i.dmg/" + bundle + "/Contents/MacOS/TrelmProgram01", "#!/bin/sh\n",
                 ZipItem::Kind::Program}};
    }
    // Each round answers one request with the manifest and, when an archive is given, the next
    // request with the archive. A new server replaces and destroys the previous one.
    void Serve(const std::string& manifest, const std::string& archive, int rounds = 1) {
        std::vector<Exchange> script;
        for (int i = 0; i < rounds; ++i) {
            script.push_back(Exchange::Answer(Ok(manifest)));
            if (!archive.empty()) script.push_back(Exchange::Answer(Ok(archive)));
        }
        ServerOptions options;
        options.tls = true;
        server = std::make_unique<LoopbackServer>(script, options);
        LMakerHosts::Set(LMakerHostRole::WebSite, server->Host().c_str());
    }

    TemporarySettingsHome home;
    TrustTestAuthority trust;
    Signer signer;
    std::string applications;
    std::unique_ptr<LoopbackServer> server;
};

TEST_F(ProgramInstallTest, ASignedArchiveIsInstalledAndTheReferrerLandsInTheProgramsSettings) {
    const std::string archive = Archive(ProgramItems("TrelmProgram01.app"));
    // The manifest line is the archive's SHA-256 in hex, two blanks and the file name. The SVar
    // setting and the job's referrer "pn" must reappear in the installed program's own settings.
    Serve(signer.Manifest(Sha256Hex(archive) + "  program01maci.zip\n"), archive);
    LUserSettingSetString("Software", "SVar", "FG5h");
    TestInterface progress;
    const LLaunchApplication job("TrelmProgram01", "", "pn");
    EXPECT_EQ(ProcessDownloadAndInstallApplication(progress, job), 0);
    const std::string installed = applications + "/TrelmProgram01.app";
    EXPECT_TRUE(fs::exists(installed + "/Contents/MacOS/TrelmProgram01"));
    EXPECT_TRUE(LIsProgramInstalled("TrelmProgram01", false));
    const auto keys = TemporarySettingsHome::Keys("com.trelmsoftware.trelmprogram01");
    EXPECT_EQ(keys.at("Software/InstalledBy"), "pn");
    EXPECT_EQ(keys.at("Software/InstallerSVar"), "FG5h");
    ASSERT_TRUE(server->WaitUntilDone());
    const std::vector<std::string> requests = server->Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The manifest is fetched before the archive, both over HTTP/1.0 under /components/.
    EXPECT_EQ(requests[0].rfind("GET /components/program01maci.zip.manifest HTTP/1.0\r\n", 0), 0u);
    EXPECT_EQ(requests[1].rfind("GET /components/program01maci.zip HTTP/1.0\r\n", 0), 0u);
}

TEST_F(ProgramInstallTest, ABadSignatureOrHostileEntriesLeaveNothing) {
    Signer stranger;
    const std::string good = Archive(ProgramItems("TrelmProgram01.app"));
    std::vector<ZipItem> escaping = ProgramItems("TrelmProgram01.app");
    escaping.push_back({"../x", "outside"});
    const std::string hostileName = Archive(ProgramItems("\"$(touch PWNED)\".app"));
    const std::string dotDot = Archive(escaping);
    struct Case {
        const char* name;
        std::string manifest;
        std::string archive;
    };
    const Case cases[] = {
        {"another key", stranger.Manifest(Sha256Hex(good) + "  program01maci.zip\n"), good},
        {"a bundle named to run a command", signer.Manifest(Sha256Hex(hostileName) + "  program01maci.zip\n"), hostileName},
        {"an entry leading out", signer.Manifest(Sha256Hex(dotDot) + "  program01maci.zip\n"), dotDot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both addresses of the site are tried.
        Serve(c.manifest, c.manifest == cases[0].manifest ? std::string() : c.archive, 2);
        TestInterface progress;
        // Every case ends in result 2 with the download-failed message and leaves the applications
        // folder empty, with neither the command's file nor ../x created.
        EXPECT_EQ(ProcessDownloadAndInstallApplication(progress, LLaunchApplication("TrelmProgram01")), 2);
        EXPECT_EQ(progress.error, "Download failed, please check your internet connection and try again");
        EXPECT_TRUE(fs::is_empty(applications));
        EXPECT_FALSE(fs::exists(home.Folder() + "/Applications/TrelmProgram01.app"));
        EXPECT_FALSE(fs::exists("PWNED"));
        EXPECT_FALSE(fs::exists(home.Folder() + "/x"));
        // Destroying the server before the next case lets Serve start a fresh one.
        server.reset();
    }
}

}  // namespace
