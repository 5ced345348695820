/*
 * Checks that the UTF-8 reference wrappers keep the given pointer itself, point at a heap string's
 * own buffer, and give "" for an empty temporary string.
 */
#include "library/foundation/utf8_string_refs.h"

#include <gtest/gtest.h>

namespace {

TEST(UTF8StringRefs, BorrowTheTextUnchanged) {
    const char* text = "gr\xC3\xBC\xC3\x9F";
    EXPECT_EQ(LUTF8StringRef(text).str, text);
    EXPECT_EQ(LUTF8StringLongRef(text).str, text);
    EXPECT_EQ(LFromUTF8StringRef(text).str, text);
    LStringLongTemplate<char> heap(text);
    EXPECT_EQ(LUTF8StringLongRef(heap).str, heap.c_str());
    EXPECT_STREQ(LUTF8StringLongRef(LStringLongTemplate<char>()).str, "");
}

}  // namespace
