/*
 * Checks what record operations do to the raw keys of a temporary settings home: reading long
 * fields whole, testing fields by their full key, deleting records and sub-records, and renaming a
 * record with SetPrimaryKey. The tests that change keys compare the store's whole key map with the
 * expected one, so any stray or missing key fails them.
 */
#include "library/system/settings/settings_record.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/library/system/settings_home.h"

namespace {

using Keys = std::map<std::string, std::string>;

class SettingsRecord : public ::testing::Test {
protected:
    static Keys StoredKeys() { return TemporarySettingsHome::Keys(kLSettingsApplicationID); }

    TemporarySettingsHome home;
};

TEST_F(SettingsRecord, FieldsReadWholeAndTestedByTheirFullKey) {
    LSharedSettingsRecord list("List");
    LSharedSettingsRecord member;
    list.OpenSubRecord("One", member);
    const std::string longValue(400, 'v');
    // The value is 400 characters, longer than the 260-byte buffer form, and the growing-string
    // getter returns all of it.
    member.SetString("Field", longValue.c_str());

    LStringLongTemplate<char> value;
    member.GetString("Field", "default", value);
    EXPECT_EQ(std::string(value.c_str()), longValue);
    member.GetString("Missing", "default", value);
    EXPECT_STREQ(value.c_str(), "default");

    EXPECT_TRUE(member.TestFieldExists("Field"));
    EXPECT_FALSE(member.TestFieldExists("Missing"));
    // The member's field is "List/One/Field"; the list tests "List/Field", which was never
    // written.
    EXPECT_FALSE(list.TestFieldExists("Field")) << "the list's own field is another key";
}

TEST_F(SettingsRecord, DeletingRecordsAndSubRecords) {
    LSharedSettingsRecord list("List");
    LSharedSettingsRecord one;
    LSharedSettingsRecord two;
    list.CreateSubRecord("One", one);
    one.SetString("a", "1");
    list.CreateSubRecord("Two", two);
    two.SetString("b", "2");
    LSharedSettingsRecord twoInner;
    two.CreateSubRecord("Inner", twoInner);
    twoInner.SetString("c", "3");
    LSharedSettingsRecord neighbour("Listing");
    neighbour.SetString("d", "4");

    // Deleting removes "List/Two/Inner/" and every key below it, while the parent's own keys stay.
    two.DeleteSubRecord("Inner");
    EXPECT_EQ(StoredKeys(), (Keys{{"List/", "List"},
                                  {"List/One/", "One"},
                                  {"List/One/a", "1"},
                                  {"List/Two/", "Two"},
                                  {"List/Two/b", "2"},
                                  {"Listing/", "Listing"},
                                  {"Listing/d", "4"}}));
    one.DeleteRecord();
    EXPECT_EQ(StoredKeys(), (Keys{{"List/", "List"},
                                  {"List/Two/", "Two"},
                                  {"List/Two/b", "2"},
                                  {"Listing/", "Listing"},
                                  {"Listing/d", "4"}}));
    // "Listing" starts with "List" but not with "List/", so deleting the tree under "List/" leaves
    // it intact.
    list.DeleteRecord();
    EXPECT_EQ(StoredKeys(), (Keys{{"Listing/", "Listing"}, {"Listing/d", "4"}}));
}

TEST_F(SettingsRecord, RenamingAStoredRecord) {
    LSharedSettingsRecord list("Sect");
    LSharedSettingsRecord old;
    list.CreateSubRecord("Old", old);
    old.SetString("field", "value");
    LSharedSettingsRecord older;
    list.CreateSubRecord("Older", older);
    older.SetString("field", "kept");

    // Renaming moves every key under "Sect/Old/" to "Sect/New/"; "Sect/Older/" starts with
    // "Sect/Old" but not with "Sect/Old/", so it is left alone.
    old.SetPrimaryKey("New");
    EXPECT_STREQ(old.GetName(), "New");
    EXPECT_STREQ(old.GetKeyPath(), "Sect/New/");
    EXPECT_EQ(StoredKeys(), (Keys{{"Sect/", "Sect"},
                                  {"Sect/New/", "New"},
                                  {"Sect/New/field", "value"},
                                  {"Sect/Older/", "Older"},
                                  {"Sect/Older/field", "kept"}}));
    char value[260];
    EXPECT_STREQ(old.GetString("field", value), "value");

    // A record without a parent cannot move and stays as it was.
    list.SetPrimaryKey("Other");
    EXPECT_STREQ(list.GetName(), "Sect");
    EXPECT_STREQ(list.GetKeyPath(), "Sect/");
}

TEST_F(SettingsRecord, RenamingARecordNotStoredYet) {
    LSharedSettingsRecord list("Sect");
    LSharedSettingsRecord draft;
    list.OpenSubRecord("Draft", draft);
    // A record with nothing stored only changes its path, and its markers and field are written
    // under the new name on the first SetString.
    draft.SetPrimaryKey("Final");
    EXPECT_STREQ(draft.GetName(), "Final");
    EXPECT_STREQ(draft.GetKeyPath(), "Sect/Final/");
    EXPECT_TRUE(StoredKeys().empty());
    draft.SetString("field", "1");
    EXPECT_EQ(StoredKeys(), (Keys{{"Sect/", "Sect"}, {"Sect/Final/", "Final"}, {"Sect/Final/field", "1"}}));
}

}  // namespace
