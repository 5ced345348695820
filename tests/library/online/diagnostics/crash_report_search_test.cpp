/*
 * Tests how crash reports are judged and found. A report counts for the program only if every
 * header line agrees with a fixed identity. Its time comes from the name for .ips files and from
 * the Date/Time line for text reports. Report builds a matching text report whose version and path
 * can be swapped. LCrashReportFindLatest is then checked to pick the newest matching report in a
 * folder, to break ties by name and to judge folders past a thousand entries.
 */
#include "library/online/diagnostics/crash_report_search.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "tests/library/online/online_test_support.h"

namespace {

using online_test::TemporaryFolder;
using online_test::WriteFile;

// Every report here is judged against this identity; Report's default lines agree with it.
const LCrashReportIdentity kIdentity = {"Zephon", "com.trelmsoftware.zephon", "7.03", "Zephon.app",
                                        "/opt/apps/Zephon.app/Contents/MacOS/Zephon"};

// tm_isdst of -1 lets mktime choose daylight saving, so expected times read as local clock times
// the way the verdicts do.
time_t Local(int year, int month, int day, int hour, int minute, int second) {
    tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return mktime(&local);
}

std::string Report(const std::string& date, const std::string& version = "7.03 (840182)",
                   const std::string& path = "/opt/apps/Zephon.app/Contents/MacOS/Zephon") {
    return "Process:   Zephon [4242]\nPath:  " + path + "\nIdentifier: com.trelmsoftware.zephon\nVersion: " + version +
           "\nDate/Time: " + date + "\nException Type: SIGSEGV\n";
}

// A name matches when it is the program name, optionally followed by a suffix, then
// "-YYYY-MM-DD-HHMMSS.ips". So "123456" reads as 12:34:56, while a missing time part or a
// non-numeric year fails.
TEST(CrashReportJudgeTest, IPSNamesCarryTheirDate) {
    struct Case {
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"Zephon-2021-05-06-123456.ips", true},
        {"Zephon_x-2021-05-06-123456.ips", true},
        {"Zephon-2021-05-06.ips", false},
        {"Zephon.ips", false},
        {"Zephon-late-05-06-123456.ips", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LCrashReportVerdict verdict = LCrashReportJudgeIPSName(c.name, kIdentity);
        EXPECT_EQ(verdict.matches, c.matches);
        if (c.matches) {
            EXPECT_EQ(verdict.time, Local(2021, 5, 6, 12, 34, 56));
        }
    }
}

TEST(CrashReportJudgeTest, EveryHeaderMustMatch) {
    struct Case {
        const char* what;
        std::string text;
        bool matches;
    };
    const std::string good = Report("2024-02-03 04:05:06");
    // Replaces only the first occurrence of the given text.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // The identifier must match exactly, so a trailing 'x' fails. A version matches as "7.03"
    // followed by a space and build, or alone, but "7.031" fails. An unparsable date or a missing
    // Path line also fails, and only the first Process line is looked at.
    const Case cases[] = {
        {"all", good, true},
        {"other process", replaced("Zephon [4242]", "Other [4242]"), false},
        {"other identifier", replaced("com.trelmsoftware.zephon", "com.trelmsoftware.zephonx"), false},
        {"other version", replaced("7.03 (840182)", "7.02 (840182)"), false},
        {"version as a prefix", replaced("7.03 (840182)", "7.031"), false},
        {"no date", replaced("Date/Time: 2024-02-03 04:05:06", "Date/Time: soon"), false},
        {"no path", replaced("Path:", "Where:"), false},
        {"CR LF lines", replaced("\n", "\r\n"), true},
        {"a second process line does not count",
         "Process: Other\nProcess: Zephon\n" + good.substr(good.find("Path:")), false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LCrashReportVerdict verdict = LCrashReportJudgeText(c.text.data(), c.text.size(), kIdentity);
        EXPECT_EQ(verdict.matches, c.matches);
        if (c.matches) {
            EXPECT_EQ(verdict.time, Local(2024, 2, 3, 4, 5, 6));
        }
    }
}

TEST(CrashReportJudgeTest, ThePathMatchesFromTheBundleNameOn) {
    struct Case {
        const char* path;
        bool matches;
    };
    // The path is compared from the bundle name on, so a moved bundle still matches, but the
    // bundle name and executable name must both match whole.
    const Case cases[] = {
        {"/opt/apps/Zephon.app/Contents/MacOS/Zephon", true},
        {"/home/u/Downloads/Zephon.app/Contents/MacOS/Zephon", true},  // moved bundle
        {"/opt/apps/Zephon.app/Contents/MacOS/Other", false},
        {"/opt/apps/Zephon.app/Contents/MacOS/Zephon2", false},
        {"/opt/apps/Other.app/Contents/MacOS/Zephon", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string text = Report("2024-02-03 04:05:06", "7.03", c.path);
        EXPECT_EQ(LCrashReportJudgeText(text.data(), text.size(), kIdentity).matches, c.matches);
    }
}

TEST(CrashReportFindTest, TheNewestMatchingReportWins) {
    TemporaryFolder folder;
    // Zephon_b is newest among the reports that match on every header. Zephon_c has another
    // version and Other_d's name is not the program's, so both are passed over.
    WriteFile(folder.Path("Zephon_a.crash"), Report("2024-02-03 04:05:06"));
    WriteFile(folder.Path("Zephon_b.crash"), Report("2024-02-04 04:05:06"));
    // Newer, but of another version: it hides nothing.
    WriteFile(folder.Path("Zephon_c.crash"), Report("2024-02-05 04:05:06", "7.02"));
    // Newer, but not named for the program.
    WriteFile(folder.Path("Other_d.crash"), Report("2024-02-06 04:05:06"));
    char path[260];
    time_t when = 0;
    ASSERT_TRUE(LCrashReportFindLatest(folder.folder.c_str(), kIdentity, path, &when));
    EXPECT_EQ(std::string(path), folder.Path("Zephon_b.crash"));
    EXPECT_EQ(when, Local(2024, 2, 4, 4, 5, 6));
    // The .ips file is judged by its name alone, so "{}" as content is enough. Its time of
    // 23:59:59 on the 4th beats Zephon_b.
    WriteFile(folder.Path("Zephon-2024-02-04-235959.ips"), "{}");
    ASSERT_TRUE(LCrashReportFindLatest(folder.folder.c_str(), kIdentity, path, &when));
    EXPECT_EQ(std::string(path), folder.Path("Zephon-2024-02-04-235959.ips"));
}

TEST(CrashReportFindTest, OfEqualTimesTheLaterNameWins) {
    TemporaryFolder folder;
    // The two reports have equal times, so the later name wins whichever was written first; a null
    // time pointer is accepted.
    WriteFile(folder.Path("Zephon_2.crash"), Report("2024-02-03 04:05:06"));
    WriteFile(folder.Path("Zephon_1.crash"), Report("2024-02-03 04:05:06"));
    char path[260];
    ASSERT_TRUE(LCrashReportFindLatest(folder.folder.c_str(), kIdentity, path, nullptr));
    EXPECT_EQ(std::string(path), folder.Path("Zephon_2.crash"));
}

TEST(CrashReportFindTest, NothingMatchesInAnEmptyOrMissingFolder) {
    TemporaryFolder folder;
    WriteFile(folder.Path("Zephon_a.crash"), Report("2024-02-03 04:05:06", "6.00"));
    char path[260] = "old";
    // A version 6.00 report does not match; the path buffer is cleared to empty on failure.
    EXPECT_FALSE(LCrashReportFindLatest(folder.folder.c_str(), kIdentity, path, nullptr));
    EXPECT_STREQ(path, "");
    EXPECT_FALSE(LCrashReportFindLatest(folder.Path("missing").c_str(), kIdentity, path, nullptr));
}

TEST(CrashReportFindTest, AThousandTwoHundredEntriesAreAllJudged) {
    TemporaryFolder folder;
    for (int i = 0; i < 1200; ++i) {
        char name[64];
        snprintf(name, sizeof name, "Zephon_%04d.crash", i);
        char date[64];
        // Every other date is i seconds past midnight: the hour is always 0 below 3600, so i of
        // 1199 gives 00:19:59. Entry 1100 gets a later year and must still be found.
        snprintf(date, sizeof date, "2020-01-01 %02d:%02d:%02d", i / 3600, i / 60 % 60, i % 60);
        // The newest one lies past the thousandth entry.
        WriteFile(folder.Path(name), Report(i == 1100 ? "2023-01-01 00:00:00" : date));
    }
    char path[260];
    time_t when = 0;
    ASSERT_TRUE(LCrashReportFindLatest(folder.folder.c_str(), kIdentity, path, &when));
    EXPECT_EQ(std::string(path), folder.Path("Zephon_1100.crash"));
    EXPECT_EQ(when, Local(2023, 1, 1, 0, 0, 0));
}

}  // namespace
