// Shell services through a recording launcher in place of the desktop.

#include "library/system/process/shell_services.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/shell/desktop.h"
#include "tests/library/system/temporary_folder.h"

namespace {

class RecordingLauncher : public platform::shell::DesktopLauncher {
public:
    bool LaunchDefaultForUri(const std::string& uri) override {
        opened.push_back(uri);
        return true;
    }
    // The file manager answers at once here.
    void ShowItems(const std::vector<std::string>& uris, std::function<void(bool)> done) override {
        shown.push_back(uris);
        done(showSucceeds);
    }

    std::vector<std::string> opened;
    std::vector<std::vector<std::string>> shown;
    bool showSucceeds = true;
};

class ShellServicesTest : public TemporaryFolderTest {
protected:
    void SetUp() override {
        TemporaryFolderTest::SetUp();
        previous = platform::shell::SetDesktopLauncher(&launcher);
    }
    void TearDown() override {
        platform::shell::SetDesktopLauncher(previous);
        TemporaryFolderTest::TearDown();
    }

    std::string Uri(const std::string& path) const { return "file://" + path; }

    RecordingLauncher launcher;
    platform::shell::DesktopLauncher* previous = nullptr;
};

struct WebCase {
    const char* text;
    const char* opened;  // null: nothing opens
};

TEST_F(ShellServicesTest, OutsideTextsOpenOnlyWebAddresses) {
    const WebCase cases[] = {
        {"https://example.com/a b", "https://example.com/a%20b"},
        {"http://example.com/?q=1#top", "http://example.com/?q=1#top"},
        {"HTTPS://Example.com/", "HTTPS://Example.com/"},
        {"www.example.com", "http://www.example.com"},
        {"example.com/path?next=file:///etc/passwd", "http://example.com/path?next=file:///etc/passwd"},
        {"file:///etc/passwd", nullptr},
        {"FILE:///etc/passwd", nullptr},
        {"/etc/passwd", nullptr},
        {"ftp://example.com/file", nullptr},
        {"smb://server/share", nullptr},
        {"javascript://%0Aalert(1)", nullptr},
        {"", nullptr},
    };
    for (const WebCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each case, so an expectation sees only the URI that this case opened.
        launcher.opened.clear();
        LOpenWebPage(c.text);
        if (c.opened == nullptr) {
            EXPECT_TRUE(launcher.opened.empty());
        } else {
            EXPECT_EQ(launcher.opened, std::vector<std::string>{c.opened});
        }
    }
    launcher.opened.clear();
    // A null text is accepted and opens nothing.
    LOpenWebPage(nullptr);
    EXPECT_TRUE(launcher.opened.empty());
}

TEST_F(ShellServicesTest, ProgramTextsOpenLocalFilesToo) {
    const std::string page = Path("help/index.html");
    const std::string spaced = Path("help/a b.html");
    const std::string fileUrl = "file://" + page;
    struct Case {
        std::string text;
        // A std::string cannot be null, so an empty one marks a case that opens nothing.
        std::string opened;  // empty: nothing opens
    };
    const Case cases[] = {
        {fileUrl, Uri(page)},
        {page, Uri(page)},
        {spaced, Uri(Path("help/a%20b.html"))},
        {"https://example.com/help", "https://example.com/help"},
        {"www.example.com", "http://www.example.com"},
        {"ftp://example.com/file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        launcher.opened.clear();
        LOpenWebPage(c.text.c_str(), LWebPageSource::Program);
        if (c.opened.empty()) {
            EXPECT_TRUE(launcher.opened.empty());
        } else {
            EXPECT_EQ(launcher.opened, std::vector<std::string>{c.opened});
        }
    }
}

TEST_F(ShellServicesTest, LongAddressesWithoutSchemeAreCut) {
    const std::string host = "example.com/" + std::string(9000, 'a');
    LOpenWebPage(host.c_str());
    ASSERT_EQ(launcher.opened.size(), 1u);
    EXPECT_EQ(launcher.opened[0].size(), 8193u);
    EXPECT_EQ(launcher.opened[0].substr(0, 19), "http://example.com/");
}

// LCreateNSURL escapes what a URL cannot hold: the UTF-8 bytes of é become %C3%A9 and a space
// becomes %20. Reserved characters and an existing escape such as %41 stay as they are. A text
// that still cannot form a URL gives null.
TEST(CreateURL, EscapesWhatAURLCannotHold) {
    struct Case {
        const char* text;
        const char* expected;  // null: no URL
    };
    const Case cases[] = {
        {"http://example.com/a b", "http://example.com/a%20b"},
        {"http://example.com/\xC3\xA9t\xC3\xA9?x=1&y=[2]", "http://example.com/%C3%A9t%C3%A9?x=1&y=[2]"},
        {"http://user@example.com:80/p;q,r+s=t$u!v*w'x(y)#z", "http://user@example.com:80/p;q,r+s=t$u!v*w'x(y)#z"},
        {"http://example.com/%41", "http://example.com/%41"},
        // The double quote is left as it is, and no URL may hold it.
        {"say \"hi\"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // OwnedRef takes the returned reference, so each case's URL is released at the end of its
        // iteration.
        platform::cf::OwnedRef<const platform::cf::URL> url(LCreateNSURL(c.text));
        if (c.expected == nullptr) {
            EXPECT_FALSE(url);
            continue;
        }
        ASSERT_TRUE(url);
        EXPECT_EQ(url->GetString(), c.expected);
    }
    // A null text gives a null URL.
    EXPECT_EQ(LCreateNSURL(nullptr), nullptr);
}

// Reveal selects a file inside a folder that holds one: "full" shows song.wav, not its subfolder.
// A folder holding only a symbolic link, an empty folder, a plain file and a missing path are each
// shown as given. Each call makes exactly one ShowItems request.
TEST_F(ShellServicesTest, RevealingFilesAndFolders) {
    MakeFolder(Path("full/sub"));
    WriteFile(Path("full/song.wav"), "");
    MakeFolder(Path("empty"));
    MakeFolder(Path("links"));
    WriteFile(Path("target"), "");
    // The link case needs a real symbolic link; ASSERT ends the test if one cannot be made.
    ASSERT_EQ(symlink(Path("target").c_str(), Path("links/link").c_str()), 0);
    struct Case {
        std::string path;
        std::string shown;
    };
    const Case cases[] = {
        {Path("full"), Path("full/song.wav")},
        {Path("empty"), Path("empty")},
        {Path("links"), Path("links")},
        {Path("target"), Path("target")},
        {Path("missing"), Path("missing")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        launcher.shown.clear();
        LRevealInFinder(c.path.c_str());
        ASSERT_EQ(launcher.shown.size(), 1u);
        EXPECT_EQ(launcher.shown[0], std::vector<std::string>{Uri(c.shown)});
    }
    launcher.shown.clear();
    LOpenFolder(Path("empty").c_str());
    LOpenFolderSelected(Path("empty").c_str());
    // LOpenFolder and LOpenFolderSelected each go through ShowItems once.
    EXPECT_EQ(launcher.shown.size(), 2u);
}

TEST_F(ShellServicesTest, SelectingItemsOfAFolder) {
    MakeFolder(Path("recordings"));
    WriteFile(Path("recordings/one.wav"), "");
    WriteFile(Path("recordings/three.wav"), "");
    const char* names[] = {"one.wav", "two.wav", "three.wav"};
    LOpenFolderAndSelectItems(Path("recordings").c_str(), names, 3);
    ASSERT_EQ(launcher.shown.size(), 1u);
    EXPECT_EQ(launcher.shown[0], (std::vector<std::string>{Uri(Path("recordings/one.wav")), Uri(Path("recordings/three.wav"))}));

    // None exists: the folder is shown.
    MakeFolder(Path("none"));
    launcher.shown.clear();
    const char* missing[] = {"gone.wav"};
    LOpenFolderAndSelectItems(Path("none").c_str(), missing, 1);
    ASSERT_EQ(launcher.shown.size(), 1u);
    EXPECT_EQ(launcher.shown[0], std::vector<std::string>{Uri(Path("none"))});
}

// Without a file manager, the folder opens in its default application.
TEST_F(ShellServicesTest, RevealWithoutAFileManagerOpensTheFolder) {
    // ShowItems now reports failure through its callback. The test expects the reveal to open the
    // file's folder with LaunchDefaultForUri instead.
    launcher.showSucceeds = false;
    WriteFile(Path("song.wav"), "");
    LRevealInFinder(Path("song.wav").c_str());
    EXPECT_EQ(launcher.opened, std::vector<std::string>{Uri(root)});
}

}  // namespace
