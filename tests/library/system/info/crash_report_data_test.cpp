/*
 * Checks the crash-report text from LDebugGetMachineDataForCrashReport: the two figures passed in
 * come first as memfrhp and memfrlg, then machine data with physical memory in megabytes, CPUs and
 * display. Its char-array form must be one percent-encoded value. LDebugURIEncodeWhole is also
 * tested alone: it keeps unreserved characters and drops any escape that would not fit whole.
 */
#include "library/system/info/crash_report_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/system/info/memory_sizes.h"

namespace {

// The buffer starts as all NULs, so c_str() at the end cuts the string where the writer stopped.
std::string CrashText(int memfrhp, int memfrlg, size_t size = 8192) {
    std::string buffer(size, '\0');
    {
        // The writer lives in its own scope, so it is finished with the buffer before the text is
        // read.
        LFixedLengthStringWriterTemplate<char> writer(buffer.data(), buffer.size());
        LDebugGetMachineDataForCrashReport(writer, memfrhp, memfrlg);
    }
    return buffer.c_str();
}

TEST(CrashReportData, TheFiguresComeFirstThenTheMachineData) {
    const std::string text = CrashText(10, 20);
    EXPECT_EQ(text.rfind("memfrhp=10&memfrlg=20&&memphys=", 0), 0u) << text;
    // The report gives physical memory in megabytes: bytes shifted right by 20.
    const std::string memory = std::to_string(LMemoryGetPhysicalMemorySize() >> 20);
    EXPECT_NE(text.find("&&memphys=" + memory + "&cpu="), std::string::npos) << text;
    EXPECT_NE(text.find(" CPUs)&disp="), std::string::npos) << text;

    EXPECT_EQ(CrashText(-5, 0).rfind("memfrhp=-5&memfrlg=0&&", 0), 0u);
    // 22 bytes hold the 21 characters of the two figures plus a terminator, so nothing after
    // memfrlg=20 fits.
    EXPECT_EQ(CrashText(10, 20, 22), "memfrhp=10&memfrlg=20") << "the writer cuts; no '&' without room";
}

TEST(CrashReportData, TheEncodedFormIsOneValue) {
    char encoded[8194];
    LDebugGetMachineDataForCrashReport(encoded, 10, -20);
    const std::string text = encoded;
    EXPECT_EQ(text.rfind("memfrhp%3D10%26memfrlg%3D-20%26%26memphys%3D", 0), 0u) << text;
    // Once encoded, no raw '&', '=' or space is left to split the value when it is sent.
    EXPECT_EQ(text.find_first_of("&= "), std::string::npos);
}

TEST(CrashReportData, EncodingKeepsWholeEscapesOnly) {
    struct Case {
        const char* name;
        std::string text;
        size_t size;
        std::string encoded;
    };
    const Case cases[] = {
        {"unreserved characters stay", "aZ09!-._~", 100, "aZ09!-._~"},
        {"others are escaped in upper case", "a=b&c d/\xC3\xA9", 100, "a%3Db%26c%20d%2F%C3%A9"},
        {"an escape that does not fit is left out", "ab&", 5, "ab"},
        {"an escape that just fits", "ab&", 6, "ab%26"},
        {"plain characters up to the last byte", "abcdef", 4, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out(c.size, 'X');
        // With size 5, "ab" uses 2 bytes and the escape needs 3 more plus a terminator, so it is
        // left out; size 6 takes it.
        LDebugURIEncodeWhole(out.data(), out.size(), c.text.c_str());
        EXPECT_EQ(std::string(out.c_str()), c.encoded);
    }

    // A machine text of 8191 '=' signs: 2731 escapes fit in 8193 characters.
    const std::string equals(8191, '=');
    char encoded[8194];
    memset(encoded, 'X', sizeof encoded);
    LDebugURIEncodeWhole(encoded, sizeof encoded, equals.c_str());
    EXPECT_EQ(strlen(encoded), 8193u);
    // 2730 escapes fill offsets 0 to 8189, so the last escape starts at offset 8190.
    EXPECT_EQ(std::string(encoded + 8190), "%3D");
}

}  // namespace
