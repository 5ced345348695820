/*
 * Tests how os-release text is parsed into sysinfo::OsRelease, how the one-line system description
 * is built from it and the kernel's uname fields, and the readers on the running system.
 * ParseOsRelease reports whether any known key was seen. DescribeOperatingSystem joins a release
 * part and a kernel part with "; ", leaving out whichever part is empty.
 */
#include "platform/sysinfo/os_release.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <string>

namespace {

const char* const kDebian =
    "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
    "NAME=\"Debian GNU/Linux\"\n"
    "VERSION_ID=\"12\"\n"
    "VERSION=\"12 (bookworm)\"\n"
    "VERSION_CODENAME=bookworm\n"
    "ID=debian\n"
    "HOME_URL=\"https://www.debian.org/\"\n";

// In the expectations the fields run name, version, versionId, id, prettyName. Double quotes allow
// backslash escapes of a quote, a backslash and a dollar sign, and single quotes are simply
// stripped. Spaces around the key and value and a trailing CR are trimmed. Comments, blank lines
// and lines without '=' are skipped, and a repeated key keeps its last value.
TEST(OsRelease, ParsesTheDistributionFields) {
    struct Case {
        const char* name;
        const char* text;
        bool found;
        sysinfo::OsRelease expected;
    };
    const Case cases[] = {
        {"debian", kDebian, true, {"Debian GNU/Linux", "12 (bookworm)", "12", "debian", "Debian GNU/Linux 12 (bookworm)"}},
        {"unquoted and single-quoted", "NAME=Fedora Linux\nVERSION_ID=40\nPRETTY_NAME='Fedora Linux 40'\n", true,
         {"Fedora Linux", "", "40", "", "Fedora Linux 40"}},
        {"escapes inside double quotes", "PRETTY_NAME=\"Say \\\"hi\\\" \\\\ \\$HOME\"\n", true,
         {"", "", "", "", "Say \"hi\" \\ $HOME"}},
        {"comments, blanks, junk and spaces", "# NAME=Commented\n\n  \njunk line\n  ID = arch \r\nNAME=\"Arch\"", true,
         {"Arch", "", "", "arch", ""}},
        {"a later line wins", "ID=a\nID=b\n", true, {"", "", "", "b", ""}},
        {"an empty value", "NAME=\"\"\n", true, {"", "", "", "", ""}},
        {"a lone quote is kept", "NAME=\"\n", true, {"\"", "", "", "", ""}},
        {"nothing known", "FOO=bar\n# x\n", false, {}},
        {"empty", "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sysinfo::OsRelease release;
        // The "stale" name shows that fields are reset: in the "nothing known" and "empty" cases
        // the parse returns false and the name is still empty.
        release.name = "stale";
        EXPECT_EQ(sysinfo::ParseOsRelease(c.text, release), c.found);
        EXPECT_EQ(release.name, c.expected.name);
        EXPECT_EQ(release.version, c.expected.version);
        EXPECT_EQ(release.versionId, c.expected.versionId);
        EXPECT_EQ(release.id, c.expected.id);
        EXPECT_EQ(release.prettyName, c.expected.prettyName);
    }
}

// The release part is the pretty name if present, else the name and version joined by a space,
// else the name alone. The kernel part is name, release and machine joined by spaces, and the "; "
// appears only when both parts are non-empty.
TEST(OsRelease, Description) {
    const sysinfo::KernelInfo linux{"Linux", "6.1.0-18-amd64", "x86_64"};
    struct Case {
        const char* name;
        sysinfo::OsRelease release;
        sysinfo::KernelInfo kernel;
        const char* text;
    };
    const Case cases[] = {
        {"pretty name", {"Debian GNU/Linux", "12 (bookworm)", "12", "debian", "Debian GNU/Linux 12 (bookworm)"}, linux,
         "Debian GNU/Linux 12 (bookworm); Linux 6.1.0-18-amd64 x86_64"},
        {"name and version", {"Alpine", "3.19", "", "", ""}, linux, "Alpine 3.19; Linux 6.1.0-18-amd64 x86_64"},
        {"name only", {"Alpine", "", "", "", ""}, linux, "Alpine; Linux 6.1.0-18-amd64 x86_64"},
        {"no os-release", {}, linux, "Linux 6.1.0-18-amd64 x86_64"},
        {"no kernel", {"", "", "", "", "Debian"}, {}, "Debian"},
        {"nothing", {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sysinfo::DescribeOperatingSystem(c.release, c.kernel), c.text);
    }
}

TEST(OsRelease, RunningSystem) {
    sysinfo::KernelInfo kernel;
    ASSERT_TRUE(sysinfo::ReadKernelInfo(kernel));
    struct utsname names {};
    ASSERT_EQ(uname(&names), 0);
    // The kernel fields must be the uname sysname, release and machine strings unchanged.
    EXPECT_EQ(kernel.name, names.sysname);
    EXPECT_EQ(kernel.release, names.release);
    EXPECT_EQ(kernel.machine, names.machine);

    const std::string description = sysinfo::DescribeRunningOperatingSystem();
    EXPECT_NE(description.find(kernel.release), std::string::npos) << description;
    sysinfo::OsRelease release;
    if (sysinfo::ReadOsRelease(release) && !release.prettyName.empty()) {
        // rfind with position 0 finds only a prefix, so this checks that the description starts
        // with the pretty name, and only when os-release can be read and has one.
        EXPECT_EQ(description.rfind(release.prettyName, 0), 0u) << description;
    }
}

}  // namespace
