/*
 * Checks Bundle lookup on a fake app folder that the fixture rebuilds in a new temp folder for
 * each test. The folder has Contents/Info.plist, an executable under Contents/MacOS and an empty
 * Resources folder. A bundle is reached either from its executable, resolving symlinks, or from
 * its folder, whose Info names the executable. Every expected path is built with the same fixture
 * helpers that made the files. The tests also cover an executable outside any bundle, Info files
 * of the wrong shape, paths that give no bundle, and the process-wide main bundle.
 */
#include "platform/cf/bundle.h"
#include "platform/cf/cf_string.h"

#include "test_support.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace platform::cf {
namespace {

// The executable name here must match the file SetUp writes, or the folder-path tests could not
// find it through Info.
const char* const kInfoPlist =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<plist version=\"1.0\"><dict>\n"
    "<key>CFBundleIdentifier</key><string>com.trelmsoftware.zephon</string>\n"
    "<key>CFBundleExecutable</key><string>Zephon</string>\n"
    "<key>CFBundleVersion</key><string>7.03</string>\n"
    "</dict></plist>\n";

// Zephon.app/Contents/{Info.plist, MacOS/Zephon, Resources/}
class BundleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(App() + "/Contents/MacOS");
        std::filesystem::create_directories(App() + "/Contents/Resources");
        test::WriteFile(App() + "/Contents/Info.plist", kInfoPlist);
        test::WriteFile(Executable(), "#!/bin/false\n");
        chmod(Executable().c_str(), 0755);
    }

    std::string App() const { return folder_.Join("Zephon.app"); }
    std::string Executable() const { return App() + "/Contents/MacOS/Zephon"; }

    test::TempFolder folder_;
};

TEST_F(BundleTest, FoundFromItsExecutable)
{
    OwnedRef<const Bundle> bundle(Bundle::CreateForExecutable(Executable()));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->BundlePath(), App());
    EXPECT_EQ(bundle->ExecutablePath(), Executable());
    EXPECT_EQ(bundle->ResourcesPath(), App() + "/Contents/Resources");
    // PlugIns is expected even though SetUp never creates it, so this path is derived from the
    // bundle path and not looked up on disk.
    EXPECT_EQ(bundle->BuiltInPlugInsPath(), App() + "/Contents/PlugIns");
    ASSERT_NE(bundle->Identifier(), nullptr);
    EXPECT_EQ(bundle->Identifier()->UTF8(), "com.trelmsoftware.zephon");
    const String* version = As<String>(bundle->GetValueForInfoDictionaryKey("CFBundleVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->UTF8(), "7.03");
}

TEST_F(BundleTest, FoundFromItsFolderWithTheExecutableOfItsInfo)
{
    // The trailing slash is dropped: BundlePath must equal App(), which has no trailing slash.
    OwnedRef<const Bundle> bundle(Bundle::CreateWithPath(App() + "/"));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->BundlePath(), App());
    EXPECT_EQ(bundle->ExecutablePath(), Executable());
}

TEST_F(BundleTest, LinkedExecutableLeadsToTheRealBundle)
{
    std::string link = folder_.Join("zephon-link");
    ASSERT_EQ(symlink(Executable().c_str(), link.c_str()), 0);
    OwnedRef<const Bundle> bundle(Bundle::CreateForExecutable(link));
    ASSERT_TRUE(bundle);
    // The link sits outside the app, so the bundle can only be found by resolving the link to the
    // real executable.
    EXPECT_EQ(bundle->BundlePath(), App());
}

TEST_F(BundleTest, ExecutableOutsideABundleMakesAFlatOne)
{
    std::filesystem::create_directories(folder_.Join("bin"));
    std::string tool = folder_.Join("bin/tool");
    test::WriteFile(tool, "x");
    OwnedRef<const Bundle> bundle(Bundle::CreateForExecutable(tool));
    ASSERT_TRUE(bundle);
    // With no Contents folder above it, the executable's own folder serves as both the bundle path
    // and the resources path.
    EXPECT_EQ(bundle->BundlePath(), folder_.Join("bin"));
    EXPECT_EQ(bundle->ResourcesPath(), folder_.Join("bin"));
    EXPECT_EQ(bundle->Identifier(), nullptr);
    EXPECT_EQ(bundle->InfoDictionary()->Count(), 0u);
}

TEST_F(BundleTest, InfoOfTheWrongShapeGivesNoValues)
{
    test::WriteFile(App() + "/Contents/Info.plist", "<plist><dict><key>CFBundleIdentifier</key><integer>5</integer></dict></plist>");
    OwnedRef<const Bundle> typed(Bundle::CreateWithPath(App()));
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->Identifier(), nullptr); // not a string
    EXPECT_EQ(typed->ExecutablePath(), Executable()); // named after the bundle

    test::WriteFile(App() + "/Contents/Info.plist", "<plist><array/></plist>");
    OwnedRef<const Bundle> wrongRoot(Bundle::CreateWithPath(App()));
    ASSERT_TRUE(wrongRoot);
    // A root that is not a dictionary still yields a bundle, only with an empty Info dictionary.
    EXPECT_EQ(wrongRoot->InfoDictionary()->Count(), 0u);

    // An Info file cut off mid-string still yields a bundle, only without an identifier.
    test::WriteFile(App() + "/Contents/Info.plist", "<plist><dict><key>CFBundleIdentifier</key><string>cut");
    OwnedRef<const Bundle> broken(Bundle::CreateWithPath(App()));
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->Identifier(), nullptr);
}

TEST_F(BundleTest, MissingPathsGiveNoBundle)
{
    EXPECT_EQ(Bundle::CreateWithPath(folder_.Join("Missing.app")), nullptr);
    EXPECT_EQ(Bundle::CreateWithPath(Executable()), nullptr); // a file, not a folder
    EXPECT_EQ(Bundle::CreateForExecutable(folder_.Join("missing")), nullptr);
    EXPECT_EQ(Bundle::CreateWithPath(""), nullptr);
}

TEST(MainBundle, IsTheRunningProgramsFolderAndStaysTheSame)
{
    const Bundle* main = Bundle::Main();
    ASSERT_NE(main, nullptr);
    // Two calls give the same pointer and the test never releases it, so Main hands out one shared
    // instance rather than a new reference.
    EXPECT_EQ(main, Bundle::Main());
    // The expected path is the canonical target of /proc/self/exe, so it is absolute with every
    // symlink resolved.
    EXPECT_EQ(main->ExecutablePath(), std::filesystem::canonical("/proc/self/exe").string());
}

} // namespace
} // namespace platform::cf
