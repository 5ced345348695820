/*
 * Round-trips one-entry dictionaries through the property-list file functions inside a temporary
 * folder. The tests check the on-disk format, the permission bits of the written file and that an
 * existing file is replaced whole. They also check that only a dictionary root comes back from
 * CreateDictionaryFromFile, and that unreadable, damaged, missing or directory paths give a null
 * result. A write into a folder that does not exist must fail.
 */
#include "platform/cf/cf_dictionary.h"
#include "platform/cf/cf_string.h"
#include "platform/cf/plist_file.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace platform::cf {
namespace {

OwnedRef<Dictionary> OneEntry(const char* key, const char* text)
{
    // Builds a fresh mutable dictionary holding a single string value, so each test has a minimal,
    // known payload to write and compare against.
    OwnedRef<Dictionary> dictionary(Dictionary::CreateMutable());
    OwnedRef<const String> value(String::CreateWithCString(text));
    dictionary->Set(key, value.get());
    return dictionary;
}

size_t EntriesIn(const std::string& folder)
{
    size_t count = 0;
    // Counts only the direct entries of the folder. The entry itself is never read, hence the
    // attribute that silences the unused-variable warning.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

TEST(PlistFile, WritesXmlByDefaultAndReadsBothForms)
{
    test::TempFolder folder;
    OwnedRef<Dictionary> values = OneEntry("Label", "com.trelmsoftware.zephon");
    std::string xmlPath = folder.Join("a.plist");
    std::string binaryPath = folder.Join("b.plist");
    ASSERT_TRUE(WritePropertyListToFile(values.get(), xmlPath));
    ASSERT_TRUE(WritePropertyListToFile(values.get(), binaryPath, PropertyListFormat::Binary));
    // rfind with start position 0 only matches at the very beginning, so these checks prove each
    // file starts with its format's header rather than merely containing it.
    EXPECT_EQ(test::ReadFile(xmlPath).rfind("<?xml", 0), 0u);
    EXPECT_EQ(test::ReadFile(binaryPath).rfind("bplist00", 0), 0u);
    // With no mode argument the file is expected to be created as owner read-write and
    // world-readable.
    EXPECT_EQ(test::ModeOf(xmlPath), 0644);

    for (const std::string& path : {xmlPath, binaryPath}) {
        OwnedRef<const Dictionary> back(CreateDictionaryFromFile(path));
        ASSERT_TRUE(back) << path;
        EXPECT_TRUE(Equal(back.get(), values.get()));
    }
}

TEST(PlistFile, ReplacesTheFileWholeAndLeavesNoTempFiles)
{
    test::TempFolder folder;
    std::string path = folder.Join("settings.plist");
    test::WriteFile(path, "old contents that are not a list");
    OwnedRef<Dictionary> values = OneEntry("k", "new");
    // The existing file holds text that is not a property list, so a successful write here shows
    // the old content is not parsed or merged before replacing it.
    ASSERT_TRUE(WritePropertyListToFile(values.get(), path, PropertyListFormat::XML, 0600));
    EXPECT_EQ(test::ModeOf(path), 0600);
    // Exactly one entry means any temporary file used during the write was renamed into place or
    // removed.
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
    OwnedRef<const Dictionary> back(CreateDictionaryFromFile(path));
    EXPECT_TRUE(Equal(back.get(), values.get()));
}

TEST(PlistFile, NeverMakesAFileOthersCanWrite)
{
    test::TempFolder folder;
    std::string path = folder.Join("open.plist");
    OwnedRef<Dictionary> values = OneEntry("k", "v");
    ASSERT_TRUE(WritePropertyListToFile(values.get(), path, PropertyListFormat::XML, 0666));
    // A requested 0666 comes back as 0644: group and other write bits are stripped, while the read
    // bits are kept.
    EXPECT_EQ(test::ModeOf(path), 0644);
}

TEST(PlistFile, UnreadableOrWrongFilesGiveNothing)
{
    test::TempFolder folder;
    test::WriteFile(folder.Join("array.plist"), "<plist version=\"1.0\"><array><string>x</string></array></plist>");
    test::WriteFile(folder.Join("broken.plist"), "<plist version=\"1.0\"><dict><key>x</key>");
    std::filesystem::create_directory(folder.Join("folder.plist"));

    // An array root is still a valid property list, so the generic reader accepts it while the
    // dictionary reader below rejects the same file.
    EXPECT_TRUE(OwnedRef<const Object>(CreatePropertyListFromFile(folder.Join("array.plist"))));
    EXPECT_FALSE(OwnedRef<const Dictionary>(CreateDictionaryFromFile(folder.Join("array.plist"))));
    EXPECT_FALSE(OwnedRef<const Dictionary>(CreateDictionaryFromFile(folder.Join("broken.plist"))));
    EXPECT_FALSE(OwnedRef<const Dictionary>(CreateDictionaryFromFile(folder.Join("folder.plist"))));
    EXPECT_FALSE(OwnedRef<const Dictionary>(CreateDictionaryFromFile(folder.Join("missing.plist"))));
}

TEST(PlistFile, WriteFailsIntoAMissingFolder)
{
    test::TempFolder folder;
    OwnedRef<Dictionary> values = OneEntry("k", "v");
    // The intermediate folders are not created on demand, so the write has nowhere to go and
    // reports failure.
    EXPECT_FALSE(WritePropertyListToFile(values.get(), folder.Join("no/such/file.plist")));
}

} // namespace
} // namespace platform::cf
