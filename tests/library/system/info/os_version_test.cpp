/*
 * Checks the OS version helpers: LParseOSVersionText splits dotted text into three numbers,
 * LGetOSVersion and LGetOSVersionShort report the version taken from the platform variable, with
 * 15.1.0 when it is missing or unparseable, and the IsOS functions compare that version with named
 * releases. Cases that depend on the variable run through InChild.
 */
#include "library/system/info/os_version.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/sysinfo/platform_version.h"

namespace {

TEST(OSVersionText, SplitsAtTheDots) {
    struct Case {
        const char* text;
        bool complete;
        int major, minor, patch;
    };
    // Missing parts become 0, parts past the third are dropped and non-numeric parts read as 0;
    // only empty text or a leading dot fails, and then nothing is written.
    const Case cases[] = {
        {"14.2", true, 14, 2, 0},
        {"11.7.10", true, 11, 7, 10},
        {"13", true, 13, 0, 0},
        {"12.6.1", true, 12, 6, 1},
        {"10.15.7.1", true, 10, 15, 7},
        {"15.", true, 15, 0, 0},
        {"15..3", true, 15, 0, 3},
        {"x.y", true, 0, 0, 0},
        {"", false, -1, -1, -1},
        {".5", false, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Presetting -1 shows which outputs a failed parse leaves unwritten.
        int major = -1;
        int minor = -1;
        int patch = -1;
        EXPECT_EQ(LParseOSVersionText(c.text, major, minor, patch), c.complete);
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
        EXPECT_EQ(patch, c.patch);
    }
}

// The version is read once per process: each setting is tried in a child,
// which answers through its exit status.
bool InChild(const char* version, const std::function<bool()>& check) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        if (version != nullptr) {
            // Only the child's environment carries the setting; a null version removes the
            // variable so the default applies.
            setenv(sysinfo::kPlatformVersionVariable, version, 1);
        } else {
            unsetenv(sysinfo::kPlatformVersionVariable);
        }
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Both overloads of LGetOSVersion, with and without the patch number, must agree with the expected
// numbers.
bool VersionIs(unsigned major, unsigned minor, unsigned patch) {
    unsigned char a = 0;
    unsigned char b = 0;
    unsigned char c = 0;
    LGetOSVersion(a, b, c);
    unsigned char d = 0;
    unsigned char e = 0;
    LGetOSVersion(d, e);
    return a == major && b == minor && c == patch && d == major && e == minor;
}

TEST(OSVersion, ComesFromThePlatformSetting) {
    struct Case {
        const char* setting;
        unsigned major, minor, patch;
        const char* text;
    };
    // Each setting must come back in all three forms, the short text always with three parts, as
    // "13" becoming "13.0.0".
    const Case cases[] = {
        {"14.2", 14, 2, 0, "14.2.0"},
        {"11.7.10", 11, 7, 10, "11.7.10"},
        {"13", 13, 0, 0, "13.0.0"},
        {"12.6.1", 12, 6, 1, "12.6.1"},
        // Without a usable setting the default stands.
        {nullptr, 15, 1, 0, "15.1.0"},
        {"", 15, 1, 0, "15.1.0"},
        {".3", 15, 1, 0, "15.1.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting != nullptr ? c.setting : "(not set)");
        EXPECT_TRUE(InChild(c.setting, [&] {
            char text[260];
            LGetOSVersionShort(text);
            return VersionIs(c.major, c.minor, c.patch) && strcmp(text, c.text) == 0;
        }));
    }
}

TEST(OSVersion, DefaultLiesInsideTheSupportedRange) {
    EXPECT_TRUE(InChild(nullptr, [] { return IsOSMacMavericksOrLater() && !IsOSLaterThanSupported(); }));
    // The default 15.1 equals the latest supported version, so it counts as supported and as
    // Mavericks or later.
    EXPECT_STREQ(LGetOSLatestSupported(), "15.1");
}

TEST(OSVersion, ComparisonsWithNamedVersions) {
    EXPECT_TRUE(InChild("14.2", [] { return IsOSSonomaOrLater() && !IsOSSequoiaOrLater(); }));
    // 11.0 is at or after 10.15 yet not equal to it, so the comparison runs across majors.
    EXPECT_TRUE(InChild("11.0", [] { return IsOSMacVersionOrLater(10, 15) && !IsOSMacVersion(10, 15); }));
    EXPECT_TRUE(InChild("10.15", [] { return IsOSMacVersion(10, 15) && IsOSCatalinaOrLater() && !IsOSBigSurOrLater(); }));
    EXPECT_TRUE(InChild("16.0", [] { return IsOSLaterThanSupported() && IsOSSequoiaOrLater(); }));
    // 15.9 is not later than supported while 16.0 is, so a higher minor under the same major does
    // not count.
    EXPECT_TRUE(InChild("15.9", [] { return !IsOSLaterThanSupported(); }));
    EXPECT_TRUE(InChild("10.8", [] { return !IsOSMacMavericksOrLater() && IsOSMacVersionOrLater(10, 8); }));

    // Each named test against the versions just below and at its own.
    struct Case {
        bool (*test)();
        const char* below;
        const char* at;
    };
    // From 12.0 on, the "below" value is a high minor of the previous major, so each test must
    // look at the major number.
    const Case cases[] = {
        {IsOSMacMavericksOrLater, "10.8", "10.9"}, {IsOSYosemiteOrLater, "10.9", "10.10"},
        {IsOSElCapitanOrLater, "10.10", "10.11"},  {IsOSSierraOrLater, "10.11", "10.12"},
        {IsOSHighSierraOrLater, "10.12", "10.13"}, {IsOSMojaveOrLater, "10.13", "10.14"},
        {IsOSCatalinaOrLater, "10.14", "10.15"},   {IsOSBigSurOrLater, "10.15", "11.0"},
        {IsOSMontereyOrLater, "11.7", "12.0"},     {IsOSVenturaOrLater, "12.9", "13.0"},
        {IsOSSonomaOrLater, "13.6", "14.0"},       {IsOSSequoiaOrLater, "14.7", "15.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        // Each named test must be false just below its release and true at it.
        EXPECT_TRUE(InChild(c.below, [&] { return !c.test(); }));
        EXPECT_TRUE(InChild(c.at, [&] { return c.test(); }));
    }
}

}  // namespace
