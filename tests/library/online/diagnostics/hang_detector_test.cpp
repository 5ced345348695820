/*
 * Tests the hang detector, which keeps a 16-byte marker holding a wall-clock second count and a
 * boot-clock millisecond count, both little-endian. On start, InitAndTest reads any marker left at
 * GetMarkerPath. If the marker decodes to the current boot, the detector asks its questions
 * through the scripted interface; a marker from another boot, or a short one, is removed without
 * asking. Each fixture test runs inside DiagnosticsHome, so markers land in a private temporary
 * home, and inside PageRecorder, so a report opens no browser. Tests plant or inspect the marker
 * first and then call InitAndTest.
 */
#include "library/online/diagnostics/hang_detector.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/system/files/standard_folders.h"
#include "tests/library/online/diagnostics/diagnostics_test_support.h"

namespace {

using diagnostics_test::DiagnosticsHome;
using diagnostics_test::PageRecorder;
using diagnostics_test::ScriptedInterface;

// The real user's login name, which the marker's file name must contain.
std::string Login() { return getpwuid(getuid())->pw_name; }

// Reads the whole file in binary mode, so a marker's bytes come back unchanged and its length can
// be checked exactly.
std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Plants a marker in the detector's own encoding, so a test can forge one from any wall time and
// any boot-clock reading.
void WriteMarker(const std::string& path, int64_t seconds, uint64_t bootMs) {
    uint8_t bytes[16];
    LHangDetector::EncodeMarker(bytes, seconds, bootMs);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), 16);
}

// Members are built in order: the private home first, then the recorder, which clears the shared
// page list.
class HangDetectorTest : public testing::Test {
protected:
    DiagnosticsHome home;
    PageRecorder pages;
};

// A marker counts as the same boot when the boot clock has advanced by the wall-clock gap, give or
// take strictly less than 2000 ms. Example: from 1000 to 1010 is 10 s, so the expected boot
// reading is 50000 + 10000 = 60000. Readings of 58001 and 61999 pass; 58000 and 62000 are exactly
// 2000 off and fail. An hour later the expected reading is 3650000, but the clock shows 20000.
TEST(HangDetectorMarkerTest, TheSameBootIsTheOneWithin2000Ms) {
    struct Case {
        int64_t seconds0;
        uint64_t bootMs0;
        int64_t seconds;
        uint64_t bootMs;
        bool same;
    };
    const Case cases[] = {
        {1000, 50000, 1010, 60000, true},   // exactly as expected
        {1000, 50000, 1010, 61999, true},   // just inside
        {1000, 50000, 1010, 58001, true},
        {1000, 50000, 1010, 62000, false},  // the bounds are strict
        {1000, 50000, 1010, 58000, false},
        {1000, 50000, 4600, 20000, false},  // rebooted an hour later
        {1000, 50000, 990, 40000, true},    // the wall clock set back with the boot clock
        {1000, 50000, 1000, 50000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " " + std::to_string(c.bootMs));
        EXPECT_EQ(LHangDetector::IsSameBoot(c.seconds0, c.bootMs0, c.seconds, c.bootMs), c.same);
    }
}

TEST(HangDetectorMarkerTest, TheMarkerIsLittleEndian) {
    uint8_t bytes[16];
    // Each byte of the two test values is distinct, so the positions show the order: the lowest
    // byte of the seconds goes to index 0 and that of the boot clock to index 8.
    LHangDetector::EncodeMarker(bytes, 0x0102030405060708LL, 0x1122334455667788ULL);
    EXPECT_EQ(bytes[0], 0x08);
    EXPECT_EQ(bytes[7], 0x01);
    EXPECT_EQ(bytes[8], 0x88);
    EXPECT_EQ(bytes[15], 0x11);
    int64_t seconds = 0;
    uint64_t bootMs = 0;
    LHangDetector::DecodeMarker(bytes, seconds, bootMs);
    EXPECT_EQ(seconds, 0x0102030405060708LL);
    EXPECT_EQ(bootMs, 0x1122334455667788ULL);
}

// With no marker present, nothing is asked. The run writes its own marker readable only by the
// user, and the decoded times must fall between the readings taken before InitAndTest and after
// it.
TEST_F(HangDetectorTest, AFirstStartWritesSixteenBytesOnlyForTheUser) {
    ScriptedInterface ui({});
    LHangDetector detector;
    const std::string path = detector.GetMarkerPath();
    // rfind from position 0 returns 0 only when the path begins with the private home folder.
    EXPECT_EQ(path.rfind(home.Folder(), 0), 0u) << path;
    EXPECT_NE(path.find("/_zephon_rl_" + Login()), std::string::npos) << path;
    const int64_t before = time(nullptr);
    const uint64_t bootBefore = LHangDetector::GetBootMs();
    detector.InitAndTest(nullptr);
    EXPECT_TRUE(detector.HoldsMarker());
    EXPECT_TRUE(ui.asked.empty());
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 16u);
    int64_t seconds = 0;
    uint64_t bootMs = 0;
    LHangDetector::DecodeMarker(reinterpret_cast<const uint8_t*>(bytes.data()), seconds, bootMs);
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, time(nullptr));
    EXPECT_GE(bootMs, bootBefore);
    EXPECT_LE(bootMs, LHangDetector::GetBootMs());
}

// A marker stamped now with the current boot clock always reads as the same boot. The answers are
// consumed in the order of the questions, and ScriptedInterface answers false once they run out.
TEST_F(HangDetectorTest, AMarkerOfThisBootAsks) {
    struct Case {
        std::vector<bool> answers;
        size_t questions;
        size_t pagesOpened;
    };
    const Case cases[] = {
        {{false}, 1, 0},              // "Something Else"
        {{true, false}, 2, 0},        // "It Crashed", then "No"
        {{true, true}, 2, 1},         // "It Crashed", then "Report Bug"
    };
    for (const Case& c : cases) {
        // The recorder's list is static and only the fixture cleared it, so each case clears it
        // again before counting pages.
        PageRecorder::Pages().clear();
        ScriptedInterface ui(c.answers);
        LHangDetector detector;
        WriteMarker(detector.GetMarkerPath(), time(nullptr), LHangDetector::GetBootMs());
        detector.InitAndTest(nullptr);
        ASSERT_EQ(ui.asked.size(), c.questions);
        // Each entry of asked is title|ok|cancel|text, and the text begins with "Did", so this
        // compares the title and both buttons.
        EXPECT_EQ(ui.asked[0].substr(0, ui.asked[0].find("|Did")),
                  "Abnormal Termination Detected|It Crashed|Something Else");
        if (c.questions > 1) {
            EXPECT_NE(ui.asked[1].find("|Report Bug|No|Oops! Zephon had"), std::string::npos);
        }
        EXPECT_EQ(PageRecorder::Pages().size(), c.pagesOpened);
        // The marker is gone and none of this run was written.
        EXPECT_FALSE(std::filesystem::exists(detector.GetMarkerPath()));
        EXPECT_FALSE(detector.HoldsMarker());
    }
}

// The wall clock is an hour back while the boot clock is an hour ahead, which puts the expected
// boot reading two hours off. The scripted yes answers would open a page if any question came.
TEST_F(HangDetectorTest, AMarkerFromBeforeARebootGoesSilently) {
    ScriptedInterface ui({true, true});
    LHangDetector detector;
    // Written an hour ago at a boot clock far ahead of today's.
    WriteMarker(detector.GetMarkerPath(), time(nullptr) - 3600, LHangDetector::GetBootMs() + 3600 * 1000);
    detector.InitAndTest(nullptr);
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_FALSE(std::filesystem::exists(detector.GetMarkerPath()));
    EXPECT_FALSE(detector.HoldsMarker());
}

// Fewer than 16 bytes cannot be decoded, so the file is deleted without a question.
TEST_F(HangDetectorTest, AShortMarkerGoesSilently) {
    ScriptedInterface ui({true});
    LHangDetector detector;
    std::ofstream(detector.GetMarkerPath()) << "short";
    detector.InitAndTest(nullptr);
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_FALSE(std::filesystem::exists(detector.GetMarkerPath()));
}

TEST_F(HangDetectorTest, AnUnreadableMarkerStays) {
    ScriptedInterface ui({true});
    LHangDetector detector;
    // A link to nowhere can be neither created nor opened.
    ASSERT_EQ(symlink((home.Folder() + "/nowhere").c_str(), detector.GetMarkerPath()), 0);
    // The dangling link must be left in place, and its target must not be created through it.
    detector.InitAndTest(nullptr);
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_FALSE(detector.HoldsMarker());
    EXPECT_TRUE(std::filesystem::is_symlink(detector.GetMarkerPath()));
    EXPECT_FALSE(std::filesystem::exists(home.Folder() + "/nowhere"));
}

TEST_F(HangDetectorTest, ResetDeletesTheMarkerAndTheDumps) {
    ScriptedInterface ui({});
    char support[260];
    // The dump files sit in the user's application support folder, and the 260-byte buffer
    // receives that path.
    GetUserSpecialFolder(support, kLApplicationSupportDirectory, "Library/Application Support");
    const std::string ip = std::string(support) + "/Zephon_IP_840182.dmp";
    const std::string hm = std::string(support) + "/Zephon_HM_840182.dmp";
    const std::string other = std::string(support) + "/Zephon_XX_840182.dmp";
    std::ofstream(ip) << "x";
    std::ofstream(hm) << "x";
    std::ofstream(other) << "x";
    LHangDetector detector;
    detector.InitAndTest(nullptr);
    ASSERT_TRUE(std::filesystem::exists(detector.GetMarkerPath()));
    // Reset removes only dumps whose names carry the IP or HM part, so the XX file must survive.
    detector.Reset();
    EXPECT_FALSE(detector.HoldsMarker());
    EXPECT_FALSE(std::filesystem::exists(detector.GetMarkerPath()));
    EXPECT_FALSE(std::filesystem::exists(ip));
    EXPECT_FALSE(std::filesystem::exists(hm));
    EXPECT_TRUE(std::filesystem::exists(other));
}

// Only the detector that wrote the marker removes it at destruction; a detector that never ran
// InitAndTest leaves it alone.
TEST_F(HangDetectorTest, OnlyTheRunThatWroteTheMarkerDeletesItAtExit) {
    ScriptedInterface ui({});
    std::string path;
    {
        LHangDetector writer;
        path = writer.GetMarkerPath();
        writer.InitAndTest(nullptr);
        {
            // Another process of the program (a sub-process) ends meanwhile.
            LHangDetector bystander;
        }
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(HangDetectorTest, TheHelperHasItsOwnMarker) {
    // The names passed in replace the default marker pattern, and the %s is filled with the login.
    LHangDetector helper(LHangDetectorNames{"_zephonvadhelper_rl_%s", "ZephonVadHelper", "Unreleased"});
    EXPECT_NE(std::string(helper.GetMarkerPath()).find("/_zephonvadhelper_rl_" + Login()), std::string::npos);
}

}  // namespace
