/*
 * Checks LHashTableTemplate<char> as a table of name and value strings: filling it from HTTP query
 * text with both loaders, setting single entries, and reading values back as strings, fallbacks
 * and booleans. Every comparison goes through Entries, which walks the const iterator, so each
 * expected list also fixes the iteration order: sorted by name, with equal names kept in the order
 * they were added. Loading adds to what the table already holds, and SetString replaces one entry
 * when the name already exists.
 */
#include "library/foundation/hash_table.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Flattens the table into (name, value) pairs in iterator order, so a test can compare both the
// contents and the order with one EXPECT_EQ.
Pairs Entries(const LHashTableTemplate<char>& table) {
    Pairs entries;
    for (LHashTableTemplate<char>::ConstIterator it(table); it.IsValid(); it.Next()) {
        // GetParm gives the entry's name and GetData its value; both are copied into std::string,
        // so the pairs stay valid after the table is gone.
        entries.emplace_back(it.GetParm(), it.GetData());
    }
    return entries;
}

TEST(StringTable, QueryTexts) {
    struct Case {
        const char* name;
        const char* query;
        Pairs entries;  // in iteration order
    };
    // Each query is split on '&' and '=', and '+' and percent escapes are decoded only after
    // splitting, which is why an escaped '=' or '&' lands inside a name or value. Empty names are
    // dropped, whether written empty or decoded to nothing, and '%00' or an escape cut off by the
    // end adds no byte.
    const Case cases[] = {
        {"two pairs", "a=1&b=2", {{"a", "1"}, {"b", "2"}}},
        {"iterated by name", "z=1&a=2&m=3", {{"a", "2"}, {"m", "3"}, {"z", "1"}}},
        {"repeated name keeps both in order", "a=1&a=2", {{"a", "1"}, {"a", "2"}}},
        {"name without a value", "a", {{"a", ""}}},
        {"name with an empty value", "a=&b=", {{"a", ""}, {"b", ""}}},
        {"'=' inside a value", "a=b=c", {{"a", "b=c"}}},
        {"escaped '=' in a name", "a%3Db=c", {{"a=b", "c"}}},
        {"escaped '&' in a value", "a=x%26y&b=1", {{"a", "x&y"}, {"b", "1"}}},
        {"'+' stands for a space", "a+b=c+d", {{"a b", "c d"}}},
        {"percent escapes", "name=%C3%A9t%C3%A9%21", {{"name", "\xC3\xA9t\xC3\xA9!"}}},
        {"empty name is dropped with its value", "=x&a=1", {{"a", "1"}}},
        {"two '&' in a row", "a=1&&b=2", {{"a", "1"}, {"b", "2"}}},
        {"trailing '&'", "a=1&", {{"a", "1"}}},
        {"'%00' writes nothing", "a=x%00y", {{"a", "xy"}}},
        {"escape cut by the end", "a=x%4", {{"a", "x"}}},
        {"name that decodes to nothing is dropped", "%00=x&b=1", {{"b", "1"}}},
        {"empty query", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh table for each case, so entries from earlier cases cannot leak in.
        LHashTableTemplate<char> table;
        table.LoadHTTPString(c.query);
        EXPECT_EQ(Entries(table), c.entries);

        // The UTF-8 loader is held to exactly the same pairs as the plain loader, including the
        // case with multi-byte percent escapes.
        LHashTableTemplate<char> utf8;
        utf8.LoadHTTPStringUTF8(c.query);
        EXPECT_EQ(Entries(utf8), c.entries);
    }
}

TEST(StringTable, RepeatedNameAnswersTheFirstValue) {
    LHashTableTemplate<char> table;
    table.LoadHTTPString("a=1&a=2");
    // With two entries named "a", the lookup answers the value that was loaded first.
    EXPECT_STREQ(table.GetParm("a", "none"), "1");
}

TEST(StringTable, LoadingAddsToWhatIsHeld) {
    LHashTableTemplate<char> table;
    table.SetString("a", "0");
    table.LoadHTTPString("a=1&b=2");
    // The entry set before loading stays, and because it was added first it comes before the
    // loaded "a".
    EXPECT_EQ(Entries(table), (Pairs{{"a", "0"}, {"a", "1"}, {"b", "2"}}));
}

TEST(StringTable, LongNamesAndValuesAreWhole) {
    const std::string name(10000, 'n');
    const std::string value(20000, 'v');
    // Names and values far longer than any short buffer must come back whole, and the pair after
    // them must still be parsed.
    const std::string query = name + "=" + value + "&x=1";
    LHashTableTemplate<char> table;
    table.LoadHTTPString(query.c_str());
    EXPECT_EQ(Entries(table), (Pairs{{name, value}, {"x", "1"}}));
}

TEST(StringTable, SetStringReplacesOrAdds) {
    LHashTableTemplate<char> table;
    table.SetString("z", "1");
    table.SetString("a", "2");
    table.SetString("m", "3");
    table.SetString("a", "4");
    table.SetParmBottom("b", "5");
    table.SetString(nullptr, "ignored");
    // The second SetString("a") replaces "2" rather than adding an entry, SetParmBottom's entry is
    // still iterated in name order, and a null name adds nothing.
    EXPECT_EQ(Entries(table), (Pairs{{"a", "4"}, {"b", "5"}, {"m", "3"}, {"z", "1"}}));
}

TEST(StringTable, SetStringChangesOneOfEqualNames) {
    LHashTableTemplate<char> table;
    table.LoadHTTPString("a=1&a=2&a=3");
    table.SetString("a", "new");
    const Pairs entries = Entries(table);
    ASSERT_EQ(entries.size(), 3u);
    int replaced = 0;
    for (const auto& entry : entries) replaced += entry.second == "new";
    EXPECT_EQ(replaced, 1);
    // Exactly one of the three equal names is changed, and it is the one GetParm finds.
    EXPECT_STREQ(table.GetParm("a", nullptr), "new") << "the one met first on the search path";
}

TEST(StringTable, Lookups) {
    LHashTableTemplate<char> table;
    table.SetString("name", "value");
    table.SetString("long", std::string(300, 'l').c_str());
    const char* fallback = "fallback";
    EXPECT_STREQ(table.GetParm("name", fallback), "value");
    // A missing name returns the fallback pointer itself, which EXPECT_EQ compares by address; a
    // null fallback comes back as null.
    EXPECT_EQ(table.GetParm("missing", fallback), fallback);
    EXPECT_EQ(table.GetParm("missing", nullptr), nullptr);

    LStringShortTemplate<char> out;
    table.GetString("name", "fb", out);
    EXPECT_STREQ(out.c_str(), "value");
    table.GetString("missing", "fb", out);
    EXPECT_STREQ(out.c_str(), "fb");
    table.GetString("long", "fb", out);
    // A 300-character stored value comes back into LStringShortTemplate as 259 characters.
    EXPECT_EQ(out.GetLength(), 259u);
    table.GetString("missing", std::string(300, 'f').c_str(), out);
    // A 300-character fallback is cut to the same 259 characters.
    EXPECT_EQ(out.GetLength(), 259u);
}

TEST(StringTable, Booleans) {
    struct Case {
        const char* value;  // null: missing
        bool fallback;
        bool expected;
    };
    // Only "1" and "10" read as true; "0", words such as "yes" and "true", and a leading space all
    // read as false. An empty value acts like a missing one and gives the fallback.
    const Case cases[] = {
        {"1", false, true},   {"10", false, true},  {"0", true, false},    {"yes", true, false},
        {"true", true, false}, {"", true, true},     {"", false, false},    {nullptr, true, true},
        {nullptr, false, false}, {" 1", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(missing)");
        LHashTableTemplate<char> table;
        if (c.value != nullptr) table.SetString("flag", c.value);
        EXPECT_EQ(table.GetBool("flag", c.fallback), c.expected);
    }
}

TEST(StringTable, AttributesSetInAnyOrderIterateByName) {
    LHashTableTemplate<char> attributes;
    attributes.SetString("z", "last");
    attributes.SetString("a", "first");
    attributes.SetString("m", "middle");
    // Setting in the order z, a, m still iterates a, m, z.
    EXPECT_EQ(Entries(attributes), (Pairs{{"a", "first"}, {"m", "middle"}, {"z", "last"}}));

    LHashTableTemplate<char> empty;
    LHashTableTemplate<char>::ConstIterator it(empty);
    // An iterator over an empty table is invalid from the start, so a loop over it runs zero
    // times.
    EXPECT_FALSE(it.IsValid());
}

}  // namespace
