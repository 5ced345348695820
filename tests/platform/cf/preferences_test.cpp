/*
 * Exercises the per-domain preferences store, which keeps each domain's keys in its own
 * property-list file under the configuration folder. Each test redirects HOME and XDG_CONFIG_HOME
 * into a fresh temporary folder, so files land in config/zephon there. Values are written with
 * SetPreferenceValue or SetPreferenceValues and read back with CopyPreferenceValue or
 * CopyPreferenceKeyList. The later tests fork child processes that share the same files, to show
 * that a cached read sees another process's write and that concurrent read-modify-write cycles
 * lose no keys.
 */
#include "platform/cf/cf_number.h"
#include "platform/cf/cf_string.h"
#include "platform/cf/cf_url.h"
#include "platform/cf/preferences.h"

#include "test_support.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace platform::cf {
namespace {

constexpr const char* kDomain = "com.trelmsoftware.zephon";

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both variables point inside the temporary folder so no test touches the real user
        // configuration. FallsBackToTheHomeConfigFolder later unsets the second one to reach the
        // HOME-based path.
        environment_.Set("HOME", folder_.Join("home"));
        environment_.Set("XDG_CONFIG_HOME", folder_.Join("config"));
    }

    std::string Folder() const { return folder_.Join("config/zephon"); }
    std::string DomainFile() const { return Folder() + "/" + kDomain + ".plist"; }

    static bool SetText(const std::string& key, const std::string& text, const char* domain = kDomain)
    {
        OwnedRef<const String> value(String::CreateWithCString(text.c_str()));
        return SetPreferenceValue(key, value.get(), domain);
    }

    static std::string GetText(const std::string& key, const char* domain = kDomain)
    {
        OwnedRef<const Object> value(CopyPreferenceValue(key, domain));
        const String* text = As<String>(value.get());
        return text == nullptr ? "<none>" : text->UTF8();
    }

    // Runs body in a child process and returns its exit status.
    template <class Body>
    static pid_t Spawn(Body body)
    {
        // After fork the child runs the body. _exit ends it without running atexit handlers or
        // static destructors, so the copied test framework state and environment restorers of the
        // parent are not run a second time in the child.
        pid_t pid = fork();
        if (pid == 0)
            _exit(body() ? 0 : 1);
        return pid;
    }

    static int Wait(pid_t pid)
    {
        int status = 0;
        // Returns -1 when the wait fails or the child did not exit normally, for example when it
        // was killed by a signal. That can never equal the 0 or 1 the body produces.
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    test::TempFolder folder_;
    test::ScopedEnvironment environment_;
};

TEST_F(PreferencesTest, SetCopyAndRemoveAValue)
{
    EXPECT_EQ(GetText("Section/name"), "<none>");
    ASSERT_TRUE(SetText("Section/name", "value \xC3\xA9"));
    EXPECT_EQ(GetText("Section/name"), "value \xC3\xA9");
    ASSERT_TRUE(SetText("Section/name", "other"));
    EXPECT_EQ(GetText("Section/name"), "other");
    // A null value removes the key rather than storing anything.
    ASSERT_TRUE(SetPreferenceValue("Section/name", nullptr, kDomain));
    EXPECT_EQ(GetText("Section/name"), "<none>");
    EXPECT_EQ(PreferencesFilePath(kDomain), DomainFile());
}

TEST_F(PreferencesTest, FolderAndFileAreClosedToOthers)
{
    ASSERT_TRUE(SetText("k", "v"));
    // The configuration folder is created owner-only (0700) and the domain file owner read-write
    // (0600), unlike the 0644 default of the plain file writer.
    EXPECT_EQ(test::ModeOf(Folder()), 0700);
    EXPECT_EQ(test::ModeOf(DomainFile()), 0600);
    EXPECT_EQ(test::ReadFile(DomainFile()).rfind("<?xml", 0), 0u);
}

TEST_F(PreferencesTest, StoresACopyOfWhatItIsGiven)
{
    OwnedRef<Dictionary> record(Dictionary::CreateMutable());
    OwnedRef<const Number> one(Number::CreateInt32(1));
    record->Set("a", one.get());
    ASSERT_TRUE(SetPreferenceValue("record", record.get(), kDomain));
    // Adding "b" after the store must not show up in the stored record. The count of 1 below
    // proves the stored value is independent of the caller's later changes.
    record->Set("b", one.get());
    OwnedRef<const Object> stored(CopyPreferenceValue("record", kDomain));
    ASSERT_NE(As<Dictionary>(stored.get()), nullptr);
    EXPECT_EQ(As<Dictionary>(stored.get())->Count(), 1u);

    OwnedRef<const URL> url(URL::CreateWithString("http://example.com/"));
    // A URL is not a property-list type, so storing it fails instead of writing an unreadable
    // file.
    EXPECT_FALSE(SetPreferenceValue("link", url.get(), kDomain));
}

TEST_F(PreferencesTest, KeyListIsSortedAndNullWhenEmpty)
{
    // With no file yet the key list is null, not an empty array.
    EXPECT_EQ(CopyPreferenceKeyList(kDomain), nullptr);
    ASSERT_TRUE(SetText("b", "2"));
    ASSERT_TRUE(SetText("a/x", "1"));
    ASSERT_TRUE(SetText("A/y", "3"));
    OwnedRef<const Array> keys(CopyPreferenceKeyList(kDomain));
    ASSERT_TRUE(keys);
    std::vector<std::string> texts;
    for (size_t i = 0; i < keys->Count(); ++i)
        texts.push_back(As<String>(keys->Get(i))->UTF8());
    // The order is by byte value: "A" (0x41) sorts before "a" (0x61), so "A/y" comes before "a/x"
    // and then "b".
    EXPECT_EQ(texts, (std::vector<std::string>{"A/y", "a/x", "b"}));
}

TEST_F(PreferencesTest, SetsAndRemovesManyKeysInOneWrite)
{
    ASSERT_TRUE(SetText("S/a", "1"));
    ASSERT_TRUE(SetText("S/b", "2"));
    OwnedRef<Dictionary> values(Dictionary::CreateMutable());
    OwnedRef<const String> three(String::CreateWithCString("3"));
    values->Set("S/c", three.get());
    // One call sets "S/c" and removes the listed keys. Removing the never-set "S/missing" does not
    // make the call fail.
    ASSERT_TRUE(SetPreferenceValues(values.get(), {"S/a", "S/b", "S/missing"}, kDomain));
    EXPECT_EQ(GetText("S/a"), "<none>");
    EXPECT_EQ(GetText("S/b"), "<none>");
    EXPECT_EQ(GetText("S/c"), "3");
}

TEST_F(PreferencesTest, OtherApplicationsDomainsAreSeparateFiles)
{
    ASSERT_TRUE(SetText("General/x", "mine"));
    ASSERT_TRUE(SetText("General/x", "theirs", "com.trelmsoftware.mixer"));
    EXPECT_EQ(GetText("General/x"), "mine");
    EXPECT_EQ(GetText("General/x", "com.trelmsoftware.mixer"), "theirs");
    EXPECT_EQ(test::ModeOf(Folder() + "/com.trelmsoftware.mixer.plist"), 0600);
}

TEST_F(PreferencesTest, DomainsThatAreNoFileNamesAreRefused)
{
    // Each domain would not be a single plain file name: empty, a dot entry, one containing a
    // slash, or one with an embedded NUL (the explicit length 5 keeps the bytes after it). Every
    // API must refuse them.
    for (std::string domain : {std::string(), std::string("."), std::string(".."), std::string("../escape"),
                               std::string("a/b"), std::string("nul\0x", 5)}) {
        OwnedRef<const String> value(String::CreateWithCString("v"));
        EXPECT_FALSE(SetPreferenceValue("k", value.get(), domain)) << domain;
        EXPECT_EQ(CopyPreferenceValue("k", domain), nullptr) << domain;
        EXPECT_EQ(PreferencesFilePath(domain), "") << domain;
        EXPECT_FALSE(SynchronizePreferences(domain)) << domain;
    }
    // Proves the "../escape" domain did not create a file one folder above the preferences folder.
    EXPECT_FALSE(std::filesystem::exists(folder_.Join("config/escape.plist")));
}

TEST_F(PreferencesTest, DamagedFileReadsEmptyAndIsKeptAsideOnTheNextWrite)
{
    ASSERT_TRUE(SetText("k", "v"));
    test::WriteFile(DomainFile(), "<plist><dict><key>k</key><string>cut");
    // A truncated file reads as if empty instead of failing the whole lookup.
    EXPECT_EQ(GetText("k"), "<none>");
    ASSERT_TRUE(SetText("j", "w"));
    EXPECT_EQ(GetText("j"), "w");
    // The next successful write keeps the damaged bytes aside in a ".corrupt" file next to the
    // domain file, then writes fresh content.
    EXPECT_EQ(test::ReadFile(DomainFile() + ".corrupt"), "<plist><dict><key>k</key><string>cut");
}

TEST_F(PreferencesTest, WriteOfOneProcessIsSeenByTheOther)
{
    ASSERT_TRUE(SetText("shared", "before"));
    EXPECT_EQ(GetText("shared"), "before"); // now cached here
    pid_t writer = Spawn([] { return SetText("shared", "after"); });
    ASSERT_EQ(Wait(writer), 0);
    // The parent read "before" and may hold it cached, so reading "after" shows the cache notices
    // a write made by another process.
    EXPECT_EQ(GetText("shared"), "after");

    ASSERT_TRUE(SetText("back", "from parent"));
    // The child is forked after the parent's write and must see it, reading through the file
    // rather than relying on any state the parent had not yet flushed.
    pid_t reader = Spawn([] { return GetText("back") == "from parent"; });
    EXPECT_EQ(Wait(reader), 0);
}

TEST_F(PreferencesTest, ProcessesWritingAtOnceLoseNothing)
{
    constexpr int kWriters = 3;
    constexpr int kKeysEach = 25;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        children.push_back(Spawn([w] {
            bool ok = true;
            for (int k = 0; k < kKeysEach; ++k)
                ok = SetText("W" + std::to_string(w) + "/" + std::to_string(k), std::to_string(k)) && ok;
            return ok;
        }));
    }
    bool parentOk = true;
    for (int k = 0; k < kKeysEach; ++k)
        parentOk = SetText("P/" + std::to_string(k), std::to_string(k)) && parentOk;
    for (pid_t child : children)
        EXPECT_EQ(Wait(child), 0);
    EXPECT_TRUE(parentOk);

    OwnedRef<const Array> keys(CopyPreferenceKeyList(kDomain));
    ASSERT_TRUE(keys);
    // 3 children and the parent each write 25 keys, so 100 keys must survive. Any write that
    // replaced the file from a stale read would drop another writer's keys and lower the count.
    EXPECT_EQ(keys->Count(), static_cast<size_t>((kWriters + 1) * kKeysEach));
    for (int w = 0; w < kWriters; ++w) {
        for (int k = 0; k < kKeysEach; ++k)
            EXPECT_EQ(GetText("W" + std::to_string(w) + "/" + std::to_string(k)), std::to_string(k));
    }
}

TEST_F(PreferencesTest, FallsBackToTheHomeConfigFolder)
{
    environment_.Unset("XDG_CONFIG_HOME");
    ASSERT_TRUE(SetText("k", "v"));
    // Without XDG_CONFIG_HOME the folder becomes HOME/.config/zephon.
    EXPECT_EQ(test::ModeOf(folder_.Join("home/.config/zephon/") + kDomain + ".plist"), 0600);
}

} // namespace
} // namespace platform::cf
