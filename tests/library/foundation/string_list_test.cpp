/*
 * Tests LStringListTemplate<char>, a list of copied strings kept as a null-terminated vector that
 * GetItems can hand out, together with its const iterator and LStringListableTemplate inside an
 * LList. The reported capacity is the number of usable slots, one fewer than the slot count,
 * because the vector must always end in null. It goes from 255 at first to 2047 and then 16383 as
 * items are added. Clear and Assign are checked for which capacity each one leaves behind.
 */
#include "library/foundation/string_list.h"

#include <gtest/gtest.h>

#include <string>

#include "library/foundation/list_iterators.h"

namespace {

using StringList = LStringListTemplate<char>;

TEST(StringList, NewListIsAnEmptyArgumentVector) {
    StringList list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetItemCount(), 0u);
    // A new list reports 255 usable slots, and its vector already ends in null, so GetItems works
    // as an empty argv.
    EXPECT_EQ(list.GetCapacity(), 255u);
    EXPECT_EQ(list.GetItem(0), nullptr);
    EXPECT_EQ(list.GetItems()[0], nullptr);
}

TEST(StringList, HoldsCopiesAsANullTerminatedVector) {
    StringList list;
    std::string source = "/usr/bin/tool";
    list.Add(source.c_str());
    list.Add(LStringLongTemplate<char>("--flag"));
    // Add with a count stores an empty buffer of that many characters and returns it for the
    // caller to fill; here the caller writes "7 chars", seven characters plus a terminator.
    char* filled = list.Add(8);
    ASSERT_NE(filled, nullptr);
    EXPECT_STREQ(filled, "");
    strcpy(filled, "7 chars");
    // Changing the source after Add shows that the list kept its own copy.
    source[0] = 'X';

    ASSERT_EQ(list.GetItemCount(), 3u);
    char* const* argv = list.GetItems();
    EXPECT_STREQ(argv[0], "/usr/bin/tool");
    EXPECT_STREQ(argv[1], "--flag");
    EXPECT_STREQ(argv[2], "7 chars");
    EXPECT_EQ(argv[3], nullptr);
    EXPECT_STREQ(list.GetItem(1), "--flag");

    list.Add(LStringLongTemplate<char>());
    EXPECT_STREQ(list.GetItem(3), "");
    EXPECT_EQ(list.GetItem(4), nullptr);
    // A buffer of no characters still has room for the empty text.
    char* none = list.Add(size_t{0});
    ASSERT_NE(none, nullptr);
    EXPECT_STREQ(none, "");
    EXPECT_EQ(list.GetItem(4), none);
    EXPECT_EQ(list.GetItem(5), nullptr);
}

TEST(StringList, GrowsFrom256To2048SlotsKeepingTheNull) {
    StringList list;
    for (int i = 0; i < 255; ++i) list.Add(std::to_string(i).c_str());
    EXPECT_EQ(list.GetCapacity(), 255u);
    EXPECT_EQ(list.GetItem(255), nullptr);
    // The 256th string does not fit in the 255 usable slots, so the capacity jumps to 2047.
    list.Add("255");
    EXPECT_EQ(list.GetCapacity(), 2047u);
    for (int i = 256; i < 2048; ++i) {
        list.Add(std::to_string(i).c_str());
        // After each Add, the entry one past the last item must still be null.
        ASSERT_EQ(list.GetItem(list.GetItemCount()), nullptr);
    }
    // 2048 items exceed 2047, so the capacity moves on to 16383.
    EXPECT_EQ(list.GetCapacity(), 16383u);
    ASSERT_EQ(list.GetItemCount(), 2048u);
    for (int i = 0; i < 2048; i += 97) EXPECT_EQ(std::string(list.GetItem(i)), std::to_string(i));
}

struct FindCase {
    const char* text;
    int index;
};

TEST(StringList, FindIsCaseSensitiveAndAnswersTheFirst) {
    StringList list;
    for (const char* text : {"alpha", "Beta", "beta", "alpha", ""}) list.Add(text);
    // Find compares exactly and returns the first match: "alpha" sits at 0 and at 3 but gives 0,
    // while "BETA" and the prefix "alph" give -1.
    const FindCase cases[] = {{"alpha", 0}, {"Beta", 1}, {"beta", 2}, {"BETA", -1}, {"", 4}, {"alph", -1}};
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(list.Find(c.text), c.index);
    }
    EXPECT_EQ(StringList().Find("alpha"), -1);
}

TEST(StringList, ClearKeepsTheArray) {
    StringList list;
    for (int i = 0; i < 300; ++i) list.Add("x");
    // Clear empties the list but keeps the grown 2047-slot array.
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetItem(0), nullptr);
    EXPECT_EQ(list.GetCapacity(), 2047u);
    list.Add("again");
    EXPECT_STREQ(list.GetItem(0), "again");
}

TEST(StringList, AssignTakesTheStringsAndLeavesTheSourceUsable) {
    StringList target;
    target.Add("old");
    StringList source;
    for (int i = 0; i < 300; ++i) source.Add(std::to_string(i).c_str());
    const char* first = source.GetItem(0);

    // Assign takes over the source's item pointers, so target item 0 is the very pointer the
    // source had, and the target's "old" is no longer among its items.
    target.Assign(source);
    EXPECT_EQ(target.GetItemCount(), 300u);
    EXPECT_EQ(target.GetCapacity(), 2047u);
    EXPECT_EQ(target.GetItem(0), first);
    EXPECT_EQ(target.GetItem(300), nullptr);

    // The source is reset to a fresh 255-slot list and can be filled again.
    EXPECT_TRUE(source.IsEmpty());
    EXPECT_EQ(source.GetItem(0), nullptr);
    EXPECT_EQ(source.GetCapacity(), 255u);
    source.Add("new");
    EXPECT_STREQ(source.GetItem(0), "new");
    EXPECT_EQ(source.GetItem(1), nullptr);

    // Self-assignment keeps all 300 items.
    target.Assign(target);
    EXPECT_EQ(target.GetItemCount(), 300u);
    EXPECT_STREQ(target.GetItem(299), "299");
}

TEST(StringList, IteratorWalksInOrder) {
    StringList list;
    std::string walked;
    {
        LStringListConstIterator<char> empty(list);
        EXPECT_FALSE(empty.IsValid());
    }
    for (const char* text : {"a", "b", "c"}) list.Add(text);
    LStringListConstIterator<char> it(list);
    ASSERT_TRUE(it.IsValid());
    // get returns the current string; Next returns false after "c" and leaves the iterator
    // invalid.
    do {
        walked += it.get();
    } while (it.Next());
    EXPECT_EQ(walked, "abc");
    EXPECT_FALSE(it.IsValid());
}

TEST(StringListable, KeepsAtMost259CharactersInAList) {
    const std::string longText(300, 'p');
    LList<LStringListableTemplate<char>> list;
    list.AddBottom(new LStringListableTemplate<char>("short"));
    list.AddBottom(new LStringListableTemplate<char>(longText.c_str()));
    LListIterator<LStringListableTemplate<char>> it(list);
    EXPECT_STREQ(it.GetPtr()->c_str(), "short");
    it.Next();
    // The listable keeps only the first 259 characters of a 300-character text.
    EXPECT_EQ(std::string(it.GetPtr()->text), longText.substr(0, 259));
}

}  // namespace
