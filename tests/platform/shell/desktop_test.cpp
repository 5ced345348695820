/*
 * Tests the desktop helpers against a RecordingLauncher that SetDesktopLauncher swaps in, so
 * nothing reaches the real desktop. The fixture installs the recorder in SetUp and restores the
 * previous launcher in TearDown. Reveal tests play the file manager by calling the stored done
 * callbacks by hand, and check the fallback that opens the containing folder when the answer is
 * false. Path cases check how file paths are escaped into file URIs.
 */
#include "platform/shell/desktop.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace platform::shell {
namespace {

// Records what would have reached the desktop.
class RecordingLauncher final : public DesktopLauncher {
public:
    bool LaunchDefaultForUri(const std::string& uri) override
    {
        launched.push_back(uri);
        // Tests set launchResult to make a launch fail.
        return launchResult;
    }
    // The file manager's answer comes when the test gives it.
    void ShowItems(const std::vector<std::string>& uris, std::function<void(bool)> done) override
    {
        shown.push_back(uris);
        // Keeps done unanswered; the index matches the order of the ShowItems calls.
        answers.push_back(std::move(done));
    }

    std::vector<std::string> launched;
    std::vector<std::vector<std::string>> shown;
    std::vector<std::function<void(bool)>> answers;
    bool launchResult = true;
};

class DesktopTest : public ::testing::Test {
protected:
    // SetDesktopLauncher returns the launcher it replaces, which TearDown puts back so later tests
    // see the original.
    void SetUp() override { previous_ = SetDesktopLauncher(&launcher_); }
    void TearDown() override { SetDesktopLauncher(previous_); }

    RecordingLauncher launcher_;
    DesktopLauncher* previous_ = nullptr;
};

TEST_F(DesktopTest, OpenUriHandsTheUriOverUnchanged)
{
    // The query, the percent escape and the fragment are passed through as they are.
    EXPECT_TRUE(OpenUri("https://example.com/help?topic=a%20b#top"));
    EXPECT_EQ(launcher_.launched, (std::vector<std::string>{"https://example.com/help?topic=a%20b#top"}));
    launcher_.launchResult = false;
    EXPECT_FALSE(OpenUri("https://example.com/"));
    EXPECT_FALSE(OpenUri(""));
    // A size of 2 shows the failing URI reached the launcher but the empty one never did.
    EXPECT_EQ(launcher_.launched.size(), 2u);
}

struct PathCase {
    const char* name;
    const char* path;
    const char* uri;
};

// GoogleTest uses this to print a parameter, so failure messages show only the case name.
void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

class FileUriTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(FileUriTest, EscapesWhatAUriCannotHold)
{
    EXPECT_EQ(FileUriFromPath(GetParam().path), GetParam().uri);
}

// Cases: a space becomes %20, each byte of UTF-8 is percent-encoded, and #, ? and % are escaped.
// An empty path gives an empty string.
INSTANTIATE_TEST_SUITE_P(
    Paths, FileUriTest,
    ::testing::Values(PathCase{"plain", "/tmp/a.wav", "file:///tmp/a.wav"},
                      PathCase{"space", "/tmp/My Recordings/a b.wav", "file:///tmp/My%20Recordings/a%20b.wav"},
                      PathCase{"accent", "/tmp/caf\xC3\xA9", "file:///tmp/caf%C3%A9"},
                      PathCase{"marks", "/tmp/a#b?c%d", "file:///tmp/a%23b%3Fc%25d"},
                      PathCase{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopTest, OpenPathOpensTheFileUri)
{
    EXPECT_TRUE(OpenPath("/home/user/Music/song one.wav"));
    EXPECT_EQ(launcher_.launched, (std::vector<std::string>{"file:///home/user/Music/song%20one.wav"}));
}

TEST_F(DesktopTest, RevealShowsTheItemsInTheFileManager)
{
    EXPECT_TRUE(RevealItems({"/data/rec 1.wav", "/data/rec2.wav"}));
    ASSERT_EQ(launcher_.shown.size(), 1u);
    EXPECT_EQ(launcher_.shown[0], (std::vector<std::string>{"file:///data/rec%201.wav", "file:///data/rec2.wav"}));
    // A true answer means the file manager showed the items, so no fallback runs.
    launcher_.answers[0](true);
    EXPECT_TRUE(launcher_.launched.empty());
}

TEST_F(DesktopTest, RevealOpensTheFolderWhenNoFileManagerTakesTheItems)
{
    EXPECT_TRUE(RevealItems({"/data/sub/rec.wav"}));
    EXPECT_TRUE(launcher_.launched.empty()) << "nothing happens before the answer";
    launcher_.answers[0](false);
    EXPECT_EQ(launcher_.launched, (std::vector<std::string>{"file:///data/sub"}));
    launcher_.launched.clear();
    // A trailing slash is ignored when taking the parent: /data/sub/folder/ also opens /data/sub.
    EXPECT_TRUE(RevealItems({"/data/sub/folder/"}));
    launcher_.answers[1](false);
    EXPECT_EQ(launcher_.launched, (std::vector<std::string>{"file:///data/sub"}));
}

TEST_F(DesktopTest, RevealOfNothingDoesNothing)
{
    // An empty list returns false and asks neither the file manager nor the launcher.
    EXPECT_FALSE(RevealItems({}));
    EXPECT_TRUE(launcher_.shown.empty());
    EXPECT_TRUE(launcher_.launched.empty());
}

// Not a fixture test, so it restores the original launcher itself at the end.
TEST(DesktopLauncherSwap, ReturnsTheLauncherItReplaces)
{
    RecordingLauncher first;
    RecordingLauncher second;
    DesktopLauncher* original = SetDesktopLauncher(&first);
    EXPECT_EQ(SetDesktopLauncher(&second), &first);
    EXPECT_EQ(SetDesktopLauncher(original), &second);
}

} // namespace
} // namespace platform::shell
