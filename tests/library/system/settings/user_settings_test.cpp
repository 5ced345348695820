/*
 * Tests the per-user settings store. It keeps each setting as text under a key made of section,
 * '/' and name in a preferences domain accessed through platform::cf. Each test gets a
 * TemporarySettingsHome, so the domain starts empty. StoredKeys dumps the domain as a sorted map,
 * letting tests compare exact keys and texts no matter the write order. UserSettingsExtras adds
 * Store, which writes keys verbatim, so tests can lay out marker keys and mixed-case paths that
 * the set functions would not build. Further tests check path markers, renames, other
 * applications' domains, locale independence and two forked writers.
 */
#include "library/system/settings/user_settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <map>
#include <string>

#include "tests/library/system/settings_home.h"
#include "platform/cf/cf_number.h"

namespace {

using Keys = std::map<std::string, std::string>;

class UserSettings : public ::testing::Test {
protected:
    // Reads the program's own domain; since the map is ordered, equality checks ignore the order
    // keys were written in.
    static Keys StoredKeys() { return TemporarySettingsHome::Keys(kLSettingsApplicationID); }

    // Uses the long string type so values are never cut, and the default "<default>" cannot be
    // mistaken for any text a test stores.
    static std::string Get(const char* section, const char* name, const char* defaultValue = "<default>") {
        LStringLongTemplate<char> value;
        LSettingGetString(section, name, defaultValue, value);
        return value.c_str();
    }

    TemporarySettingsHome home;
};

TEST_F(UserSettings, KeysJoinSectionAndName) {
    struct Case {
        const char* section;
        const char* name;
        const char* key;
    };
    // Key rule, traced: one trailing slash of the section is dropped ("A/" gives A/b) but only one
    // ("A//" gives A//b). Backslashes are kept, and an empty name gives "S/".
    const Case cases[] = {
        {"A", "b", "A/b"},
        {"A/", "b", "A/b"},
        {"A//", "b", "A//b"},
        {"Engine/Output", "Device", "Engine/Output/Device"},
        {"S", "", "S/"},
        {"SuiteUsage\\Links", "n", "SuiteUsage\\Links/n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        char key[kLSettingKeySize];
        _LSettingGetFullKeyName(key, c.section, c.name);
        EXPECT_STREQ(key, c.key);

        // A set must store under exactly the key the helper built.
        LSettingSetString(c.section, c.name, "v");
        EXPECT_EQ(StoredKeys().count(c.key), 1u);
    }
}

// 400 + 1 + 400 = 801 characters are cut to 519, so the key buffer holds 519 characters plus its
// terminator.
TEST_F(UserSettings, LongKeysAreCutAt519Characters) {
    const std::string section(400, 's');
    const std::string name(400, 'n');
    char key[kLSettingKeySize];
    _LSettingGetFullKeyName(key, section.c_str(), name.c_str());
    EXPECT_EQ(strlen(key), 519u);
    EXPECT_EQ(std::string(key), (section + "/" + name).substr(0, 519));
}

// "A/" and "A" build the same key A/b, so the second set overwrites the first and only one key
// exists.
TEST_F(UserSettings, SectionWithOrWithoutSlashIsOneKey) {
    LSettingSetString("A/", "b", "first");
    EXPECT_EQ(Get("A", "b"), "first");
    LSettingSetString("A", "b", "second");
    EXPECT_EQ(Get("A/", "b"), "second");
    EXPECT_EQ(StoredKeys(), (Keys{{"A/b", "second"}}));
}

TEST_F(UserSettings, StringsAndDefaults) {
    char buffer[260];
    // For a missing setting the default is copied; the overload without a default leaves an empty
    // string and returns the buffer, and _LUserSettingGetString returns false.
    EXPECT_STREQ(LSettingGetString("S", "missing", "dflt", buffer), "dflt");
    EXPECT_EQ(LSettingGetString("S", "missing", buffer), buffer);
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(_LUserSettingGetString("S", "missing", "d", buffer));
    EXPECT_EQ(Get("S", "missing"), "<default>");

    LSettingSetString("S", "text", "Grüße, 音");
    EXPECT_STREQ(LUserSettingGetString("S", "text", "dflt", buffer), "Grüße, 音");
    EXPECT_EQ(Get("S", "text"), "Grüße, 音");

    // An empty value is a value.
    LSettingSetString("S", "empty", "");
    // A stored empty string returns true, so callers can tell it from a missing setting.
    EXPECT_TRUE(_LUserSettingGetString("S", "empty", "dflt", buffer));
    EXPECT_STREQ(buffer, "");

    // The buffer may be its own default.
    strcpy(buffer, "self");
    // The default pointer is the destination itself; "self" survives only if the buffer is not
    // cleared before the default is copied.
    LSettingGetString("S", "missing", buffer, buffer);
    EXPECT_STREQ(buffer, "self");
}

TEST_F(UserSettings, LongValuesReadWholeOrCutAtACharacter) {
    std::string value = "aa";
    // Two ASCII bytes plus 149 two-byte characters make 300 bytes.
    for (int i = 0; i < 149; ++i) value += "\xC3\xA9";  // é
    ASSERT_EQ(value.size(), 300u);
    LSettingSetString("S", "long", value.c_str());

    EXPECT_EQ(Get("S", "long"), value);

    char buffer[260];
    // Filled with 'x' so a missing terminator would show up as a wrong strlen.
    memset(buffer, 'x', sizeof buffer);
    LSettingGetString("S", "long", "", buffer);
    // 259 bytes would be 2 + 128 é + half of one more, so the cut backs off to 258 bytes.
    EXPECT_EQ(strlen(buffer), 258u) << "259 bytes would split an é";
    EXPECT_EQ(std::string(buffer), value.substr(0, 258));

    // A long default is cut at 259 bytes.
    const std::string longDefault(400, 'd');
    LSettingGetString("S", "missing", longDefault.c_str(), buffer);
    EXPECT_EQ(std::string(buffer), longDefault.substr(0, 259));
}

TEST_F(UserSettings, TextThatIsNotUTF8KeepsItsValidHead) {
    // A text ending in a lone lead byte keeps "abc"; the invalid \xFF stops the read at "ab" and
    // drops "cd" after it.
    LSettingSetString("S", "bad", "abc\xC3");
    EXPECT_EQ(Get("S", "bad"), "abc");
    LSettingSetString("S", "bad2", "ab\xFF" "cd");
    EXPECT_EQ(Get("S", "bad2"), "ab");
}

TEST_F(UserSettings, TypedValuesAreStoredAsText) {
    LSettingSetBool("T", "on", true);
    LSettingSetBool("T", "off", false);
    LSettingSetInt("T", "int", -7);
    LUserSettingSetFloat("T", "float", 0.5f);
    LSettingSetDouble("T", "double", 0.1);
    LSettingSetTimeT("T", "time", static_cast<time_t>(1700000000));
    LUserSettingSet<short>("T", "short", static_cast<short>(-3));
    LUserSettingSet<unsigned short>("T", "ushort", static_cast<unsigned short>(65535));
    LUserSettingSet<signed char>("T", "schar", static_cast<signed char>(-100));
    LUserSettingSet<unsigned char>("T", "uchar", static_cast<unsigned char>(200));
    LUserSettingSet<long long>("T", "longlong", 9000000000LL);

    // Text forms: bools as 1 and 0, integers in decimal, floats with 8 decimals, doubles with 16
    // decimals.
    EXPECT_EQ(StoredKeys(), (Keys{
                                {"T/on", "1"},
                                {"T/off", "0"},
                                {"T/int", "-7"},
                                {"T/float", "0.50000000"},
                                {"T/double", "0.1000000000000000"},
                                {"T/time", "1700000000"},
                                {"T/short", "-3"},
                                {"T/ushort", "65535"},
                                {"T/schar", "-100"},
                                {"T/uchar", "200"},
                                {"T/longlong", "9000000000"},
                            }));

    EXPECT_TRUE(LSettingGetBool("T", "on", false));
    EXPECT_FALSE(LUserSettingGetBool("T", "off", true));
    EXPECT_EQ(LSettingGetInt("T", "int", 0), -7);
    EXPECT_EQ(LUserSettingGetFloat("T", "float", 0.0f), 0.5f);
    EXPECT_EQ(LSettingGetDouble("T", "double", 0.0), 0.1);
    EXPECT_EQ(LSettingGetTimeT("T", "time", 0), 1700000000);
    // Reading 9000000000 into long needs a 64-bit long.
    EXPECT_EQ(LUserSettingGet<long>("T", "longlong", 0L), 9000000000L);
}

TEST_F(UserSettings, TypedReadsOfStoredTexts) {
    struct Case {
        const char* stored;  // null: no value
        bool asBool;         // read with the default true
        int asInt;           // read with the default 99
        double asDouble;     // read with the default 7.5
    };
    // Traced cases: bool falls back to the default only with no value or an empty one. It reads
    // false for "0", "00" and "0,25", and true for " 0", "false" and "abc". Ints read the leading
    // number ("-3.5" gives -3, "abc" gives 0), and doubles accept a comma ("0,25" gives 0.25).
    const Case cases[] = {
        {nullptr, true, 99, 7.5}, {"", true, 99, 7.5},     {"0", false, 0, 0.0},
        {"00", false, 0, 0.0},    {"1", true, 1, 1.0},     {"false", true, 0, 0.0},
        {" 0", true, 0, 0.0},     {"abc", true, 0, 0.0},   {"12", true, 12, 12.0},
        {"0,25", false, 0, 0.25}, {"-3.5", true, -3, -3.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "(none)");
        // Deleted first so each case starts without a value; deleting an absent item must do
        // nothing harmful.
        LSettingDeleteItem("R", "v");
        if (c.stored != nullptr) LSettingSetString("R", "v", c.stored);
        EXPECT_EQ(LSettingGetBool("R", "v", true), c.asBool);
        EXPECT_EQ(LSettingGetInt("R", "v", 99), c.asInt);
        EXPECT_EQ(LSettingGetDouble("R", "v", 7.5), c.asDouble);
    }
}

TEST_F(UserSettings, ClampedIntegers) {
    struct Case {
        const char* stored;
        int value;
    };
    // Clamped to 0..100: -5 gives 0 and 500 gives 100, and with no value the default 500 is
    // clamped to 100 as well.
    const Case cases[] = {{"-5", 0}, {"50", 50}, {"500", 100}, {"0", 0}, {"100", 100}, {nullptr, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "(none)");
        LSettingDeleteItem("C", "v");
        if (c.stored != nullptr) LSettingSetString("C", "v", c.stored);
        EXPECT_EQ(LUserSettingGetInt("C", "v", 500, 0, 100), c.value) << "the default 500 is clamped too";
        EXPECT_EQ(LSettingGetInt("C", "v", 500, 0, 100), c.value);
    }
}

// Written under a locale with a decimal comma, floats still use a point, and
// a value written with a comma before still reads.
TEST_F(UserSettings, FloatsUseAPointUnderAnyLocale) {
    // Copied into a string because the pointer setlocale returns may be overwritten by the next
    // setlocale call.
    const std::string old = setlocale(LC_ALL, nullptr);
    // The test needs this comma-decimal locale installed and fails rather than passing without it.
    ASSERT_NE(setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is not installed";

    LUserSettingSetFloat("L", "float", 0.5f);
    LSettingSetDouble("L", "double", 2.25);
    LSettingSetString("L", "comma", "0,50000000");
    // Writes and reads all happen under the comma locale; the locale is restored before any value
    // is checked.
    const Keys keys = StoredKeys();
    const float readFloat = LUserSettingGetFloat("L", "float", 0.0f);
    const double readDouble = LSettingGetDouble("L", "double", 0.0);
    const float readComma = LUserSettingGetFloat("L", "comma", 0.0f);

    setlocale(LC_ALL, old.c_str());
    EXPECT_EQ(keys.at("L/float"), "0.50000000");
    EXPECT_EQ(keys.at("L/double"), "2.2500000000000000");
    EXPECT_EQ(readFloat, 0.5f);
    EXPECT_EQ(readDouble, 2.25);
    EXPECT_EQ(readComma, 0.5f);
    // Text written with a comma reads as 0.5 under both locales.
    EXPECT_EQ(LUserSettingGetFloat("L", "comma", 0.0f), 0.5f) << "and under the C locale";
}

TEST_F(UserSettings, DeletingAnItemTakesItsCompanionKey) {
    LSettingSetString("S", "n", "1");
    // A name with a __ prefix is the companion of the same name without it; deleting n removes __n
    // too, and m and __m stay.
    LSettingSetString("S", "__n", "2");
    LSettingSetString("S", "m", "3");
    LSettingSetString("S", "__m", "4");
    LSettingDeleteItem("S", "n");
    EXPECT_EQ(StoredKeys(), (Keys{{"S/m", "3"}, {"S/__m", "4"}}));
    // A section with a trailing slash deletes the same item as one without.
    LUserSettingDeleteItem("S/", "m");
    EXPECT_EQ(StoredKeys(), Keys{});
}

TEST_F(UserSettings, DeletingASectionIgnoresCaseAndStopsAtTheSlash) {
    // Raw keys are written directly, bypassing key building.
    for (const char* key : {"A/x", "a/y", "A/", "A", "AB/x", "B/A/x"}) {
        platform::cf::OwnedRef<const platform::cf::String> value(platform::cf::String::CreateWithCString("v"));
        platform::cf::SetPreferenceValue(key, value.get(), kLSettingsApplicationID);
    }
    LUserSettingDeleteSection("A");
    // Deleting section A removes keys that start with "A/" in any case, including the marker "A/"
    // itself. It keeps bare "A", the longer section "AB/x", and "B/A/x", where A is not at the
    // start.
    EXPECT_EQ(StoredKeys(), (Keys{{"A", "v"}, {"AB/x", "v"}, {"B/A/x", "v"}}));

    LSettingSetString("Deep/er", "k", "v");
    LSettingSetString("Deep", "k", "v");
    // With a trailing slash given, the section delete still removes both Deep/k and the nested
    // Deep/er/k.
    LUserSettingDeleteSection("Deep/");
    EXPECT_EQ(StoredKeys().count("Deep/k"), 0u);
    EXPECT_EQ(StoredKeys().count("Deep/er/k"), 0u);
}

TEST_F(UserSettings, DeletingASectionRemovesKeysLongerThanTheTextCompared) {
    const std::string longName(400, 'n');
    // The key "Long/" plus 400 characters is 405 characters long; it must be removed along with
    // the short one.
    LSettingSetString("Long", longName.c_str(), "v");
    LSettingSetString("Long", "short", "v");
    LUserSettingDeleteSection("Long");
    EXPECT_EQ(StoredKeys(), Keys{});
}

TEST_F(UserSettings, DeletingASectionWithoutMatchesWritesNothing) {
    LSettingSetString("Keep", "k", "v");
    const std::string path = platform::cf::PreferencesFilePath(kLSettingsApplicationID);
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    LUserSettingDeleteSection("Other");
    LUserSettingDeleteSection("Kee");
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // An unchanged inode shows the preferences file was not rewritten. "Kee" is only a prefix of
    // "Keep" with no slash after it, so it matches nothing.
    EXPECT_EQ(before.st_ino, after.st_ino) << "the file was replaced";
    EXPECT_EQ(StoredKeys(), (Keys{{"Keep/k", "v"}}));
}

// The store writes only text; a value of another kind reads as no value.
TEST_F(UserSettings, ValuesOfOtherKindsReadAsTheDefault) {
    // A number stored where text is expected reads as absent for both typed and string reads,
    // while the key itself still exists.
    platform::cf::OwnedRef<const platform::cf::Number> number(platform::cf::Number::CreateInt32(5));
    platform::cf::SetPreferenceValue("N/n", number.get(), kLSettingsApplicationID);
    EXPECT_EQ(LSettingGetInt("N", "n", 77), 77);
    EXPECT_EQ(Get("N", "n"), "<default>");
    EXPECT_TRUE(_LSettingTestKeyExists(kCFPreferencesCurrentUser, "N/n"));
}

TEST_F(UserSettings, KeyExistsNamesTheExactKey) {
    // Key existence matches the whole key case-sensitively: neither the bare section nor the
    // section with a slash counts.
    LSettingSetString("S", "n", "");
    EXPECT_TRUE(_LSettingTestKeyExists(kCFPreferencesCurrentUser, "S/n"));
    EXPECT_FALSE(_LSettingTestKeyExists(kCFPreferencesCurrentUser, "S"));
    EXPECT_FALSE(_LSettingTestKeyExists(kCFPreferencesCurrentUser, "S/"));
    EXPECT_FALSE(_LSettingTestKeyExists(kCFPreferencesCurrentUser, "s/n"));
}

TEST_F(UserSettings, LastComponentOfAPath) {
    struct Case {
        const char* path;
        const char* last;
    };
    // One trailing slash is ignored before taking the last component, so "a//" and "/" give an
    // empty name, and "" stays empty.
    const Case cases[] = {
        {"a/b/", "b"}, {"a/b", "b"}, {"a", "a"}, {"a/", "a"}, {"a//", ""}, {"/", ""}, {"", ""}, {"/x/y/z/", "z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        char last[260];
        _LSettingMakePrimaryKeyFromPath(last, c.path);
        EXPECT_STREQ(last, c.last);
    }
}

TEST_F(UserSettings, MarkerKeysOfAPath) {
    struct Case {
        const char* path;
        Keys keys;
    };
    // Marker keys: every prefix ending in '/' gets a key whose value is its last component, so
    // "a/b" without a slash marks only "a/". A leading slash makes no marker of its own, and "p//"
    // gets an empty value.
    const Case cases[] = {
        {"a/b/", {{"a/", "a"}, {"a/b/", "b"}}},
        {"a/b", {{"a/", "a"}}},
        {"/x/y/", {{"/x/", "x"}, {"/x/y/", "y"}}},
        {"p//q/", {{"p//", ""}, {"p//q/", "q"}}},
        {"plain", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Setting a key to null removes it, which clears the domain between cases.
        for (const auto& [key, value] : StoredKeys()) {
            platform::cf::SetPreferenceValue(key, nullptr, kLSettingsApplicationID);
        }
        EXPECT_TRUE(_LSettingMakeParentKeyPath(kCFPreferencesCurrentUser, c.path));
        EXPECT_EQ(StoredKeys(), c.keys);
    }

    // A marker that is there already keeps its value.
    LSettingSetString("m/", "", "Kept");
    _LSettingMakeParentKeyPath(kCFPreferencesCurrentUser, "m/n/");
    EXPECT_EQ(StoredKeys().at("m/"), "Kept");
    EXPECT_EQ(StoredKeys().at("m/n/"), "n");
}

TEST_F(UserSettings, AnotherApplicationsDomain) {
    char domain[260];
    // The application name maps to the domain shown; "MIXER" below lands in the same domain as
    // "Mixer".
    LSettingGetCFPreferencesApplicationKeyLongForApplication(domain, "Mixer");
    EXPECT_STREQ(domain, "com.trelmsoftware.mixer");

    LSettingForApplicationSetString("Mixer", "Install", "Path", "/opt/mixer");
    LSettingForApplicationSetBool("Mixer", "Install", "Done", true);
    LSettingForApplicationSetBool("MIXER", "Install", "Asked", false);
    EXPECT_EQ(TemporarySettingsHome::Keys("com.trelmsoftware.mixer"),
              (Keys{{"Install/Path", "/opt/mixer"}, {"Install/Done", "1"}, {"Install/Asked", "0"}}));
    EXPECT_EQ(StoredKeys(), Keys{}) << "nothing in our own domain";
}

// An application name never makes the store write outside its folder.
TEST_F(UserSettings, AnApplicationNameCannotLeaveThePreferencesFolder) {
    // Names containing "../" or "/" must create nothing named evil anywhere under the temporary
    // home or in the two places checked directly.
    LSettingForApplicationSetString("../../evil", "S", "n", "v");
    LSettingForApplicationSetString("x/y", "S", "n", "v");
    EXPECT_FALSE(std::filesystem::exists(home.Folder() + "/evil"));
    EXPECT_FALSE(std::filesystem::exists(home.Folder() + "/config/evil"));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Folder())) {
        EXPECT_EQ(entry.path().filename().string().find("evil"), std::string::npos) << entry.path();
    }
}

// Two processes writing at the same time both keep every value.
TEST_F(UserSettings, ConcurrentWritersLoseNothing) {
    // Two forked writers set 40 keys each; exactly 80 keys must remain, each with its value.
    constexpr int kWriters = 2;
    constexpr int kKeysEach = 40;
    pid_t children[kWriters];
    for (int w = 0; w < kWriters; ++w) {
        children[w] = fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0) {
            for (int i = 0; i < kKeysEach; ++i) {
                const std::string name = "w" + std::to_string(w) + "k" + std::to_string(i);
                LSettingSetInt("Race", name.c_str(), i);
            }
            // _exit skips atexit handlers in the child, so the copied test state does not run its
            // exit-time steps twice.
            _exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const Keys keys = StoredKeys();
    EXPECT_EQ(keys.size(), static_cast<size_t>(kWriters * kKeysEach));
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kKeysEach; ++i) {
            const std::string name = "w" + std::to_string(w) + "k" + std::to_string(i);
            EXPECT_EQ(LSettingGetInt("Race", name.c_str(), -1), i) << name;
        }
    }
}

}  // namespace

namespace {

class UserSettingsExtras : public UserSettings {
protected:
    // Keys exactly as given.
    static void Store(const Keys& keys) {
        // Keys are written verbatim: no slash trimming, no marker keys.
        for (const auto& [key, value] : keys) {
            platform::cf::OwnedRef<const platform::cf::String> text(platform::cf::String::CreateWithCString(value.c_str()));
            platform::cf::SetPreferenceValue(key, text.get(), kLSettingsApplicationID);
        }
    }
};


TEST_F(UserSettingsExtras, ExistenceTests) {
    Store({{"Sect/", "Sect"}, {"Sect/name", "v"}, {"Rec/Sub/", "Sub"}, {"Lone", "x"}});
    struct Case {
        const char* key;
        bool fullPath;  // LUserSettingTestKeyFullPathExists
        bool key_;      // LUserSettingTestKeyExists: the key or the key and '/'
        bool hasValue;  // _LSettingTestKeyHasValue: some longer key below it
    };
    // Traced cases for hasValue: it needs a key longer than the path with one trailing slash and
    // ignores case, so "sect/" finds Sect/name. "Rec" finds Rec/Sub/, but "Rec/Sub" is false
    // because Rec/Sub/ is its own marker with nothing below it.
    const Case cases[] = {
        {"Sect", false, true, true},
        {"Sect/", true, true, true},
        {"sect/", false, false, true},
        {"Sect/name", true, true, false},
        {"Rec", false, false, true},
        {"Rec/Sub", false, true, false},
        {"Rec/Sub/", true, true, false},
        {"Lone", true, true, false},
        {"Missing", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(LUserSettingTestKeyFullPathExists(kCFPreferencesCurrentUser, c.key), c.fullPath);
        EXPECT_EQ(LUserSettingTestKeyExists(kCFPreferencesCurrentUser, c.key), c.key_);
        EXPECT_EQ(LUserSettingTestKeyExists(c.key), c.key_);
        EXPECT_EQ(_LSettingTestKeyHasValue(kCFPreferencesCurrentUser, c.key), c.hasValue);
    }
    EXPECT_TRUE(LUserSettingTestExists("Sect", "name"));
    // The domain form accepts a section that already ends in a slash.
    EXPECT_TRUE(LUserSettingTestExists(kCFPreferencesCurrentUser, "Sect/", "name"));
    EXPECT_FALSE(LUserSettingTestExists("Sect", "other"));
}

TEST_F(UserSettingsExtras, RenamingARecordMovesItsKeys) {
    // The layout mixes a marker, a field, a lower-case "old" path, a deeper key, a sibling "Older"
    // that shares the prefix, and a plain value at "Sect/Old".
    Store({{"Sect/", "Sect"},
           {"Sect/Old/", "Old"},
           {"Sect/Old/field", "1"},
           {"Sect/old/Inner/", "Inner"},
           {"Sect/Old/Inner/deep", "2"},
           {"Sect/Older/field", "3"},
           {"Sect/Old", "a plain value"}});
    for (const char* path : {"Sect/Old/", "Sect/Old"}) {
        SCOPED_TRACE(path);
        char newPath[260];
        // The rename moves every key under Sect/Old/ regardless of case, so Sect/old/Inner/
        // follows too. The record's marker value becomes New, Sect/Older and the plain Sect/Old
        // stay, and newPath receives the parent plus the new name without a slash.
        ASSERT_TRUE(_LSettingChangePrimaryKey(kCFPreferencesCurrentUser, path, "New", newPath));
        EXPECT_STREQ(newPath, "Sect/New");
        const Keys expected = {{"Sect/", "Sect"},
                               {"Sect/New/", "New"},
                               {"Sect/New/field", "1"},
                               {"Sect/New/Inner/", "Inner"},
                               {"Sect/New/Inner/deep", "2"},
                               {"Sect/Older/field", "3"},
                               {"Sect/Old", "a plain value"}};
        EXPECT_EQ(StoredKeys(), expected);
        // And back, for the form without a trailing slash.
        ASSERT_TRUE(_LSettingChangePrimaryKey(kCFPreferencesCurrentUser, "Sect/New/", "Old", newPath));
    }
}

TEST_F(UserSettingsExtras, RenamesThatCannotBeMade) {
    char newPath[260] = "stale";
    // With no keys in the domain the rename fails and newPath is cleared.
    EXPECT_FALSE(_LSettingChangePrimaryKey(kCFPreferencesCurrentUser, "Sect/Old/", "New", newPath))
        << "a domain without keys";
    EXPECT_STREQ(newPath, "");
    Store({{"Sect/Old/", "Old"}, {"Top/", "Top"}});
    const Keys before = StoredKeys();
    strcpy(newPath, "stale");
    EXPECT_FALSE(_LSettingChangePrimaryKey(kCFPreferencesCurrentUser, "Sect/Old/", "", newPath));
    EXPECT_STREQ(newPath, "");
    // A top-level record has no parent section and cannot be renamed; every failed attempt leaves
    // the stored keys as they were.
    EXPECT_FALSE(_LSettingChangePrimaryKey(kCFPreferencesCurrentUser, "Top/", "New", newPath)) << "no parent";
    EXPECT_FALSE(_LSettingChangePrimaryKey(kCFPreferencesCurrentUser, "Top", "New", newPath));
    EXPECT_EQ(StoredKeys(), before);
}

TEST_F(UserSettingsExtras, WideValues) {
    const wchar_t text[] = L"Gr\u00FC\u00DFe \U0001F600";
    LSettingSetUnicodeString("Wide", "Text", text);
    // Wide text is stored as UTF-8; a character beyond the 16-bit range becomes four bytes and
    // still reads back whole.
    EXPECT_EQ(StoredKeys()["Wide/Text"], "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80");
    wchar_t value[260];
    EXPECT_STREQ(LSettingGetUnicodeString("Wide", "Text", L"default", value), text);
    EXPECT_TRUE(_LSettingGetUnicodeString(kCFPreferencesCurrentUser, "Wide", "Text", L"default", value));

    EXPECT_FALSE(_LSettingGetUnicodeString(kCFPreferencesCurrentUser, "Wide", "Missing", L"default", value));
    EXPECT_STREQ(value, L"default");

    const std::wstring longText(300, L'w');
    _LSettingSetUnicodeString(kCFPreferencesCurrentUser, "Wide", "Long", longText.c_str());
    LSettingGetUnicodeString("Wide", "Long", L"", value);
    // A 300-character stored value and a 300-character default are both cut to 259 wide characters
    // in the 260-element buffer.
    EXPECT_EQ(std::wstring(value), longText.substr(0, 259));
    LSettingGetUnicodeString("Wide", "Missing", longText.c_str(), value);
    EXPECT_EQ(std::wstring(value), longText.substr(0, 259));
}

TEST_F(UserSettingsExtras, TheProgramChoosesItsDomain) {
    EXPECT_STREQ(LSettingsGetApplicationID(), kLSettingsApplicationID);
    // Switching the ID sends later calls to the helper's domain; the ID is switched back so the
    // rest of the test and later reads use the program's own domain.
    LSettingsSetApplicationID(kLSettingsHelperApplicationID);
    LSettingSetString("Helper", "Value", "1");
    LSettingsSetApplicationID(kLSettingsApplicationID);
    EXPECT_EQ(TemporarySettingsHome::Keys(kLSettingsHelperApplicationID), (Keys{{"Helper/Value", "1"}}));
    EXPECT_TRUE(StoredKeys().empty());
}

}  // namespace
