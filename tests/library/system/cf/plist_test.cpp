// Property-list documents: typed values by key, files in both forms, and
// files that hold something else.

#include "library/system/cf/plist.h"

#include <gtest/gtest.h>

#include <string>

#include "library/foundation/array.h"
#include "library/foundation/string_helpers.h"
#include "platform/cf/plist_file.h"
#include "tests/library/system/temporary_folder.h"

namespace {

using namespace platform::cf;

// Checks LPlist, a changeable dictionary document that is set and read by key, written to an XML
// file and read from XML or binary files. Values go in as numbers, texts, nested documents and
// arrays, and come out through buffers or as raw references checked with As<T>. A file that does
// not hold a dictionary, or does not parse, leaves a new document invalid and an existing one
// unchanged. The static ConvertToValue and ConvertFromValue turn single values into platform
// objects and back, failing on a type mismatch.
class PlistTest : public TemporaryFolderTest {};

std::string StringValue(const LPlist& plist, const char* key) {
    // It starts as "(none)" so a caller can see when GetValue writes nothing into the buffer.
    char buffer[260] = "(none)";
    plist.GetValue(key, buffer);
    return buffer;
}

TEST_F(PlistTest, RoundTripThroughAnXMLFile) {
    LPlist agent;
    agent.SetValue("Label", "com.trelmsoftware.zephon.launch");
    agent.SetValue("RunAtLoad", 1);
    agent.SetValue("Name", LStringLongTemplate<char>("Zephon \xC3\xA9"));
    LPlist interval;
    interval.SetValue("Hour", 9);
    // A nested document is stored as a dictionary value and comes back below through
    // As<Dictionary>.
    agent.SetValue("StartCalendarInterval", interval);
    LArray<LStringLongTemplate<char>> arguments(2);
    arguments[0] = "/opt/Zephon.app/Contents/MacOS/zephon";
    arguments[1] = "-autostart";
    agent.SetValue("ProgramArguments", arguments, 2);

    const std::string path = Path("agent.plist");
    ASSERT_TRUE(agent.WriteToFile(path.c_str()));
    EXPECT_EQ(ReadFile(path).substr(0, 5), "<?xml");
    // WriteToFile writes the XML form and gives the file mode 0600, read and write for the owner
    // only.
    EXPECT_EQ(Mode(path), 0600u);

    LPlist read(path.c_str());
    ASSERT_TRUE(read.IsValid());
    EXPECT_EQ(StringValue(read, "Label"), "com.trelmsoftware.zephon.launch");
    EXPECT_EQ(StringValue(read, "Name"), "Zephon \xC3\xA9");
    CFTypeRef value = nullptr;
    // Read into a CFTypeRef, GetValue yields the stored object, and As<T> gives null when it has
    // another type.
    ASSERT_TRUE(read.GetValue("RunAtLoad", value));
    int32_t number = 0;
    ASSERT_NE(As<Number>(value), nullptr);
    As<Number>(value)->GetInt32(number);
    EXPECT_EQ(number, 1);
    ASSERT_TRUE(read.GetValue("StartCalendarInterval", value));
    ASSERT_NE(As<Dictionary>(value), nullptr);
    EXPECT_TRUE(As<Dictionary>(value)->Contains("Hour"));
    ASSERT_TRUE(read.GetValue("ProgramArguments", value));
    ASSERT_NE(As<Array>(value), nullptr);
    ASSERT_EQ(As<Array>(value)->Count(), 2u);
    EXPECT_STREQ(As<String>(As<Array>(value)->Get(1))->CString(), "-autostart");
}

TEST_F(PlistTest, ReadsBinaryFiles) {
    OwnedRef<Dictionary> values(Dictionary::CreateMutable());
    OwnedRef<const String> text(String::CreateWithCString("binary"));
    values->Set("Kind", text.get());
    const std::string path = Path("values.bplist");
    ASSERT_TRUE(WritePropertyListToFile(values.get(), path, PropertyListFormat::Binary));
    EXPECT_EQ(ReadFile(path).substr(0, 6), "bplist");

    LPlist read;
    ASSERT_TRUE(read.CreateFromFile(path.c_str()));
    EXPECT_EQ(StringValue(read, "Kind"), "binary");
    // What was read can be changed and written again.
    read.SetValue("Added", 2);
    ASSERT_TRUE(read.WriteToFile(path.c_str()));
    LPlist again(path.c_str());
    EXPECT_TRUE(again.TestKeyExists("Added"));
    EXPECT_TRUE(again.TestKeyExists("Kind"));
}

TEST_F(PlistTest, MalformedFilesLeaveTheDocumentAsItWas) {
    OwnedRef<Array> array(Array::CreateMutable());
    ASSERT_TRUE(WritePropertyListToFile(array.get(), Path("array.plist")));
    OwnedRef<const String> string(String::CreateWithCString("just text"));
    ASSERT_TRUE(WritePropertyListToFile(string.get(), Path("string.plist")));
    WriteFile(Path("garbage.plist"), "{ not: a plist }");
    WriteFile(Path("empty.plist"), "");
    WriteFile(Path("unclosed.plist"), "<?xml version=\"1.0\"?><plist><dict><key>k</key><string>v</string>");
    std::string deep = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    // 5000 nested dictionaries, none of them closed.
    for (int i = 0; i < 5000; ++i) deep += "<dict><key>k</key>";
    WriteFile(Path("deep.plist"), deep);

    const char* names[] = {"array.plist", "string.plist", "garbage.plist", "empty.plist",
                           "unclosed.plist", "deep.plist", "missing.plist"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string path = Path(name);
        // An array or a string at the top is no dictionary, and the other files do not parse. A
        // refused new document reports no keys, writes no file and leaves buffers untouched.
        LPlist fresh(path.c_str());
        EXPECT_FALSE(fresh.IsValid());
        EXPECT_FALSE(fresh.TestKeyExists("k"));
        EXPECT_FALSE(fresh.WriteToFile(Path("out.plist").c_str()));
        EXPECT_EQ(StringValue(fresh, "k"), "(none)");

        LPlist kept;
        kept.SetValue("k", "v");
        // A failed load into a document that already holds values keeps those values.
        EXPECT_FALSE(kept.CreateFromFile(path.c_str()));
        EXPECT_EQ(StringValue(kept, "k"), "v");
    }
    // None of the refused documents created the output file.
    EXPECT_FALSE(Exists(Path("out.plist")));
}

TEST_F(PlistTest, StringValuesIntoABuffer) {
    LPlist plist;
    const std::string longText(300, 'x');
    plist.SetValue("long", longText.c_str());
    plist.SetValue("number", 7);

    char buffer[260];
    // The 260-byte buffer takes 259 bytes of the 300-byte text plus the terminator, and the call
    // still reports success.
    EXPECT_TRUE(plist.GetValue("long", buffer));
    EXPECT_EQ(std::string(buffer), longText.substr(0, 259));

    tlstrcpy(buffer, "untouched");
    // A value of another type fails and empties the buffer, while a missing key, below, fails and
    // leaves it untouched.
    EXPECT_FALSE(plist.GetValue("number", buffer));
    EXPECT_STREQ(buffer, "");

    tlstrcpy(buffer, "untouched");
    EXPECT_FALSE(plist.GetValue("missing", buffer));
    EXPECT_STREQ(buffer, "untouched");

    // A character that straddles byte 259 is left out whole.
    std::string accented(258, 'a');
    accented += "\xC3\xA9";
    plist.SetValue("accented", accented.c_str());
    // 258 bytes and the two-byte character need 261 bytes with the terminator, one more than the
    // buffer has.
    EXPECT_TRUE(plist.GetValue("accented", buffer));
    EXPECT_EQ(std::string(buffer), std::string(258, 'a'));
}

TEST_F(PlistTest, CopiesAreIndependent) {
    LPlist original;
    original.SetValue("a", "1");
    // Copy construction and assignment give separate dictionaries: later sets on any of them leave
    // the others alone, assignment drops the target's old keys, and self-assignment keeps the
    // contents.
    LPlist copy(original);
    LPlist assigned;
    assigned.SetValue("old", "x");
    assigned = original;
    copy.SetValue("b", "2");
    assigned.SetValue("c", "3");
    EXPECT_FALSE(original.TestKeyExists("b"));
    EXPECT_FALSE(original.TestKeyExists("c"));
    EXPECT_FALSE(assigned.TestKeyExists("old"));
    EXPECT_EQ(StringValue(assigned, "a"), "1");
    assigned = assigned;
    EXPECT_EQ(StringValue(assigned, "a"), "1");

    // CreateCopy hands the caller a new dictionary with a count of 1, which the caller must
    // release.
    CFMutableDictionaryRef owned = original.CreateCopy();
    ASSERT_NE(owned, nullptr);
    EXPECT_NE(owned, original.Get());
    EXPECT_EQ(GetRetainCount(owned), 1);
    CFRelease(owned);

    original.Release();
    EXPECT_FALSE(original.IsValid());
    // A released document copies to null and ignores later sets.
    EXPECT_EQ(original.CreateCopy(), nullptr);
    original.SetValue("ignored", 1);
    EXPECT_FALSE(original.TestKeyExists("ignored"));
}

TEST_F(PlistTest, ArraysLeaveOutWhatCannotBeConverted) {
    LArray<LPlist> items(3);
    items[0].SetValue("n", 0);
    // A released item has no dictionary to convert, so the stored array holds two entries, not
    // three.
    items[1].Release();
    items[2].SetValue("n", 2);
    LPlist plist;
    plist.SetValue("items", items, 3);
    CFTypeRef value = nullptr;
    ASSERT_TRUE(plist.GetValue("items", value));
    ASSERT_NE(As<Array>(value), nullptr);
    EXPECT_EQ(As<Array>(value)->Count(), 2u);
}

TEST(PlistConversions, ValuesAndBack) {
    OwnedRef<const Object> number(LPlist::ConvertToValue(5));
    EXPECT_NE(As<Number>(number.get()), nullptr);
    OwnedRef<const Object> text(LPlist::ConvertToValue("t\xC3\xA9xt"));
    OwnedRef<const Object> invalid(LPlist::ConvertToValue("ok\xFF"));

    LStringLongTemplate<char> out("unchanged");
    EXPECT_FALSE(LPlist::ConvertFromValue(number.get(), out));
    EXPECT_STREQ(out.c_str(), "unchanged");
    EXPECT_TRUE(LPlist::ConvertFromValue(text.get(), out));
    EXPECT_STREQ(out.c_str(), "t\xC3\xA9xt");
    // Text with an invalid byte comes back as the part before that byte.
    EXPECT_TRUE(LPlist::ConvertFromValue(invalid.get(), out));
    EXPECT_STREQ(out.c_str(), "ok");

    LPlist empty;
    empty.Release();
    // A released document converts to null; a full one converts to a new dictionary, not its own.
    EXPECT_EQ(LPlist::ConvertToValue(empty), nullptr);
    LPlist full;
    OwnedRef<const Object> copy(LPlist::ConvertToValue(full));
    EXPECT_NE(As<Dictionary>(copy.get()), nullptr);
    EXPECT_NE(copy.get(), full.Get());
}

}  // namespace

namespace {

using namespace platform::cf;

TEST(PlistValues, TestRemoveAndCountValues) {
    LPlist plist;
    plist.SetValue("a", 1);
    plist.SetValue("b", "text");
    plist.SetValue("c", 1);
    // Values are counted by key, so the number 1 stored under two keys counts twice.
    EXPECT_EQ(plist.GetSize(), 3u);

    OwnedRef<const Number> one(Number::CreateInt32(1));
    OwnedRef<const String> text(String::CreateWithCString("text"));
    OwnedRef<const String> key(String::CreateWithCString("a"));
    // TestValueExists compares by value: a newly made 1 and a newly made "text" are found, while a
    // key is not a value.
    EXPECT_TRUE(plist.TestValueExists(one.get()));
    EXPECT_TRUE(plist.TestValueExists(text.get()));
    EXPECT_FALSE(plist.TestValueExists(key.get())) << "a test of values, not keys";

    plist.RemoveValue("a");
    EXPECT_EQ(plist.GetSize(), 2u);
    EXPECT_TRUE(plist.TestValueExists(one.get())) << "c still holds 1";
    // Removing a missing key changes nothing.
    plist.RemoveValue("missing");
    EXPECT_EQ(plist.GetSize(), 2u);
    plist.RemoveAllValues();
    EXPECT_EQ(plist.GetSize(), 0u);
    EXPECT_FALSE(plist.TestValueExists(one.get()));

    LPlist empty;
    empty.Release();
    EXPECT_EQ(empty.GetSize(), 0u);
    EXPECT_FALSE(empty.TestValueExists(one.get()));
}

TEST(PlistValues, ArraySizes) {
    LPlist plist;
    LStringLongTemplate<char> texts[3] = {"x", "y", "z"};
    plist.SetValue("list", LArrayRef<LStringLongTemplate<char>>(texts), 3);
    plist.SetValue("number", 4);
    // count starts at 99 so the test can see that both failing calls leave it alone.
    size_t count = 99;
    EXPECT_TRUE(plist.GetValueArraySize("list", count));
    EXPECT_EQ(count, 3u);
    count = 99;
    EXPECT_FALSE(plist.GetValueArraySize("number", count));
    EXPECT_FALSE(plist.GetValueArraySize("missing", count));
    EXPECT_EQ(count, 99u);
}

TEST(PlistValues, TakingAChangeableCopyOfADictionary) {
    Dictionary* source = Dictionary::CreateMutable();
    OwnedRef<const Number> seven(Number::CreateInt32(7));
    source->Set("seven", seven.get());
    LPlist plist;
    plist.SetValue("old", 1);
    // CreateFromDictionary replaces the contents with a changeable copy, so "old" is gone and
    // later sets do not reach the source.
    EXPECT_TRUE(plist.CreateFromDictionary(source));
    EXPECT_EQ(plist.GetSize(), 1u);
    plist.SetValue("added", 2);
    EXPECT_EQ(source->Count(), 1u) << "a copy";
    Release(source);
    // Passing the document's own dictionary succeeds and keeps its contents.
    EXPECT_TRUE(plist.CreateFromDictionary(plist.Get())) << "its own dictionary";
    EXPECT_EQ(plist.GetSize(), 2u);
}

TEST(PlistValues, ConversionsOfBooleansNumbersAndDictionaries) {
    CFTypeRef value = nullptr;
    ASSERT_TRUE(LPlist::ConvertToValue(true, value));
    bool flag = false;
    // A boolean converts only to bool; both int and float refuse it.
    EXPECT_TRUE(LPlist::ConvertFromValue(flag, value));
    EXPECT_TRUE(flag);
    int number = 5;
    EXPECT_FALSE(LPlist::ConvertFromValue(number, value)) << "a boolean is no number";
    float real = 5;
    EXPECT_FALSE(LPlist::ConvertFromValue(real, value));
    Release(value);

    ASSERT_TRUE(LPlist::ConvertToValue(2.5f, value));
    EXPECT_TRUE(LPlist::ConvertFromValue(real, value));
    EXPECT_FLOAT_EQ(real, 2.5f);
    EXPECT_FALSE(LPlist::ConvertFromValue(flag, value)) << "a number is no boolean";
    // A real does reach an int, but the call reports false because the fraction is lost, and the
    // int still receives 2.
    EXPECT_FALSE(LPlist::ConvertFromValue(number, value)) << "2.5 loses its fraction";
    EXPECT_EQ(number, 2);
    Release(value);

    OwnedRef<const Number> whole(Number::CreateInt32(-12));
    EXPECT_TRUE(LPlist::ConvertFromValue(number, whole.get()));
    EXPECT_EQ(number, -12);
    OwnedRef<const Number> huge(Number::CreateInt64(int64_t(1) << 40));
    // A value of 1 shifted left by 40 does not fit an int and is refused.
    EXPECT_FALSE(LPlist::ConvertFromValue(number, huge.get()));

    LPlist inner;
    inner.SetValue("k", "v");
    OwnedRef<const Object> dictionary(LPlist::ConvertToValue(inner));
    LPlist out;
    // A dictionary converts back into a document with its keys; a number does not.
    EXPECT_TRUE(LPlist::ConvertFromValue(out, dictionary.get()));
    char text[260];
    EXPECT_TRUE(out.GetValue("k", text));
    EXPECT_STREQ(text, "v");
    EXPECT_FALSE(LPlist::ConvertFromValue(out, whole.get()));
}

}  // namespace
