// Dictionaries read from property-list files, with lookups that check the
// type of what they find.

#include "library/system/cf/cf_dictionary.h"

#include <gtest/gtest.h>

#include <string>

#include "library/system/cf/cf_string.h"
#include "platform/cf/plist_file.h"
#include "tests/library/system/temporary_folder.h"

namespace {

using namespace platform::cf;

// Checks LCFDictionary, which loads a dictionary from an XML or binary property-list file, or
// adopts one, and looks values up by a C string or a string-holder key. WriteSample writes one
// string, two integers of different sizes, a real and a boolean, and the tests read that file
// back. Typed lookups give null, zero or an untouched buffer when the key is missing or holds
// another type. A failed load leaves the holder invalid, even when it held a dictionary before.
class CFDictionaryTest : public TemporaryFolderTest {
protected:
    // A file holding a dictionary with one value of each kind.
    std::string WriteSample(PropertyListFormat format) {
        OwnedRef<Dictionary> values(Dictionary::CreateMutable());
        OwnedRef<const String> name(String::CreateWithCString("Zephon \xC3\xA9"));
        OwnedRef<const Number> count(Number::CreateInt32(42));
        OwnedRef<const Number> huge(Number::CreateInt64(int64_t(1) << 40));
        OwnedRef<const Number> real(Number::CreateDouble(-2.75));
        OwnedRef<const Boolean> flag(Boolean::Create(true));
        values->Set("name", name.get());
        values->Set("count", count.get());
        values->Set("huge", huge.get());
        values->Set("real", real.get());
        values->Set("flag", flag.get());
        // The extension only names the file; the format argument decides what is written.
        const std::string path = Path(format == PropertyListFormat::XML ? "sample.plist" : "sample.bplist");
        EXPECT_TRUE(WritePropertyListToFile(values.get(), path, format));
        return path;
    }
};

TEST_F(CFDictionaryTest, ReadsXMLAndBinaryFiles) {
    for (PropertyListFormat format : {PropertyListFormat::XML, PropertyListFormat::Binary}) {
        SCOPED_TRACE(format == PropertyListFormat::XML ? "XML" : "binary");
        LCFDictionary dictionary;
        ASSERT_TRUE(dictionary.CreateFromFullPath(WriteSample(format).c_str()));
        ASSERT_TRUE(dictionary.IsValid());
        char buffer[260] = {};
        dictionary.GetValueAsString("name", buffer, sizeof(buffer));
        EXPECT_STREQ(buffer, "Zephon \xC3\xA9");
        EXPECT_EQ(dictionary.GetValueAsInt32("count"), 42);
        // The same lookups take a string holder's reference as the key, not only a C string.
        LCFString key("count");
        EXPECT_EQ(dictionary.GetValueAsInt32(key.Get()), 42);
        EXPECT_NE(dictionary.GetValueAsCFNumber(key.Get()), nullptr);
        EXPECT_STREQ(dictionary.GetValueAsCFString("name")->CString(), "Zephon \xC3\xA9");
    }
}

// Values of another type than asked for, and missing keys, find nothing.
TEST_F(CFDictionaryTest, LookupsOfTheWrongTypeFindNothing) {
    LCFDictionary dictionary;
    ASSERT_TRUE(dictionary.CreateFromFullPath(WriteSample(PropertyListFormat::XML).c_str()));
    struct Case {
        const char* key;
        bool isString;
        bool isNumber;
        int32_t number;
    };
    // GetValueAsInt32 converts any number: 1 shifted left by 40 does not fit in 32 bits and gives
    // INT32_MAX, and -2.75 gives -2, the fraction dropped. A boolean is no number and gives 0, as
    // does a missing key.
    const Case cases[] = {
        {"name", true, false, 0},
        {"count", false, true, 42},
        {"huge", false, true, INT32_MAX},
        {"real", false, true, -2},
        {"flag", false, false, 0},
        {"missing", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(dictionary.GetValueAsCFString(c.key) != nullptr, c.isString);
        EXPECT_EQ(dictionary.GetValueAsCFNumber(c.key) != nullptr, c.isNumber);
        EXPECT_EQ(dictionary.GetValueAsInt32(c.key), c.number);
        // The buffer is pre-filled so the test can see that a lookup that finds no string writes
        // nothing into it.
        char buffer[260] = "untouched";
        dictionary.GetValueAsString(c.key, buffer, sizeof(buffer));
        if (!c.isString) {
            EXPECT_STREQ(buffer, "untouched");
        }
    }
}

TEST_F(CFDictionaryTest, StringsAreCutAtCharacterBoundaries) {
    LCFDictionary dictionary;
    ASSERT_TRUE(dictionary.CreateFromFullPath(WriteSample(PropertyListFormat::XML).c_str()));
    // "Zephon " takes 7 bytes and the two-byte character 2 more, so with the terminator 10 bytes
    // are needed; 9 bytes leave the character out whole rather than split it.
    char buffer[9];
    dictionary.GetValueAsString("name", buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "Zephon ");
}

TEST_F(CFDictionaryTest, FilesThatHoldNoDictionaryAreRefused) {
    const std::string array = Path("array.plist");
    OwnedRef<Array> items(Array::CreateMutable());
    OwnedRef<const String> one(String::CreateWithCString("one"));
    items->Append(one.get());
    ASSERT_TRUE(WritePropertyListToFile(items.get(), array));
    WriteFile(Path("garbage.plist"), "this is no property list");
    WriteFile(Path("empty.plist"), "");
    WriteFile(Path("truncated.plist"), "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>");
    // Eleven bytes: the binary header followed by three bytes that make no complete binary list.
    WriteFile(Path("badbinary.plist"), std::string("bplist00\xD1\x01\x02", 11));
    MakeFolder(Path("folder.plist"));

    const std::string cases[] = {array,
                                 Path("garbage.plist"),
                                 Path("empty.plist"),
                                 Path("truncated.plist"),
                                 Path("badbinary.plist"),
                                 Path("folder.plist"),
                                 Path("missing.plist")};
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        LCFDictionary dictionary;
        // Each case first loads a good file, so the test checks that a failed load drops the
        // earlier dictionary instead of keeping it.
        ASSERT_TRUE(dictionary.CreateFromFullPath(WriteSample(PropertyListFormat::XML).c_str()));
        EXPECT_FALSE(dictionary.CreateFromFullPath(path.c_str()));
        EXPECT_FALSE(dictionary.IsValid());
        EXPECT_EQ(dictionary.GetValueAsInt32("count"), 0);
        EXPECT_EQ(dictionary.GetValueAsCFString("name"), nullptr);
    }
}

TEST(CFDictionary, AdoptsAndReleasesOnce) {
    // The temporary mutable source is released at the end of this full expression; the copy is the
    // caller's, released at the end of the test.
    const Dictionary* held = Dictionary::CreateCopy(OwnedRef<Dictionary>(Dictionary::CreateMutable()).get());
    // The extra retain shows the holder adopts without retaining: the count is 2 inside its scope
    // and 1 after it.
    CFRetain(held);
    {
        LCFDictionary dictionary(held);
        EXPECT_EQ(GetRetainCount(held), 2);
    }
    EXPECT_EQ(GetRetainCount(held), 1);
    LCFDictionary empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.GetValueAsInt32("x"), 0);
    CFRelease(held);
}

}  // namespace

namespace {

TEST(CFDictionaryValues, TheValueUnderAKeyAsStored) {
    platform::cf::Dictionary* dictionary = platform::cf::Dictionary::CreateMutable();
    platform::cf::Dictionary* inner = platform::cf::Dictionary::CreateMutable();
    dictionary->Set("inner", inner);
    // The holder adopts the outer dictionary, so only the inner reference made here is released by
    // hand.
    LCFDictionary holder(dictionary);
    // GetValueAsDictionary returns the stored object itself, the same pointer that was set.
    EXPECT_EQ(holder.GetValueAsDictionary("inner"), inner);
    EXPECT_EQ(holder.GetValueAsDictionary("missing"), nullptr);
    platform::cf::Release(inner);
    LCFDictionary empty;
    EXPECT_EQ(empty.GetValueAsDictionary("inner"), nullptr);
}

}  // namespace
