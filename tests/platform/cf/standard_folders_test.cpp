/*
 * Checks where FindStandardFolder places each kind of user folder on this platform and which
 * folders it creates. SetUp gives each test a fresh HOME and TMPDIR inside a temporary folder and
 * unsets the XDG base variables, so the parameterised cases see the HOME-based fallbacks. Other
 * tests set XDG_DATA_HOME, XDG_CACHE_HOME and XDG_CONFIG_HOME, write a user-dirs.dirs file, or
 * supply XDG_RUNTIME_DIR values, to show which inputs are used and which are ignored. The runtime
 * tests check the folder is private to the user, and that a symlink or a world-writable folder in
 * its place gives an empty result.
 */
#include "platform/cf/standard_folders.h"

#include "test_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace platform::cf {
namespace {

class StandardFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(Home());
        environment_.Set("HOME", Home());
        // Clearing these makes every folder resolve from HOME unless a test sets one again. The
        // environment restorer puts the old values back afterwards.
        for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
            environment_.Unset(name);
        environment_.Set("TMPDIR", folder_.Join("tmp"));
        std::filesystem::create_directory(folder_.Join("tmp"));
    }

    std::string Home() const { return folder_.Join("home"); }

    test::TempFolder folder_;
    test::ScopedEnvironment environment_;
};

struct FallbackCase {
    const char* name;
    StandardFolder folder;
    // An empty string gives the home folder itself, with no trailing slash appended.
    const char* underHome; // empty: the home itself
    // Whether the folder is expected to exist after the lookup. Only the applications folder is
    // reported without being created.
    bool created;
};

void PrintTo(const FallbackCase& c, std::ostream* os)
{
    *os << c.name;
}

class StandardFolderFallbackTest : public StandardFoldersTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(StandardFolderFallbackTest, LiesUnderTheHomeFolder)
{
    const FallbackCase& c = GetParam();
    std::string expected = Home() + (c.underHome[0] != '\0' ? std::string("/") + c.underHome : std::string());
    EXPECT_EQ(FindStandardFolder(c.folder), expected);
    EXPECT_EQ(std::filesystem::is_directory(expected), c.created);
    // Created subfolders must be owner-only. The home folder is skipped because SetUp created it
    // with default permissions.
    if (c.created && c.underHome[0] != '\0') {
        EXPECT_EQ(test::ModeOf(expected), 0700);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, StandardFolderFallbackTest,
    ::testing::Values(FallbackCase{"home", StandardFolder::Home, "", true},
                      FallbackCase{"data", StandardFolder::ApplicationSupport, ".local/share", true},
                      FallbackCase{"caches", StandardFolder::Caches, ".cache/Zephon", true},
                      FallbackCase{"preferences", StandardFolder::Preferences, ".config/zephon", true},
                      FallbackCase{"documents", StandardFolder::Documents, "Documents", true},
                      FallbackCase{"downloads", StandardFolder::Downloads, "Downloads", true},
                      FallbackCase{"music", StandardFolder::Music, "Music", true},
                      FallbackCase{"desktop", StandardFolder::Desktop, "Desktop", true},
                      FallbackCase{"applications", StandardFolder::UserApplications, "Applications", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StandardFoldersTest, XdgBaseFoldersComeFromTheEnvironment)
{
    // The trailing slash on the data value is dropped in the result, while caches and preferences
    // get a subfolder appended under their base.
    environment_.Set("XDG_DATA_HOME", folder_.Join("data/"));
    environment_.Set("XDG_CACHE_HOME", folder_.Join("cache"));
    environment_.Set("XDG_CONFIG_HOME", folder_.Join("config"));
    EXPECT_EQ(FindStandardFolder(StandardFolder::ApplicationSupport), folder_.Join("data"));
    EXPECT_EQ(FindStandardFolder(StandardFolder::Caches), folder_.Join("cache/Zephon"));
    EXPECT_EQ(FindStandardFolder(StandardFolder::Preferences), folder_.Join("config/zephon"));
    // The cache subfolder is created as a side effect of the lookup.
    EXPECT_TRUE(std::filesystem::is_directory(folder_.Join("cache/Zephon")));
}

TEST_F(StandardFoldersTest, RelativeXdgValuesAreIgnored)
{
    environment_.Set("XDG_DATA_HOME", "relative/data");
    // A relative value is not used, and the lookup falls back to HOME/.local/share.
    EXPECT_EQ(FindStandardFolder(StandardFolder::ApplicationSupport), Home() + "/.local/share");
}

TEST_F(StandardFoldersTest, UserDirsFileNamesTheUserFolders)
{
    environment_.Set("XDG_CONFIG_HOME", folder_.Join("config"));
    std::filesystem::create_directory(folder_.Join("config"));
    // Each line covers one parsing rule: $HOME is expanded, an absolute path with a space is kept
    // as is, backslash-escaped quotes are unescaped, and a relative path is ignored.
    test::WriteFile(folder_.Join("config/user-dirs.dirs"),
                    "# written by xdg-user-dirs-update\n"
                    "XDG_MUSIC_DIR=\"$HOME/Tunes\"\n"
                    "XDG_DOWNLOAD_DIR=\"" + folder_.Join("elsewhere/Down loads") + "\"\n"
                    "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n"
                    "XDG_DESKTOP_DIR=\"relative/desk\"\n");
    EXPECT_EQ(FindStandardFolder(StandardFolder::Music), Home() + "/Tunes");
    EXPECT_EQ(FindStandardFolder(StandardFolder::Downloads), folder_.Join("elsewhere/Down loads"));
    EXPECT_EQ(FindStandardFolder(StandardFolder::Documents), Home() + "/My \"Docs\"");
    // The relative desktop entry was rejected, so the default HOME/Desktop is used.
    EXPECT_EQ(FindStandardFolder(StandardFolder::Desktop), Home() + "/Desktop");
    EXPECT_TRUE(std::filesystem::is_directory(Home() + "/Tunes"));
}

TEST_F(StandardFoldersTest, RuntimeFolderIsPrivateUnderXdgRuntimeDir)
{
    std::string runtime = folder_.Join("run");
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    environment_.Set("XDG_RUNTIME_DIR", runtime);
    EXPECT_EQ(FindStandardFolder(StandardFolder::Runtime), runtime + "/zephon");
    // A private XDG_RUNTIME_DIR is used, with a subfolder created owner-only inside it.
    EXPECT_EQ(test::ModeOf(runtime + "/zephon"), 0700);
}

TEST_F(StandardFoldersTest, RuntimeFolderFallsBackToAPrivateTempFolder)
{
    std::string open = folder_.Join("open-run");
    ASSERT_EQ(mkdir(open.c_str(), 0755), 0);
    // mkdir's mode is reduced by the umask, so chmod sets exactly 0755 and makes the folder
    // reliably readable by others.
    chmod(open.c_str(), 0755);
    environment_.Set("XDG_RUNTIME_DIR", open); // open to others: not used
    // The fallback is TMPDIR/zephon-<uid>, so each user gets a separate folder.
    std::string expected = folder_.Join("tmp/zephon-" + std::to_string(getuid()));
    EXPECT_EQ(FindStandardFolder(StandardFolder::Runtime), expected);
    EXPECT_EQ(test::ModeOf(expected), 0700);
}

TEST_F(StandardFoldersTest, RuntimeFolderRefusesALinkOrAnOpenFolderInItsPlace)
{
    std::string place = folder_.Join("tmp/zephon-" + std::to_string(getuid()));
    std::string target = folder_.Join("target");
    ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
    ASSERT_EQ(symlink(target.c_str(), place.c_str()), 0);
    // A symlink at the fallback path is refused even though its target is private, and the result
    // is an empty string rather than the target.
    EXPECT_EQ(FindStandardFolder(StandardFolder::Runtime), "");

    ASSERT_EQ(unlink(place.c_str()), 0);
    ASSERT_EQ(mkdir(place.c_str(), 0777), 0);
    // chmod again bypasses the umask so the folder really is 0777. An existing folder open to
    // others is refused, not tightened and reused.
    chmod(place.c_str(), 0777);
    EXPECT_EQ(FindStandardFolder(StandardFolder::Runtime), "");
}

} // namespace
} // namespace platform::cf
