/*
 * Tests settings records and lists against the raw keys of a temporary settings home. A record
 * stands for a key path, a section name followed by "/", and each sub-record appends its own name
 * and another "/". Writing a field first writes a marker key at every level, holding that level's
 * name. A list numbers new members with the first free integer. Its iterator walks the direct
 * children of the list's path, ordered without regard to case and found one position at a time by
 * _LSettingFindRecord.
 */
#include "library/system/settings/settings_list.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "library/system/settings/settings_record.h"
#include "tests/library/system/settings_home.h"

namespace {

using Keys = std::map<std::string, std::string>;
using List = LUserSettingsListTemplate<LUserSettingsRecord>;
using Iterator = LSettingsListIteratorTemplate<LUserSettingsRecord>;

class SettingsRecords : public ::testing::Test {
protected:
    static Keys StoredKeys() { return TemporarySettingsHome::Keys(kLSettingsApplicationID); }

    static std::vector<std::string> Members(const List& list) {
        std::vector<std::string> names;
        for (Iterator it(list); it.IsValid(); it.Next()) names.push_back((*it).GetName());
        return names;
    }

    TemporarySettingsHome home;
};

TEST_F(SettingsRecords, NamesAndKeyPaths) {
    const LSharedSettingsRecord empty;
    EXPECT_FALSE(empty.IsValid());
    // A default-built record is not valid, yet it already belongs to the current user and has an
    // empty name.
    EXPECT_EQ(empty.GetUser(), kCFPreferencesCurrentUser);
    EXPECT_STREQ(empty.GetName(), "");

    struct Case {
        const char* section;
        const char* sub;
        const char* path;
        const char* subPath;
    };
    // A trailing "/" in the section is kept as it is, which gives an empty level in "S//".
    const Case cases[] = {
        {"S", "n", "S/", "S/n/"},
        {"Online/Notes", "7", "Online/Notes/", "Online/Notes/7/"},
        {"S/", "n", "S//", "S//n/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        LSharedSettingsRecord record(c.section);
        EXPECT_TRUE(record.IsValid());
        EXPECT_STREQ(record.GetName(), c.section);
        EXPECT_STREQ(record.GetKeyPath(), c.path);
        LSharedSettingsRecord sub;
        record.OpenSubRecord(c.sub, sub);
        EXPECT_STREQ(sub.GetName(), c.sub);
        EXPECT_STREQ(sub.GetKeyPath(), c.subPath);
        EXPECT_EQ(sub.GetUser(), kCFPreferencesCurrentUser);

        // A record may open its sub-record into itself.
        record.OpenSubRecord(c.sub, record);
        EXPECT_STREQ(record.GetKeyPath(), c.subPath);

        record.Invalidate();
        EXPECT_FALSE(record.IsValid());
    }
    EXPECT_EQ(StoredKeys(), Keys{}) << "opening writes nothing";
}

TEST_F(SettingsRecords, LongPathsAreCut) {
    const std::string section(250, 's');
    LSharedSettingsRecord record(section.c_str());
    LSharedSettingsRecord sub;
    record.OpenSubRecord("0123456789", sub);
    // 250 characters plus "/0123456789/" make 262, which are cut to the 259 that a 260-byte path
    // holds.
    EXPECT_EQ(std::string(sub.GetKeyPath()), (section + "/0123456789/").substr(0, 259));
}

TEST_F(SettingsRecords, FieldsWriteTheMarkerKeysFirst) {
    LSharedSettingsRecord record("S");
    LSharedSettingsRecord sub;
    record.OpenSubRecord("n", sub);
    sub.SetString("f", "value");
    // One SetString writes the marker of each level, "S/" holding "S" and "S/n/" holding "n", and
    // then the field itself.
    EXPECT_EQ(StoredKeys(), (Keys{{"S/", "S"}, {"S/n/", "n"}, {"S/n/f", "value"}}));

    char text[260];
    EXPECT_STREQ(sub.GetString("f", text), "value");
    EXPECT_STREQ(sub.GetString("missing", "dflt", text), "dflt");
    // Without a default, a missing field reads as empty text.
    EXPECT_STREQ(sub.GetString("missing", text), "");

    sub.SetInt("count", -12);
    EXPECT_EQ(StoredKeys().at("S/n/count"), "-12");
    EXPECT_EQ(sub.GetInt("count", 0), -12);
    EXPECT_EQ(sub.GetInt("missing", 4), 4);

    // Deleting removes the key itself, so reads fall back to the default again.
    sub.DeleteField("count");
    EXPECT_EQ(sub.GetInt("count", 4), 4);
    EXPECT_EQ(StoredKeys().count("S/n/count"), 0u);
}

TEST_F(SettingsRecords, CreatingASubRecord) {
    LSharedSettingsRecord record("S");
    LSharedSettingsRecord sub;
    // Creating writes the markers at once, unlike opening, and returns false when the marker key
    // is already there.
    EXPECT_TRUE(record.CreateSubRecord("a", sub));
    EXPECT_STREQ(sub.GetKeyPath(), "S/a/");
    EXPECT_EQ(StoredKeys(), (Keys{{"S/", "S"}, {"S/a/", "a"}}));
    EXPECT_FALSE(record.CreateSubRecord("a", sub)) << "its marker key is there";
}

TEST_F(SettingsRecords, SubRecordExistsOnlyWithContent) {
    LSharedSettingsRecord record("S");
    LSharedSettingsRecord sub;
    record.CreateSubRecord("m", sub);
    EXPECT_FALSE(record.TestSubRecordExists("m")) << "a marker key alone";

    sub.SetString("f", "1");
    EXPECT_TRUE(record.TestSubRecordExists("m"));
    EXPECT_TRUE(record.TestSubRecordExists("M")) << "names compare ignoring case";
    EXPECT_FALSE(record.TestSubRecordExists("mm"));
    EXPECT_FALSE(record.TestSubRecordExists("x"));

    LSharedSettingsRecord other;
    record.OpenSubRecord("p", other);
    LSharedSettingsRecord grandchild;
    other.CreateSubRecord("q", grandchild);
    // The grandchild's marker "S/p/q/" lies one level below "S/p/", which is enough to count.
    EXPECT_TRUE(record.TestSubRecordExists("p")) << "a sub-record counts";

    // Keys deeper than one level below the sub-record do not count.
    LSettingSetString("S/d/x/y", "z", "1");
    // "S/d/x/y" lies two levels below "S/d/", so "d" is not reported.
    EXPECT_FALSE(record.TestSubRecordExists("d"));
}

TEST_F(SettingsRecords, FindingDirectChildren) {
    for (const char* key : {"B/", "B/a", "B/b/", "B/c/d", "B//", "BB/x", "b/E"}) {
        // Keys are written straight through the platform preference calls, bypassing records, to
        // build shapes that records would not make.
        platform::cf::OwnedRef<const platform::cf::String> value(platform::cf::String::CreateWithCString("v"));
        platform::cf::SetPreferenceValue(key, value.get(), kLSettingsApplicationID);
    }
    std::vector<std::string> found;
    char child[260];
    // Each position yields the next direct child of "B/": "B/a" and the marker "B/b/" give a and
    // b, and "b/E" matches ignoring case; "B/c/d" is two levels down, "B//" has an empty name and
    // "BB/x" belongs to another section, so none of those count.
    for (size_t position = 0; _LSettingFindRecord(kCFPreferencesCurrentUser, child, position, "B", "");
         ++position) {
        found.push_back(child);
    }
    EXPECT_EQ(found, (std::vector<std::string>{"a", "b", "E"}));

    size_t position = 0;
    // An empty section finds nothing; with sub-record "c" the search runs under "B/c/" and finds
    // d.
    EXPECT_FALSE(_LSettingFindRecord(kCFPreferencesCurrentUser, child, position, "", ""));
    EXPECT_TRUE(_LSettingFindRecord(kCFPreferencesCurrentUser, child, position, "B", "c"));
    EXPECT_STREQ(child, "d");
}

TEST_F(SettingsRecords, NewMembersTakeTheFirstFreeNumber) {
    List list("S");
    LUserSettingsRecord record;
    list.Open(record, "1");
    record.SetString("f", "x");
    list.Open(record, "3");
    record.SetString("f", "x");

    // 1 and 3 hold fields, so 2 is the first free number, and the new member's markers are written
    // at once.
    list.CreateNewRecord(record);
    EXPECT_STREQ(record.GetName(), "2");
    EXPECT_STREQ(record.GetKeyPath(), "S/2/");
    EXPECT_EQ(StoredKeys().at("S/"), "S");
    EXPECT_EQ(StoredKeys().at("S/2/"), "2");

    // The bare marker of 2 is enough to take that number, so the next member gets 4, though
    // TestRecordExists still reports 2 as absent.
    list.CreateNewRecord(record);
    EXPECT_STREQ(record.GetName(), "4");
    EXPECT_TRUE(list.TestRecordExists("1"));
    EXPECT_FALSE(list.TestRecordExists("2")) << "only its marker key so far";

    // A named member takes no number and writes no marker until its first field is set.
    list.CreateNewRecord(record, "named");
    EXPECT_STREQ(record.GetKeyPath(), "S/named/");
    EXPECT_EQ(StoredKeys().count("S/named/"), 0u) << "a named member is written with its first field";
}

// A list whose members' key paths are cut at their buffer's end cannot number
// a second member: every number names the same key.
TEST_F(SettingsRecords, NewMemberOfAListWithoutRoomIsInvalid) {
    // 258 characters and "/" fill all 259 places of the list's path; a member's number and "/" are
    // then cut off, so every member's path equals the list's own.
    const std::string section(258, 's');
    List list(section.c_str());
    LUserSettingsRecord record;
    list.CreateNewRecord(record);
    ASSERT_TRUE(record.IsValid()) << "the first one finds its marker key free";
    list.CreateNewRecord(record);
    EXPECT_FALSE(record.IsValid());
}

TEST_F(SettingsRecords, IterationOrderIgnoresCase) {
    List list("S");
    LUserSettingsRecord record;
    for (int i = 0; i < 12; ++i) list.CreateNewRecord(record);
    // Names are compared as text, so 10 to 12 sort before 2.
    EXPECT_EQ(Members(list), (std::vector<std::string>{"1", "10", "11", "12", "2", "3", "4", "5", "6", "7", "8", "9"}));

    List letters("L");
    for (const char* name : {"b", "x", "X", "a", "C"}) {
        letters.Open(record, name);
        record.SetString("f", name);
    }
    const std::vector<std::string> names = Members(letters);
    // Keys that differ only in case are a single key, so which spelling is kept for x is not
    // fixed.
    ASSERT_EQ(names.size(), 4u) << "'x' and 'X' are one member";
    EXPECT_EQ(names[0], "a");
    EXPECT_EQ(names[1], "b");
    EXPECT_EQ(names[2], "C");
    EXPECT_TRUE(names[3] == "x" || names[3] == "X");
}

TEST_F(SettingsRecords, IterationYieldsEachMemberOnceWithItsRecord) {
    List list("Online/Notes");
    LUserSettingsRecord record;
    list.CreateNewRecord(record);
    record.SetString("title", "first");
    record.SetInt("shown", 3);
    list.CreateNewRecord(record);  // a marker key only

    Iterator it(list);
    ASSERT_TRUE(it.IsValid());
    char text[260];
    EXPECT_STREQ((*it).GetKeyPath(), "Online/Notes/1/");
    EXPECT_STREQ((*it).GetString("title", text), "first");
    EXPECT_EQ((*it).GetInt("shown", 0), 3);
    it.Next();
    // Iteration, unlike TestRecordExists, also yields a member that holds only its marker key.
    ASSERT_TRUE(it.IsValid()) << "a member with only its marker key is iterated";
    EXPECT_STREQ(it.GetName(), "2");
    it.Next();
    EXPECT_FALSE(it.IsValid());
    // Past the end, the dereferenced record is invalid.
    EXPECT_FALSE((*it).IsValid());

    // The iterator over a list with no members is invalid from the start.
    EXPECT_FALSE(Iterator(List("Empty")).IsValid());
}

// Each step reads the store afresh: a member removed ahead is not visited, one
// added ahead is.
TEST_F(SettingsRecords, IterationSeesChangesBetweenSteps) {
    List list("S");
    LUserSettingsRecord record;
    for (const char* name : {"a", "b", "c"}) {
        list.Open(record, name);
        record.SetString("f", name);
    }
    Iterator it(list);
    ASSERT_STREQ(it.GetName(), "a");
    // Between steps "b" is deleted and "bb" is added; both sort after "a", so the next step lands
    // on "bb".
    LUserSettingDeleteSection("S/b");
    list.Open(record, "bb");
    record.SetString("f", "new");
    it.Next();
    EXPECT_STREQ(it.GetName(), "bb");
    it.Next();
    EXPECT_STREQ(it.GetName(), "c");
    it.Next();
    EXPECT_FALSE(it.IsValid());
}

}  // namespace
