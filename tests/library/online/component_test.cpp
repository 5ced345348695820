/*
 * Tests the component manager against a private settings home, a private runtime folder and a test
 * signing key. Names are sorted into the families the system supplies, and installed components
 * are found by path. Downloads from a local TLS server are accepted only with a manifest signed by
 * the test key and a matching SHA-256 digest; they are then unpacked with set modes and retried on
 * a fallback host unless stopped. Zip extraction must refuse hostile entries without touching its
 * target, and two spawned copies of this program must share one download through the install lock.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "library/image/scale/ffmpeg_manager.h"
#include "library/online/component_download.h"
#include "library/online/component_install.h"
#include "library/online/component_lock.h"
#include "library/online/component_manifest.h"
#include "library/online/component_modes.h"
#include "library/online/components.h"
#include "library/online/maker_hosts.h"
#include "library/online/zip_file.h"
#include "library/soundfile/decoders/decoder_components.h"
#include "library/system/settings/shared_settings.h"
#include "platform/net/sha256.h"
#include "tests/library/online/loopback_server.h"
#include "tests/library/online/online_test_support.h"
#include "tests/library/online/signed_archives.h"
#include "tests/library/system/settings_home.h"

// Passed to posix_spawn so the children inherit the environment variables set by the parent test.
extern char** environ;

namespace {

using loopback::Exchange;
using loopback::LoopbackServer;
using loopback::ServerOptions;
using online_test::ReadFile;
using online_test::TemporaryFolder;
using online_test::TestInterface;
using online_test::TrustTestAuthority;
using online_test::WriteFile;
using signed_archives::Hex;
using signed_archives::MakeZip;
using signed_archives::Ok;
using signed_archives::Sha256Hex;
using signed_archives::Signer;
using signed_archives::ZipItem;

// A shell script whose text is compared byte for byte once the component is installed.
constexpr const char* kScript = "#!/bin/sh\necho seven\n";

// lstat reports a link itself rather than its target; a missing path gives 0, which no expected
// mode equals.
mode_t ModeOf(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A private home (settings, component folder, runtime folder for the lock)
// and the maker's key replaced by the test's.
class Components : public ::testing::Test {
protected:
    // The runtime folder and XDG_RUNTIME_DIR are in place before any call can look for the lock
    // file. The manifest key becomes the signer's public key, and every host role is reset, so
    // hosts set by one test do not reach the next.
    Components() {
        runtime = home.Folder() + "/run";
        mkdir(runtime.c_str(), 0700);
        const char* old = getenv("XDG_RUNTIME_DIR");
        savedRuntime = old != nullptr ? old : "";
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        LComponentSetManifestKey(signer.publicKey);
        char folder[260];
        EXPECT_TRUE(LComponentGetFolder(folder));
        componentFolder = folder;
        for (LMakerHostRole role : {LMakerHostRole::ComponentServer, LMakerHostRole::ComponentServerFallback,
                                    LMakerHostRole::VersionServer}) {
            LMakerHosts::Reset(role);
        }
    }
    // An empty saved value is taken as unset, so the variable is removed rather than set to empty.
    ~Components() override {
        LComponentSetManifestKey(nullptr);
        LComponentSetSystemPaths({});
        if (savedRuntime.empty()) {
            unsetenv("XDG_RUNTIME_DIR");
        } else {
            setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
        }
    }

    // Top level only, sorted, so comparisons do not depend on directory order.
    std::vector<std::string> ComponentEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(componentFolder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The archive of the "7za3x64" component: a program and a library.
    std::string SevenZipArchive() {
        // The installer is a plain file under InstallComponent.app, and the library is marked
        // executable in the zip. The download test expects the installer gone and the library at
        // 0644 all the same.
        const std::string path = scratch.Path("7za3x64i.zip");
        MakeZip(path, {{"7za3x64/", "", ZipItem::Kind::Folder},
                       {"7za3x64/7za3x64", kScript, ZipItem::Kind::Program},
                       {"7za3x64/7z.so", "library bytes", ZipItem::Kind::Program},
                       {"7za3x64/InstallComponent.app/x", "installer", ZipItem::Kind::File}});
        return ReadFile(path);
    }

    // A TLS server that serves the manifest and then the archive.
    std::vector<Exchange> Serving(const std::string& manifest, const std::string& archive, int archiveDelayMs = 0) {
        // The server answers in order, manifest first; the delay holds back only the archive.
        Exchange zip = Exchange::Answer(Ok(archive));
        zip.delayMs = archiveDelayMs;
        return {Exchange::Answer(Ok(manifest)), zip};
    }

    static ServerOptions Tls() {
        ServerOptions options;
        options.tls = true;
        return options;
    }

    TemporarySettingsHome home;
    TrustTestAuthority trust;
    TemporaryFolder scratch;
    Signer signer;
    std::string runtime;
    std::string savedRuntime;
    std::string componentFolder;
};

// Mixed case and trailing digits still match a family, while the shortened ffmpe and the 7-Zip
// name match none.
TEST_F(Components, NameFamiliesIgnoreCase) {
    struct Case {
        const char* name;
        bool infozip, zlib, ffmpeg;
    };
    const Case cases[] = {{"infozip", true, false, false}, {"InfoZip3", true, false, false},
                          {"ZLIB", false, true, false},    {"ffmpeg16", false, false, true},
                          {"FFMPEG16", false, false, true}, {"ffmpe", false, false, false},
                          {"7za3x64", false, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(LComponentIsInfoZipComponent(c.name), c.infozip) << c.name;
        EXPECT_EQ(LComponentIsZLibComponent(c.name), c.zlib) << c.name;
        EXPECT_EQ(LComponentIsFFmpegComponent(c.name), c.ffmpeg) << c.name;
    }
    for (const char* name : {"ffmpeg16", "infozip", "zlib", kLDecoderComponentOgg}) {
        EXPECT_TRUE(LComponentIsSystemComponent(name)) << name;
    }
    EXPECT_FALSE(LComponentIsSystemComponent("7za3x64"));
}

// The partial FFmpeg folder lacks every swresample file, so FFmpeg counts as installed only with
// the complete one, and its path is then the first library file.
TEST_F(Components, InstalledTestsByFamily) {
    // Debian's files, stood in for by files of the test.
    TemporaryFolder system;
    WriteFile(system.Path("unzip"), "");
    WriteFile(system.Path("libz.so.1"), "");
    const std::string complete = system.Path("complete");
    const std::string partial = system.Path("partial");
    std::filesystem::create_directories(complete);
    std::filesystem::create_directories(partial);
    for (const char* const* file = LFFMPEGLibraryFiles(); *file != nullptr; ++file) {
        WriteFile(complete + "/" + *file, "");
        if (strstr(*file, "swresample") == nullptr) WriteFile(partial + "/" + *file, "");
    }
    auto inComponents = [this](const std::string& name, const std::string& data = "") {
        std::filesystem::create_directories(std::filesystem::path(componentFolder + "/" + name).parent_path());
        WriteFile(componentFolder + "/" + name, data);
    };
    inComponents("plainfile");
    inComponents("libunrarx64.so");
    inComponents("7za3x64/7za3x64");
    inComponents("7za3x64/7z.so");
    inComponents("minizip2x64/libminizip.so");
    inComponents("unrar/libunrar.so");
    inComponents("zipextractingstub/zipextractingstub");
    inComponents("unknownfolder/anything");
    inComponents("halfway7z/7za3x64");

    struct Case {
        const char* name;
        bool completeFFmpeg;
        bool installed;
        std::string path;
    };
    const std::string& c = componentFolder;
    const std::vector<Case> cases = {
        {"infozip", true, true, system.Path("unzip")},
        {"zlib", true, true, system.Path("libz.so.1")},
        {"ffmpeg16", true, true, complete + "/" + LFFMPEGLibraryFiles()[0]},
        {"FFMPEG16", true, true, complete + "/" + LFFMPEGLibraryFiles()[0]},
        {"ffmpeg16", false, false, ""},
        {"plainfile", true, true, c + "/plainfile"},
        {"libunrarx64", true, true, c + "/libunrarx64.so"},
        {"7za3x64", true, true, c + "/7za3x64/7za3x64"},
        {"minizip2x64", true, true, c + "/minizip2x64/libminizip.so"},
        {"unrar", true, true, c + "/unrar/libunrar.so"},
        {"zipextractingstub", true, true, c + "/zipextractingstub/zipextractingstub"},
        {"unknownfolder", true, false, c + "/unknownfolder"},
        {"missing", true, false, c + "/missing"},
    };
    // System paths are set on each pass because the FFmpeg folder changes between cases.
    for (const Case& test : cases) {
        LComponentSetSystemPaths({system.Path("unzip"), system.Path("libz.so.1"),
                                  test.completeFFmpeg ? complete : partial});
        // Starts as stale to show the path is always rewritten. A plain file or a .so is found by
        // name, and a known folder by its program or library. An unknown or missing name gets its
        // folder path but is not installed.
        char path[260] = "stale";
        EXPECT_EQ(LComponentIsComponentInstalled(test.name, path), test.installed) << test.name;
        EXPECT_EQ(std::string(path), test.path) << test.name;
        EXPECT_EQ(LComponentGetPath(test.name, path), test.installed) << test.name;
    }
    // The 7-Zip test on a folder that lacks the library.
    char path[260];
    // halfway7z has the program but no 7z.so, so the test fails and the path is emptied.
    EXPECT_FALSE(LComponentIs7zaComponentInstalled(path, "halfway7z"));
    EXPECT_STREQ(path, "");
    // A decoder component is its Debian program.
    char expected[260];
    // Whatever the decoder lookup reports on this machine, the component lookup must agree with it
    // in both result and path.
    const bool decoder = LDecoderComponentGetPath(kLDecoderComponentOgg, expected);
    EXPECT_EQ(LComponentIsComponentInstalled(kLDecoderComponentOgg, path), decoder);
    EXPECT_STREQ(path, expected);
    // A folder that does not exist counts as empty.
    EXPECT_TRUE(LFolderIsEmpty(scratch.Path("nowhere").c_str()));
    EXPECT_FALSE(LFolderIsEmpty(componentFolder.c_str()));
}

TEST_F(Components, ADownloadIsVerifiedUnpackedAndGivenItsModes) {
    const std::string archive = SevenZipArchive();
    // The manifest lists another archive first, so the digest must be found by the archive's name.
    const std::string manifest = signer.Manifest(Sha256Hex("other") + "  other.zip\n" + Sha256Hex(archive) +
                                                 "  7za3x64i.zip\n");
    LoopbackServer server(Serving(manifest, archive), Tls());
    LMakerHosts::Set(LMakerHostRole::ComponentServer, server.Host().c_str());
    TestInterface iface;
    char path[260];
    ASSERT_TRUE(LComponentGetPathDownload(iface, "7za3x64", path));
    EXPECT_EQ(std::string(path), componentFolder + "/7za3x64/7za3x64");
    EXPECT_EQ(iface.status[0], "Download install-on-demand");
    EXPECT_EQ(iface.status[1], "7za3x64");
    ASSERT_TRUE(server.WaitForRequests(2));
    const std::vector<std::string> requests = server.Requests();
    // The manifest request carries Content-Length: 0 and the archive request carries none; both
    // use HTTP/1.0 with a Host line.
    EXPECT_EQ(requests[0], "GET /components/mac/7za3x64i.zip.manifest HTTP/1.0\r\nHost: " + server.Host() +
                               "\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(requests[1], "GET /components/mac/7za3x64i.zip HTTP/1.0\r\nHost: " + server.Host() + "\r\n\r\n");
    // The archive is gone, and so is the installer inside the component.
    EXPECT_EQ(ComponentEntries(), std::vector<std::string>{"7za3x64"});
    EXPECT_FALSE(std::filesystem::exists(componentFolder + "/7za3x64/InstallComponent.app"));
    EXPECT_EQ(ModeOf(componentFolder + "/7za3x64"), 0755u);
    EXPECT_EQ(ModeOf(componentFolder + "/7za3x64/7za3x64"), 0755u);
    EXPECT_EQ(ModeOf(componentFolder + "/7za3x64/7z.so"), 0644u);
    EXPECT_EQ(ReadFile(path), kScript);
    // Installed now: no further download.
    EXPECT_TRUE(LComponentGetPathDownload(iface, "7za3x64", path));
    EXPECT_EQ(server.Connections(), 2);
}

TEST_F(Components, NothingLandsWithoutTheMakersSignatureAndDigest) {
    const std::string archive = SevenZipArchive();
    Signer stranger;
    struct Case {
        const char* what;
        std::string manifest;
        int connections;
    };
    // Connection counts show where each case stopped. A wrong digest is found only after the
    // archive is fetched, so 2 connections; a manifest that fails its signature or names no digest
    // for the archive ends after 1. In the added-line case, the signed part names a wrong digest
    // and the right one lies outside the signature.
    const std::vector<Case> cases = {
        {"a wrong digest", signer.Manifest(Sha256Hex("tampered") + "  7za3x64i.zip\n"), 2},
        {"no digest for the archive", signer.Manifest(Sha256Hex(archive) + "  other.zip\n"), 1},
        {"another key's signature", stranger.Manifest(Sha256Hex(archive) + "  7za3x64i.zip\n"), 1},
        {"a line added after signing",
         signer.Manifest(Sha256Hex("x") + "  7za3x64i.zip\n") + Sha256Hex(archive) + "  7za3x64i.zip\n", 1},
        {"no signature", Sha256Hex(archive) + "  7za3x64i.zip\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackServer server(Serving(c.manifest, archive), Tls());
        LMakerHosts::Set(LMakerHostRole::ComponentServer, server.Host().c_str());
        TestInterface iface;
        char path[260];
        EXPECT_FALSE(LComponentGetPathDownload(iface, "7za3x64", path));
        EXPECT_EQ(iface.error, "Error downloading component 7za3x64");
        // Nothing is left in the component folder, not even the archive.
        EXPECT_TRUE(ComponentEntries().empty());
        EXPECT_EQ(server.Connections(), c.connections);
    }
}

TEST_F(Components, TheFallbackServerIsAskedAfterAFailure) {
    const std::string archive = SevenZipArchive();
    LoopbackServer fallback(Serving(signer.Manifest(Sha256Hex(archive) + "  7za3x64i.zip\n"), archive), Tls());
    // No server listens on this loopback port, so the primary fails and the fallback serves both
    // requests.
    const std::string closed = "127.0.0.1:" + std::to_string(loopback::ClosedPort());
    LMakerHosts::Set(LMakerHostRole::ComponentServer, closed.c_str());
    LMakerHosts::Set(LMakerHostRole::ComponentServerFallback, fallback.Host().c_str());
    TestInterface iface;
    char path[260];
    LProcessDownloadAndInstallComponent job("7za3x64", path);
    EXPECT_EQ(Process(iface, job), 0);
    EXPECT_EQ(std::string(path), componentFolder + "/7za3x64/7za3x64");
}

TEST_F(Components, AStoppedDownloadTriesNoFallback) {
    const std::string archive = SevenZipArchive();
    Exchange slow = Exchange::Answer(Ok(archive));
    // The primary holds its one answer for 30 seconds, so the job ends through the stop with
    // result 1, and the fallback must see no connection at all.
    slow.delayMs = 30000;
    LoopbackServer primary({slow}, Tls());
    LoopbackServer fallback({Exchange::Answer("")}, Tls());
    LMakerHosts::Set(LMakerHostRole::ComponentServer, primary.Host().c_str());
    LMakerHosts::Set(LMakerHostRole::ComponentServerFallback, fallback.Host().c_str());
    TestInterface iface(400);
    char path[260];
    char name[] = "7za3x64";
    LProcessDownloadAndInstallComponent job(name, path);
    EXPECT_EQ(Process(iface, job), 1);
    EXPECT_EQ(iface.error, "Error downloading component 7za3x64");
    EXPECT_EQ(fallback.Connections(), 0);
    EXPECT_TRUE(ComponentEntries().empty());
}

TEST_F(Components, WhatDebianProvidesIsNeverDownloaded) {
    LoopbackServer server({Exchange::Answer("")}, Tls());
    LMakerHosts::Set(LMakerHostRole::ComponentServer, server.Host().c_str());
    // None of these paths exist, yet all three system families are refused without any request to
    // the server.
    LComponentSetSystemPaths({scratch.Path("no-unzip"), scratch.Path("no-libz"), scratch.Path("no-ffmpeg")});
    TestInterface iface;
    char path[260];
    for (const char* name : {"ffmpeg16", "infozip", "zlib"}) EXPECT_FALSE(LComponentGetPathDownload(iface, name, path));
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(Components, TheServersVersionIsRecorded) {
    // The answer body is form-encoded; version=1.5 is stored as the string 1.50.
    LoopbackServer server({Exchange::Answer("HTTP/1.0 200 OK\r\n\r\nname=x&version=1.5&")}, Tls());
    LMakerHosts::Set(LMakerHostRole::VersionServer, server.Host().c_str());
    LComponentSetVersionNumberInSettingsFromWebsiteHack("7za3x64");
    char value[260];
    LSharedSettingGetString("ComponentVersions", "7za3x64", "", value);
    EXPECT_STREQ(value, "1.50");
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_EQ(server.Requests().at(0),
              "GET /versions/components/7za3x64_mac.txt HTTP/1.0\r\nHost: " + server.Host() + "\r\n\r\n");
    struct Case {
        const char* text;
        bool found;
        double version;
    };
    // version starts at -1 and comes back 0 whenever no number is read, including when the key is
    // missing.
    for (const Case& c : {Case{"version=2.25", true, 2.25}, Case{"version=x", true, 0}, Case{"v=1", false, 0}}) {
        double version = -1;
        EXPECT_EQ(LComponentParseVersionFile(c.text, version), c.found) << c.text;
        EXPECT_DOUBLE_EQ(version, c.version) << c.text;
    }
}

TEST_F(Components, ModesAreRepairedWithoutWriteForOthers) {
    const std::string tool = componentFolder + "/tool";
    std::filesystem::create_directories(tool);
    WriteFile(tool + "/run.sh", kScript);
    WriteFile(tool + "/data.bin", "data");
    chmod((tool + "/run.sh").c_str(), 0777);
    chmod((tool + "/data.bin").c_str(), 0666);
    chmod(tool.c_str(), 0777);
    // data.bin, at 0666, is the only file without execute permission.
    EXPECT_EQ(LComponentGetCountOfFilesWithNoExecutePermission(componentFolder.c_str()), 1);
    // After repair, no mode keeps write for group or others: the folder and the script end at
    // 0755, and the data file at 0644.
    LComponentSetPermissionsForAllComponents();
    EXPECT_EQ(ModeOf(tool), 0755u);
    EXPECT_EQ(ModeOf(tool + "/run.sh"), 0755u);
    EXPECT_EQ(ModeOf(tool + "/data.bin"), 0644u);
    EXPECT_FALSE(LComponentHasWrongModes(componentFolder.c_str()));
    // The running test program is an ELF program, a Debian library is not.
    EXPECT_TRUE(LComponentIsProgramFile(std::filesystem::read_symlink("/proc/self/exe").c_str()));
    const std::string zlib = LComponentGetSystemPaths().zlib;
    EXPECT_FALSE(LComponentIsProgramFile(zlib.c_str()));
}

TEST_F(Components, AWaitForTheLockEndsWithAStop) {
    TestInterface holder;
    // The holder keeps the install lock for the whole test, so the job can only wait for it.
    LProcessDownloadAndInstallComponentScopedMutex held(holder);
    ASSERT_TRUE(held.IsLocked());
    TestInterface iface(300);
    char path[260];
    char name[] = "7za3x64";
    LProcessDownloadAndInstallComponent job(name, path);
    const auto start = online_test::Clock::now();
    EXPECT_EQ(Process(iface, job), 1);
    EXPECT_LT(online_test::ElapsedMs(start), 300 + 1500);
    EXPECT_EQ(iface.error, "Error downloading component 7za3x64");
    char lockFile[260];
    LProcessDownloadAndInstallComponentScopedMutex::GetLockFilePath(lockFile);
    // The lock file path begins with the private runtime folder, and the file is readable and
    // writable by its owner only.
    EXPECT_EQ(std::string(lockFile).rfind(runtime + "/", 0), 0u);
    EXPECT_EQ(ModeOf(lockFile), 0600u);
}

// The components a program carries beside itself: for a program outside a
// bundle, in "resources/components" of its folder.
TEST_F(Components, TheBundlesComponentsAreInstalledWhenMissing) {
    char bundle[260];
    LComponentGetBundlesComponentsFolder(bundle);
    // The resources folder must not exist beforehand, since the test removes it at the end.
    ASSERT_NE(bundle[0], 0);
    const std::string resources = std::filesystem::path(bundle).parent_path();
    ASSERT_FALSE(std::filesystem::exists(resources)) << "left over: " << resources;
    std::filesystem::create_directories(bundle);
    const std::string b = bundle;
    // Names in the bundle carry a trailing letter that the installed names lack: plaintooli
    // becomes plaintool, and zipextractingstuba becomes zipextractingstub. The empty folder and
    // arm64 install nothing.
    MakeZip(b + "/7za3x64i.zip", {{"7za3x64/7za3x64", kScript, ZipItem::Kind::Program}, {"7za3x64/7z.so", "lib"}});
    WriteFile(b + "/plaintooli", kScript);
    std::filesystem::create_directories(b + "/zipextractingstuba");
    WriteFile(b + "/zipextractingstuba/zipextractingstub", kScript);
    std::filesystem::create_directories(b + "/emptya");
    std::filesystem::create_directories(b + "/arm64");
    WriteFile(b + "/arm64/x", "");

    LComponentInstallBundledComponentsFromResourcesFolder();
    std::error_code ignored;
    // Checked before the resources folder is removed, because removing it takes the zip with it.
    const bool zipKept = std::filesystem::exists(b + "/7za3x64i.zip");
    // Removed ahead of the checks, so the folder is gone whatever they find.
    std::filesystem::remove_all(resources, ignored);

    EXPECT_TRUE(zipKept);
    EXPECT_TRUE(LComponentIsComponentInstalled("7za3x64"));
    EXPECT_TRUE(LComponentIsComponentInstalled("zipextractingstub"));
    EXPECT_EQ(ReadFile(componentFolder + "/plaintool"), kScript);
    EXPECT_EQ(ModeOf(componentFolder + "/plaintool"), 0755u);
    EXPECT_EQ(ComponentEntries(), (std::vector<std::string>{"7za3x64", "plaintool", "zipextractingstub"}));
}

// --- Zip archives from outside. ---

TEST(ZipExtraction, HostileArchivesLeaveNothing) {
    // Each archive holds an entry that would land outside the target, pass through a link, make a
    // device, or write the same path twice (twice and ./twice). Extraction must fail and leave the
    // target exactly as it was, holding only the old kept file.
    struct Case {
        const char* what;
        std::vector<ZipItem> items;
    };
    const std::vector<Case> cases = {
        {"a parent folder", {{"good", "g"}, {"../x", "escaped"}}},
        {"a parent folder deeper down", {{"a/../../x", "escaped"}}},
        {"an absolute name", {{"/tmp/zephon-absolute-entry", "escaped"}}},
        {"a link, then a file through it",
         {{"link", "/tmp", ZipItem::Kind::Link}, {"link/zephon-through-link", "escaped"}}},
        {"a device", {{"device", "", ZipItem::Kind::Device}}},
        {"the same name twice", {{"twice", "1"}, {"./twice", "2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder work;
        const std::string target = work.Path("target");
        std::filesystem::create_directories(target);
        WriteFile(target + "/kept", "old");
        MakeZip(work.Path("hostile.zip"), c.items);
        EXPECT_FALSE(LZipFileExtractAllFiles(work.Path("hostile.zip").c_str(), target.c_str()));
        EXPECT_EQ(work.Entries(), (std::vector<std::string>{"hostile.zip", "target"}));
        EXPECT_EQ(std::filesystem::directory_iterator(target)->path().filename(), "kept");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target), {}), 1);
        EXPECT_EQ(ReadFile(target + "/kept"), "old");
    }
    // Nothing reached /tmp either, directly or through the link.
    EXPECT_FALSE(std::filesystem::exists("/tmp/zephon-absolute-entry"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/zephon-through-link"));
}

TEST(ZipExtraction, ItemsReplaceWhatStandsThere) {
    TemporaryFolder work;
    const std::string target = work.Path("target");
    // The archive's tool folder replaces the old one: tool/old goes, while other, outside it,
    // stays untouched.
    std::filesystem::create_directories(target + "/tool/stale");
    WriteFile(target + "/tool/old", "old");
    WriteFile(target + "/other", "untouched");
    MakeZip(work.Path("tool.zip"), {{"tool/new", "new"}, {"tool/bin/run", kScript, ZipItem::Kind::Program}});
    const LZipFile zip(work.Path("tool.zip").c_str());
    // GetFolder gives the folder that holds the zip.
    EXPECT_EQ(std::string(zip.GetFolder()), work.folder);
    ASSERT_TRUE(zip.ExtractAllFiles(target.c_str()));
    EXPECT_EQ(ReadFile(target + "/tool/new"), "new");
    EXPECT_FALSE(std::filesystem::exists(target + "/tool/old"));
    EXPECT_EQ(ReadFile(target + "/other"), "untouched");
    EXPECT_EQ(ModeOf(target + "/tool/bin/run"), 0755u);
    EXPECT_EQ(ModeOf(target + "/tool/new"), 0644u);
    // No staging folder is left.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(target)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"other", "tool"}));
    // Not a zip at all.
    WriteFile(work.Path("text.zip"), "PK but not really");
    EXPECT_FALSE(LZipFileExtractAllFiles(work.Path("text.zip").c_str(), target.c_str()));
}

// --- Two processes at once. ---

constexpr const char* kChildPort = "ZEPHON_TEST_COMPONENT_PORT";

// Run by the test below in processes of their own; skipped otherwise.
TEST(ComponentChild, DownloadsTheComponent) {
    if (getenv(kChildPort) == nullptr) GTEST_SKIP() << "runs only as a child of TwoProcessesDownloadOnce";
    // The authority file lets the child trust the test server, and the key arrives as 64 hex
    // digits, two per byte.
    platform::net::SetExtraTrustedAuthorityFile(getenv("ZEPHON_TEST_COMPONENT_AUTHORITY"));
    const std::string keyHex = getenv("ZEPHON_TEST_COMPONENT_KEY");
    uint8_t key[32];
    for (size_t i = 0; i < 32; ++i) key[i] = uint8_t(std::stoi(keyHex.substr(2 * i, 2), nullptr, 16));
    LComponentSetManifestKey(key);
    TestInterface iface;
    char path[260];
    ASSERT_TRUE(LComponentGetPathDownload(iface, "7za3x64", path));
    EXPECT_EQ(ReadFile(path), kScript);
}

// Each child runs this test program filtered to the child test. The first archive answer is
// delayed 1500 ms so the second child meets the lock, and two connections in all mean a single
// download.
TEST_F(Components, TwoProcessesDownloadOnce) {
    const std::string archive = SevenZipArchive();
    const std::string manifest = signer.Manifest(Sha256Hex(archive) + "  7za3x64i.zip\n");
    // A second download would find a server; it must not be needed.
    std::vector<Exchange> script = Serving(manifest, archive, 1500);
    for (const Exchange& exchange : Serving(manifest, archive)) script.push_back(exchange);
    LoopbackServer server(script, Tls());
    LMakerHosts::Set(LMakerHostRole::ComponentServer, server.Host().c_str());
    setenv(kChildPort, server.Host().c_str(), 1);
    setenv("ZEPHON_TEST_COMPONENT_AUTHORITY", loopback::AuthorityFile().c_str(), 1);
    setenv("ZEPHON_TEST_COMPONENT_KEY", Hex(signer.publicKey, 32).c_str(), 1);
    char self[4096];
    // readlink does not end its text with a zero, so one byte is kept free and set after the call.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    self[length] = 0;
    char filter[] = "--gtest_filter=ComponentChild.DownloadsTheComponent";
    char* arguments[] = {self, filter, nullptr};
    pid_t children[2];
    for (pid_t& child : children) ASSERT_EQ(posix_spawn(&child, self, nullptr, nullptr, arguments, environ), 0);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Unset so the child test skips again if it runs later in this process.
    unsetenv(kChildPort);
    EXPECT_EQ(server.Connections(), 2);
    EXPECT_EQ(ComponentEntries(), std::vector<std::string>{"7za3x64"});
}

}  // namespace
