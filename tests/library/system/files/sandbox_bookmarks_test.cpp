/*
 * Tests LSandboxBookmarkManager and LSandboxBookmarkItem, which keep security-scoped bookmarks for
 * paths outside the sandbox container, along with the LFile path helpers that rely on them. The
 * fixture builds the container with TemporarySettingsHome and makes files under the test folder,
 * which lies outside it. It creates the manager singleton before each test and destroys it
 * afterwards. Items are listed as files or folders, and each has a use count that follows its
 * stored keys, retains and releases. Keys are saved in the preferences under a key list that a
 * restart reads back.
 */
#include "library/system/files/sandbox_bookmarks.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/system/settings/user_settings.h"
#include "platform/cf/cf_data.h"
#include "platform/cf/preferences.h"
#include "tests/library/system/settings_home.h"
#include "tests/library/system/temporary_folder.h"

namespace {

using platform::cf::OwnedRef;

// HOME is the container; the test's own folder lies outside it.
class SandboxBookmarks : public TemporaryFolderTest {
protected:
    void SetUp() override {
        TemporaryFolderTest::SetUp();
        // The container is the fake settings home, so anything under it counts as inside, and the
        // test's own folder counts as outside.
        container = home.Folder();
        WriteFile(Path("outside.txt"), "x");
        MakeFolder(Path("Disk/Music"));
        WriteFile(Path("Disk/Music/song.wav"), "x");
        // Each test gets a fresh manager, destroyed in TearDown, so no items carry over between
        // tests. Restart repeats the pair to reload from the stored settings.
        LSandboxBookmarkManager::Create();
    }

    void TearDown() override {
        LSandboxBookmarkManager::Destroy();
        TemporaryFolderTest::TearDown();
    }

    static LSandboxBookmarkManager& Manager() { return *LSandboxBookmarkManager::pInstance; }

    static bool Add(const std::string& path, bool save, const char* key) {
        // Directories get a folder URL, so folder paths are registered as folders.
        const bool folder = std::filesystem::is_directory(path);
        OwnedRef<const platform::cf::URL> url(platform::cf::URL::CreateWithFilePath(path, folder));
        return LSandboxBookmarkManager::AddFilePath(path.c_str(), url.get(), true, save, key);
    }

    // The count covers both lists, files and folders.
    static size_t ItemCount() {
        size_t count = 0;
        for (LListConstIterator<LSandboxBookmarkItem> it(Manager().GetFiles()); it.IsValid(); it.Next()) ++count;
        for (LListConstIterator<LSandboxBookmarkItem> it(Manager().GetFolders()); it.IsValid(); it.Next()) ++count;
        return count;
    }

    static std::vector<std::string> StoredKeys() {
        std::vector<std::string> keys;
        // As returns null when the stored value is missing or is not an array, which gives an
        // empty list.
        OwnedRef<const platform::cf::Object> value(
            platform::cf::CopyPreferenceValue(kLSandboxBookmarkKeysKey, kLSettingsApplicationID));
        const auto* array = platform::cf::As<platform::cf::Array>(value.get());
        for (size_t i = 0; array != nullptr && i < array->Count(); ++i) {
            keys.push_back(platform::cf::As<platform::cf::String>(array->Get(i))->UTF8());
        }
        return keys;
    }

    static void Restart() {
        LSandboxBookmarkManager::Destroy();
        LSandboxBookmarkManager::Create();
    }

    TemporarySettingsHome home;
    std::string container;
};

TEST_F(SandboxBookmarks, ContainerPathsNeedNoBookmark) {
    const std::string inside = container + "/document.txt";
    std::ofstream(inside) << "x";
    EXPECT_TRUE(LSandboxBookmarkManager::IsAccessAllowedByEntitlement(inside.c_str(), false));
    // Adding a path inside the container succeeds but registers and stores nothing.
    EXPECT_TRUE(Add(inside, true, "inside"));
    EXPECT_EQ(ItemCount(), 0u);
    EXPECT_TRUE(StoredKeys().empty());

    // A link in the container that leads out of it needs one.
    const std::string link = container + "/Music";
    // The link lies inside the container but resolves outside it, so files reached through it are
    // outside too.
    std::filesystem::create_directory_symlink(Path("Disk/Music"), link);
    EXPECT_FALSE(LSandboxBookmarkManager::IsAccessAllowedByEntitlement((link + "/song.wav").c_str(), false));
    EXPECT_FALSE(LSandboxBookmarkManager::IsAccessAllowedByEntitlement(Path("outside.txt").c_str(), false));
}

TEST_F(SandboxBookmarks, AddingStoresOneItemUnderItsKey) {
    EXPECT_TRUE(Add(Path("outside.txt"), true, "key1"));
    // A second add of a registered path succeeds, but it neither stores its key nor raises the use
    // count, as the checks below show.
    EXPECT_TRUE(Add(Path("outside.txt"), true, "key2")) << "registered already";
    ASSERT_EQ(ItemCount(), 1u);
    LSandboxBookmarkItem* item = Manager().InstanceGetBookmark(Path("OUTSIDE.TXT").c_str());
    ASSERT_NE(item, nullptr) << "paths compare without regard to case";
    EXPECT_TRUE(item->IsAccessStarted());
    EXPECT_TRUE(item->IsStored());
    EXPECT_EQ(item->GetUseCount(), 1u);
    EXPECT_EQ(StoredKeys(), (std::vector<std::string>{"key1"}));

    EXPECT_FALSE(LSandboxBookmarkManager::AddFilePathToSettings(Path("other.txt").c_str(), false, "k"))
        << "not registered";
    // AddFilePathToSettings adds a key to an item that is already registered. That raises its use
    // count from 1 to 2 and appends the key to the stored list.
    EXPECT_TRUE(LSandboxBookmarkManager::AddFilePathToSettings(Path("outside.txt").c_str(), false, "key3"));
    EXPECT_EQ(StoredKeys(), (std::vector<std::string>{"key1", "key3"}));
    EXPECT_EQ(item->GetUseCount(), 2u);
}

TEST_F(SandboxBookmarks, UseCountsDecideWhenAnItemGoes) {
    ASSERT_TRUE(Add(Path("outside.txt"), true, "key"));
    // The saved add starts the count at 1, and the two retains make it 3. The two releases bring
    // it back to 1, so the item stays. The third release reaches 0 and removes the item.
    LSandboxBookmarkManager::Retain(Path("outside.txt").c_str());
    LSandboxBookmarkManager::Retain(Path("outside.txt").c_str());
    LSandboxBookmarkManager::Release(Path("outside.txt").c_str());
    LSandboxBookmarkManager::Release(Path("outside.txt").c_str());
    EXPECT_EQ(ItemCount(), 1u);
    LSandboxBookmarkManager::Release(Path("outside.txt").c_str());
    EXPECT_EQ(ItemCount(), 0u);

    // An add without saving stores no key, so the use count starts at 0.
    ASSERT_TRUE(Add(Path("outside.txt"), false, nullptr));
    EXPECT_EQ(Manager().InstanceGetBookmark(Path("outside.txt").c_str())->GetUseCount(), 0u);
    LSandboxBookmarkManager::Release(Path("outside.txt").c_str());
    EXPECT_EQ(ItemCount(), 0u) << "a use count of 0 goes at the first release";
}

TEST_F(SandboxBookmarks, AFolderCoversEverythingBelowIt) {
    ASSERT_TRUE(Add(Path("Disk/Music"), false, nullptr));
    // A path below a registered folder finds that folder as its parent bookmark.
    EXPECT_EQ(Manager().InstanceGetParentBookmark(Path("Disk/Music/song.wav").c_str()),
              Manager().InstanceGetBookmark(Path("Disk/Music").c_str()));
    struct Case {
        std::string path;
        bool started;
    };
    const Case cases[] = {{Path("Disk/Music/song.wav"), true},
                          {Path("Disk/music/new.wav"), true},
                          {Path("Disk/Music"), true},
                          {Path("outside.txt"), false}};
    // The folder covers files that do not exist yet and a different letter case in the folder
    // name, as new.wav under music shows. A path outside the folder is not started.
    for (const Case& c : cases) EXPECT_EQ(LSandboxBookmarkManager::IsAccessStarted(c.path.c_str()), c.started) << c.path;

    // Start on a started item and Stop on a stopped one both return false. Stopping the folder
    // also ends access for the files below it.
    EXPECT_FALSE(LSandboxBookmarkManager::StartAccessingSecurityScopedResource(Path("Disk/Music").c_str()))
        << "started already";
    EXPECT_TRUE(LSandboxBookmarkManager::StopAccessingSecurityScopedResource(Path("Disk/Music").c_str()));
    EXPECT_FALSE(LSandboxBookmarkManager::IsAccessStarted(Path("Disk/Music/song.wav").c_str()));
    EXPECT_FALSE(LSandboxBookmarkManager::StopAccessingSecurityScopedResource(Path("Disk/Music").c_str()));
    EXPECT_TRUE(LSandboxBookmarkManager::StartAccessingSecurityScopedResource(Path("Disk/Music").c_str()));
    EXPECT_FALSE(LSandboxBookmarkManager::StartAccessingSecurityScopedResource(Path("none").c_str()));
}

TEST_F(SandboxBookmarks, BookmarksAreResolvedAtTheNextStart) {
    ASSERT_TRUE(Add(Path("outside.txt"), true, "file"));
    ASSERT_TRUE(Add(Path("Disk/Music"), true, "folder"));
    WriteFile(Path("gone.txt"), "x");
    ASSERT_TRUE(Add(Path("gone.txt"), true, "gone"));
    WriteFile(Path("replaced.txt"), "x");
    ASSERT_TRUE(Add(Path("replaced.txt"), true, "replaced"));
    // InstanceAddKey plus an empty data value makes a stored key whose bookmark cannot resolve.
    Manager().InstanceAddKey("empty");
    OwnedRef<const platform::cf::Data> empty(platform::cf::Data::Create("", 0));
    platform::cf::SetPreferenceValue("empty", empty.get(), kLSettingsApplicationID);

    std::filesystem::remove(Path("gone.txt"));
    // Another file at the same path is not the one the user chose.
    std::filesystem::rename(Path("replaced.txt"), Path("kept.txt"));
    WriteFile(Path("replaced.txt"), "another");

    // On restart, each stored key is resolved again. The keys for the deleted file, the replaced
    // file and the empty bookmark are dropped, which leaves file and folder.
    Restart();
    EXPECT_EQ(StoredKeys(), (std::vector<std::string>{"file", "folder"}));
    ASSERT_EQ(ItemCount(), 2u);
    LSandboxBookmarkItem* file = Manager().InstanceGetBookmark(Path("outside.txt").c_str());
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->IsAccessStarted());
    EXPECT_TRUE(file->IsStored());
    EXPECT_NE(Manager().InstanceGetBookmark(Path("Disk/Music").c_str()), nullptr);
    EXPECT_TRUE(LSandboxBookmarkManager::IsAccessStarted(Path("Disk/Music/song.wav").c_str()));
    // The value stored under a dropped key is removed from the preferences as well.
    OwnedRef<const platform::cf::Object> forgotten(platform::cf::CopyPreferenceValue("gone", kLSettingsApplicationID));
    EXPECT_FALSE(forgotten);
}

TEST_F(SandboxBookmarks, RealPathsOfContainerPaths) {
    std::filesystem::create_directory_symlink(Path("Disk/Music"), container + "/Music");
    std::filesystem::create_directory(container + "/Local");
    struct Case {
        std::string path;
        bool outside;
        std::string real;
    };
    const Case cases[] = {
        {container + "/Music/song.wav", true, Path("Disk/Music/song.wav")},
        {container + "/Music/new/file.wav", true, Path("Disk/Music/new/file.wav")},
        {container + "/Music", true, Path("Disk/Music")},
        {container + "/Local", false, ""},
        {container + "/Local/new.wav", false, ""},
        {container + "/Missing/new.wav", false, ""},
        {Path("outside.txt"), true, Path("outside.txt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        char real[260] = "stale";
        // For paths that lead outside the container, MakeNonSandboxedFilePath returns true with
        // the resolved path, even through the link to files or folders that do not exist yet. For
        // paths that stay inside, it returns false and clears the output, which the stale start
        // value shows.
        EXPECT_EQ(LFile::MakeNonSandboxedFilePath(real, c.path.c_str()), c.outside);
        EXPECT_EQ(std::string(real), c.real);
        // IsPathInSandbox only compares the path as given with the container prefix, so a path
        // through the Music link still counts as inside.
        EXPECT_EQ(LFile::IsPathInSandbox(c.path.c_str()), c.path.rfind(container, 0) == 0);
    }
}

TEST_F(SandboxBookmarks, PathsFromReferences) {
    char path[260] = "stale";
    // An empty reference succeeds with an empty path.
    EXPECT_TRUE(LFile::GetPathFromOSRef("", path));
    EXPECT_STREQ(path, "");
    const std::string inside = container + "/doc.txt";
    EXPECT_TRUE(LFile::GetPathFromOSRef(inside.c_str(), path));
    EXPECT_EQ(std::string(path), inside);
    // An outside path with no bookmark fails and clears the output.
    EXPECT_FALSE(LFile::GetPathFromOSRef(Path("outside.txt").c_str(), path));
    EXPECT_STREQ(path, "");

    ASSERT_TRUE(Add(Path("outside.txt"), false, nullptr));
    EXPECT_TRUE(LFile::GetPathFromOSRef(Path("outside.txt").c_str(), path));
    LSandboxBookmarkManager::StopAccessingSecurityScopedResource(Path("outside.txt").c_str());
    // Looking up a stopped bookmark starts its access again.
    EXPECT_TRUE(LFile::GetPathFromOSRef(Path("outside.txt").c_str(), path)) << "started again";
    EXPECT_TRUE(LSandboxBookmarkManager::IsAccessStarted(Path("outside.txt").c_str()));
}

TEST(SandboxBookmarkItem, KeysCountsAndCopies) {
    LSandboxBookmarkItem item;
    // Without a URL, access cannot start. Stopping an item that never started still succeeds.
    EXPECT_FALSE(item.StartAccessingSecurityScopedResource()) << "no URL";
    EXPECT_TRUE(item.StopAccessingSecurityScopedResource()) << "not started";
    OwnedRef<const platform::cf::URL> url(platform::cf::URL::CreateWithFilePath("/tmp/x", false));
    item.SetURL(url.get());
    item.SetPath("/tmp/x");
    // Keys are unique, so a repeated AddKey is refused, and the use count equals the number of
    // keys.
    EXPECT_TRUE(item.AddKey("a"));
    EXPECT_FALSE(item.AddKey("a"));
    EXPECT_TRUE(item.AddKey("b"));
    EXPECT_TRUE(item.AddKey("c"));
    EXPECT_EQ(item.GetUseCount(), 3u);
    EXPECT_TRUE(item.RemoveKey("a"));
    EXPECT_FALSE(item.RemoveKey("a"));
    EXPECT_EQ(item.GetUseCount(), 2u);
    ASSERT_EQ(item.GetKeys().GetItemCount(), 2u);
    // Removing a key keeps the remaining keys in their order.
    EXPECT_STREQ(item.GetKeys().GetItem(0), "b");
    EXPECT_STREQ(item.GetKeys().GetItem(1), "c");
    EXPECT_TRUE(item.StartAccessingSecurityScopedResource());

    LSandboxBookmarkItem copy;
    // Only the copy is marked as copied. It holds the same URL pointer and takes over the path,
    // the access state, the use count and the keys.
    copy.CopyFrom(item);
    EXPECT_TRUE(copy.IsCopied());
    EXPECT_FALSE(item.IsCopied());
    EXPECT_STREQ(copy.GetPath(), "/tmp/x");
    EXPECT_EQ(copy.GetURL(), url.get());
    EXPECT_TRUE(copy.IsAccessStarted());
    EXPECT_EQ(copy.GetUseCount(), 2u);
    EXPECT_EQ(copy.GetKeys().GetItemCount(), 2u);
    // The count of 3 means that item and copy each hold a reference, besides the one owned by url.
    EXPECT_EQ(platform::cf::GetRetainCount(url.get()), 3);
}

}  // namespace
