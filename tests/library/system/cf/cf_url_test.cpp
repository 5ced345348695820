// URL holders, file existence through URLs and the application bundle.

#include "library/system/cf/cf_url.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "tests/library/system/temporary_folder.h"

namespace {

// Checks LCFURL: building URLs from file or folder paths, from relative paths and from the running
// program's bundle, reading the path back into a buffer and testing existence. PathOf reads the
// path into a 260-byte buffer, RealPath resolves links with realpath and gives an empty string on
// failure, and FolderOf cuts a path at its last slash. LCFURLCreateAliasedAppBundle is checked
// too: it turns a bundle made from an alias folder into the .app bundle that a link in that folder
// points into.
class CFURLTest : public TemporaryFolderTest {};

std::string PathOf(const LCFURL& url) {
    char buffer[260];
    url.GetString(buffer, sizeof(buffer));
    return buffer;
}

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

TEST_F(CFURLTest, PathsOfFileAndFolderURLs) {
    MakeFolder(Path("a b"));
    WriteFile(Path("a b/\xC3\xA9t\xC3\xA9.txt"), "x");
    struct Case {
        std::string path;
        bool folder;
        std::string expected;
        bool exists;
    };
    // A folder path loses its trailing slash, and spaces, percent, hash and question mark come
    // back as typed. Both existence tests give the same answer for a file and for a folder, so
    // each checks existence rather than kind.
    const Case cases[] = {
        {Path("a b/\xC3\xA9t\xC3\xA9.txt"), false, Path("a b/\xC3\xA9t\xC3\xA9.txt"), true},
        {Path("a b"), true, Path("a b"), true},
        {Path("a b/"), true, Path("a b"), true},
        {Path("missing"), false, Path("missing"), false},
        {Path("100% #1?"), false, Path("100% #1?"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LCFURL url;
        if (c.folder) {
            url.CreateFromFolderPath(c.path.c_str());
        } else {
            url.CreateFromFilePath(c.path.c_str());
        }
        ASSERT_TRUE(url.IsValid());
        EXPECT_EQ(PathOf(url), c.expected);
        EXPECT_EQ(url.TestFileExists(), c.exists);
        EXPECT_EQ(url.TestFolderExists(), c.exists);
    }
}

TEST_F(CFURLTest, RelativePathsStartInTheCurrentFolder) {
    char current[PATH_MAX];
    ASSERT_NE(getcwd(current, sizeof(current)), nullptr);
    LCFURL url;
    // A relative path is resolved against the current working folder when the URL is made.
    url.CreateFromFilePath("some/file");
    EXPECT_EQ(PathOf(url), std::string(current) + "/some/file");
}

TEST_F(CFURLTest, EmptyHoldersAndCuts) {
    LCFURL url;
    EXPECT_FALSE(url.IsValid());
    EXPECT_EQ(PathOf(url), "");
    EXPECT_FALSE(url.TestFileExists());
    // An empty path makes no URL, leaving the holder invalid.
    url.CreateFromFilePath("");
    EXPECT_FALSE(url.IsValid());

    url.CreateFromFilePath("/\xC3\xA9\xC3\xA9");
    char small[4];
    // Four bytes hold the slash, one two-byte character and the terminator; the second character
    // is left out whole.
    url.GetString(small, sizeof(small));
    EXPECT_STREQ(small, "/\xC3\xA9");
    url.Release();
    EXPECT_FALSE(url.IsValid());
}

// Tests run as plain executables, so the bundle is the executable's folder.
TEST_F(CFURLTest, TheApplicationBundleHoldsThisProgram) {
    // realpath resolves /proc/self/exe, a Linux link, to this test's executable.
    const std::string exe = RealPath("/proc/self/exe");
    ASSERT_FALSE(exe.empty());
    CFBundleRef bundle = LCFURL::GetAppBundle();
    ASSERT_NE(bundle, nullptr);
    // Both calls return the same bundle reference.
    EXPECT_EQ(LCFURL::GetAppBundle(), bundle);

    LCFURL url;
    url.CreateFromApplicationBundle();
    EXPECT_EQ(PathOf(url), FolderOf(exe));
    url.CreateFromApplicationBundleExeFile();
    EXPECT_EQ(PathOf(url), exe);
    EXPECT_TRUE(url.TestFileExists());
    // Without a bundle layout the resources folder is the executable's folder itself, and plug-ins
    // are looked for in a PlugIns folder beside it.
    url.CreateFromApplicationBundleResourcesFolder();
    EXPECT_EQ(PathOf(url), FolderOf(exe));
    url.CreateFromApplicationBundlePluginFolder();
    EXPECT_EQ(PathOf(url), FolderOf(exe) + "/PlugIns");
}

TEST_F(CFURLTest, AnAliasFolderStandsForTheBundleItPointsInto) {
    MakeFolder(Path("Real.app/Contents/MacOS"));
    MakeFolder(Path("Zephon_alias"));
    MakeFolder(Path("Other"));
    MakeFolder(Path("Plain_alias"));
    ASSERT_EQ(symlink(Path("Real.app/Contents/MacOS").c_str(), Path("Zephon_alias/Zephon").c_str()), 0);
    ASSERT_EQ(symlink(Path("Real.app/Contents/MacOS").c_str(), Path("Other/Zephon").c_str()), 0);
    ASSERT_EQ(symlink(Path("Other").c_str(), Path("Plain_alias/Zephon").c_str()), 0);
    // A relative link is read from the alias folder, whatever the current folder.
    MakeFolder(Path("relative/Zephon_alias"));
    ASSERT_EQ(symlink("../../Real.app/Contents/MacOS", Path("relative/Zephon_alias/Zephon").c_str()), 0);

    struct Case {
        std::string folder;
        std::string expected;
    };
    // Other holds the same link as the first alias folder yet gives nothing, so the alias folder's
    // name matters. Plain_alias links to a folder that is inside no bundle, and Real.app, a bundle
    // itself, is no alias.
    const Case cases[] = {
        {Path("Zephon_alias"), RealPath(Path("Real.app"))},
        {Path("relative/Zephon_alias"), RealPath(Path("Real.app"))},
        {Path("Other"), ""},
        {Path("Plain_alias"), ""},
        {Path("Real.app"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        platform::cf::OwnedRef<const platform::cf::Bundle> main(platform::cf::Bundle::CreateWithPath(c.folder));
        ASSERT_TRUE(main);
        platform::cf::OwnedRef<const platform::cf::Bundle> aliased(LCFURLCreateAliasedAppBundle(main.get()));
        EXPECT_EQ(aliased ? aliased->BundlePath() : std::string(), c.expected);
    }
    // A null bundle gives null.
    EXPECT_EQ(LCFURLCreateAliasedAppBundle(nullptr), nullptr);
}

}  // namespace

namespace {

class CFURLFolders : public TemporaryFolderTest {};

TEST_F(CFURLFolders, IsFolderNamesExistingFoldersOnly) {
    MakeFolder(Path("folder"));
    WriteFile(Path("file"), "x");
    struct Case {
        std::string path;
        bool folder;
    };
    // IsFolder is true only for a folder that exists; a file or a missing path gives false.
    const Case cases[] = {{Path("folder"), true}, {Path("file"), false}, {Path("missing"), false}};
    for (const Case& c : cases) {
        LCFURL url;
        url.CreateFromFilePath(c.path.c_str());
        EXPECT_EQ(url.IsFolder(), c.folder) << c.path;
    }
    LCFURL none;
    EXPECT_FALSE(none.IsFolder());
}

}  // namespace
