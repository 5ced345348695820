/*
 * Tests the comma-separated list iterator by collecting its items into vectors and comparing them
 * with expected lists. The cases fix how white space is trimmed around unquoted items and how
 * quoted items keep commas, spaces and doubled quotes. They also fix what the iterator yields at
 * the end and after it.
 */
#include "library/foundation/comma_separated_list_iterator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Items(const char* text) {
    std::vector<std::string> items;
    // Iterates until IsItemValid fails, so an iterator that starts invalid, as on empty text,
    // gives no items.
    for (LCommaSeparatedListIteratorTemplate<char> it(text); it.IsItemValid(); it.Next()) items.push_back(it.GetItem());
    return items;
}

TEST(CommaSeparatedList, Items) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"plain", "a,b,c", {"a", "b", "c"}},
        {"spaces after commas", "a, b", {"a", "b"}},
        {"spaces around unquoted items", "  x  ,  y  ", {"x", "y"}},
        {"empty middle item", "a,,b", {"a", "", "b"}},
        {"trailing comma gives no empty item", "a,", {"a"}},
        {"leading comma gives an empty item", ",a", {"", "a"}},
        {"empty text", "", {}},
        {"white space only", " \t ", {}},
        {"quoted item with a comma", "\"a,b\",c", {"a,b", "c"}},
        {"quoted item keeps its spaces", "\" a \",b", {" a ", "b"}},
        {"quoted x and unquoted y with spaces", " \"x\" , y ", {"x", "y"}},
        {"doubled quote", "\"say \"\"hi\"\"\",next", {"say \"hi\"", "next"}},
        {"only a doubled quote", "\"\"\"\"", {"\""}},
        {"quoted item ending in a doubled quote", "\"a\"\"\"", {"a\""}},
        {"empty quoted item", "\"\",b", {"", "b"}},
        {"characters after the closing quote are lost", "\"a\"junk,b", {"a", "b"}},
        {"unterminated quote runs to the end", "\"abc, def", {"abc, def"}},
        {"quotes inside an unquoted item stay", "a\"b\"c,d", {"a\"b\"c", "d"}},
        {"tab and line end trimmed after an item", "a\t\r\n,b", {"a", "b"}},
        {"multi-byte text", "\xC3\xA9t\xC3\xA9,\xE2\x82\xAC", {"\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC"}},
    };
    // Inside quotes each doubled quote stands for one quote character, and multi-byte sequences
    // pass through byte for byte.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Items(c.text), c.items);
    }
}

TEST(CommaSeparatedList, LongItemsAreWhole) {
    const std::string longItem(1000, 'v');
    // A 1000-character item, once unquoted and once quoted, must come back whole.
    const std::string text = longItem + ",\"" + longItem + "\"";
    EXPECT_EQ(Items(text.c_str()), (std::vector<std::string>{longItem, longItem}));
}

TEST(CommaSeparatedList, ItemIsEmptyOnceInvalid) {
    LCommaSeparatedListIteratorTemplate<char> it("only");
    EXPECT_TRUE(it.IsItemValid());
    EXPECT_STREQ(it.GetItem(), "only");
    it.Next();
    EXPECT_FALSE(it.IsItemValid());
    // Once past the last item, GetItem gives an empty string, and further calls to Next keep the
    // iterator invalid.
    EXPECT_STREQ(it.GetItem(), "");
    it.Next();
    EXPECT_FALSE(it.IsItemValid());
}

}  // namespace
