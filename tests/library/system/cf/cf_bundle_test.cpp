// Bundles made from folders, and their version numbers.

#include "library/system/cf/cf_bundle.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cf/plist_file.h"
#include "tests/library/system/temporary_folder.h"

namespace {

using namespace platform::cf;

// Builds bundles in a temporary folder and checks how LCFBundle opens them by full path and reads
// their version. MakeBundle writes a folder with Contents/MacOS and an Info.plist that holds an
// identifier and, when a version text is given, that text as the bundle version. Each case then
// compares GetVersionNumber with the expected major and minor numbers. LCFBundleParseVersion is
// also checked on bare texts.
class CFBundleTest : public TemporaryFolderTest {
protected:
    // Name.app/Contents/Info.plist with the version (none for null).
    std::string MakeBundle(const std::string& name, const char* version) {
        const std::string bundle = Path(name);
        MakeFolder(bundle + "/Contents/MacOS");
        OwnedRef<Dictionary> info(Dictionary::CreateMutable());
        OwnedRef<const String> id(String::CreateWithCString("com.trelmsoftware.zephon"));
        info->Set("CFBundleIdentifier", id.get());
        if (version != nullptr) {
            OwnedRef<const String> text(String::CreateWithCString(version));
            info->Set("CFBundleVersion", text.get());
        }
        EXPECT_TRUE(WritePropertyListToFile(info.get(), bundle + "/Contents/Info.plist"));
        return bundle;
    }
};

TEST_F(CFBundleTest, VersionNumbersOfBundles) {
    struct Case {
        const char* version;
        bool found;
        int major;
        int minor;
    };
    // -1 in a case means the outputs are left as they started: "V 7.03" gives 7 and 3, so a
    // leading letter and space are skipped and "03" reads as 3; "7.03.1" ignores the third part,
    // and "12" alone gives minor 0.
    const Case cases[] = {
        {"7.03", true, 7, 3},
        {"V 7.03", true, 7, 3},
        {"7.03.1", true, 7, 3},
        {"12", true, 12, 0},
        {"", false, -1, -1},
        {nullptr, false, -1, -1},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version != nullptr ? c.version : "(none)");
        LCFBundle bundle;
        // Each case gets its own folder, B0.app, B1.app and so on, so no case reads a bundle
        // written by an earlier one.
        bundle.CreateFromFullPath(MakeBundle("B" + std::to_string(index++) + ".app", c.version).c_str());
        ASSERT_TRUE(bundle.IsValid());
        int major = -1;
        int minor = -1;
        EXPECT_EQ(bundle.GetVersionNumber(major, minor), c.found);
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
    }
}

TEST(CFBundleVersion, ParsingVersionTexts) {
    struct Case {
        const char* text;
        bool found;
        int major;
        int minor;
    };
    // Unlike a bundle lookup, parsing a text with no digits still reports success with zeros:
    // "abc" and "V" both give 0 and 0. Only the empty text reports failure and leaves the outputs
    // at -1.
    const Case cases[] = {
        {"7.03", true, 7, 3}, {"V 7.03", true, 7, 3}, {"V7.5", true, 7, 5}, {"7.03.1", true, 7, 3},
        {"abc", true, 0, 0},  {"", false, -1, -1},    {"V", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int major = -1;
        int minor = -1;
        EXPECT_EQ(LCFBundleParseVersion(c.text, major, minor), c.found);
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
    }
}

TEST_F(CFBundleTest, FoldersThatAreNoBundle) {
    LCFBundle bundle;
    bundle.CreateFromFullPath(Path("missing.app").c_str());
    EXPECT_FALSE(bundle.IsValid());
    // The outputs start at 5 and 6 so the test can see that a failed lookup on an invalid holder
    // leaves them alone.
    int major = 5;
    int minor = 6;
    EXPECT_FALSE(bundle.GetVersionNumber(major, minor));
    EXPECT_EQ(major, 5);

    // A folder without Info.plist is a bundle without a version.
    MakeFolder(Path("bare"));
    bundle.CreateFromFullPath(Path("bare").c_str());
    ASSERT_TRUE(bundle.IsValid());
    EXPECT_FALSE(bundle.GetVersionNumber(major, minor));
    bundle.Release();
    EXPECT_FALSE(bundle.IsValid());
}

}  // namespace
