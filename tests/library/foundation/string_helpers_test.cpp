/*
 * Tests the string helper functions against fixed cases: bounded and fixed-buffer copies,
 * case-sensitive and case-folded comparison, character and pattern search, length in bytes and in
 * 16-bit units, in-place lowercasing, the byte-wise towupper and the compile-time charsize. The
 * table-driven tests wrap each case in SCOPED_TRACE so a failure names its input. The copy tests
 * prefill the destination with 'x' so that any byte written past the terminator shows up.
 */
#include "library/foundation/string_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace {

TEST(StringCopy, BoundedCopyCutsTerminatesAndReturnsTheSourceLength) {
    struct Case {
        const char* source;
        size_t size;
        const char* expected;  // what dst holds afterwards
    };
    // tstrlcpy copies at most size - 1 bytes plus a terminator and returns strlen(source), so
    // "hello" into size 5 keeps "hell" and still returns 5.
    const Case cases[] = {
        {"hello", 10, "hello"},
        {"hello", 6, "hello"},  // exact fit with the terminator
        {"hello", 5, "hell"},
        {"hello", 1, ""},
        {"", 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " into " + std::to_string(c.size));
        char dst[16];
        memset(dst, 'x', sizeof(dst));
        EXPECT_EQ(tstrlcpy(dst, c.source, c.size), strlen(c.source));
        EXPECT_STREQ(dst, c.expected);
        // The byte just after the terminator must still be the 'x' fill: for "hello" into 10 that
        // is dst[6].
        EXPECT_EQ(dst[strlen(c.expected) + 1], 'x') << "wrote past the terminator";
    }
}

TEST(StringCopy, BoundedCopyWithSizeZeroWritesNothing) {
    char dst[4] = {'a', 'b', 'c', '\0'};
    // Size 0 leaves dst untouched but still reports the full source length of 9.
    EXPECT_EQ(tstrlcpy(dst, "long text", 0), 9u);
    EXPECT_STREQ(dst, "abc");
}

TEST(StringCopy, FixedBufferCopyKeeps259BytesOf300) {
    const std::string source(300, 'a');
    char buffer[300];
    memset(buffer, 'x', sizeof(buffer));
    // tlstrcpy treats the destination as 260 bytes: it keeps 259 'a's, puts the terminator at
    // index 259, returns the source length 300, and leaves index 260 as the fill.
    EXPECT_EQ(tlstrcpy(buffer, source.c_str()), 300u);
    EXPECT_EQ(strlen(buffer), 259u);
    EXPECT_EQ(buffer[259], '\0');
    EXPECT_EQ(buffer[260], 'x') << "wrote past the 260-byte buffer";
}

TEST(StringCopy, UnboundedCopyReturnsTheDestination) {
    char dst[8];
    EXPECT_EQ(tstrcpy(dst, "abc"), dst);
    EXPECT_STREQ(dst, "abc");
}

// Reduces a comparison result to -1, 0 or 1, since only the sign of the result is checked.
int Sign(int value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

TEST(StringCompare, CaseSensitiveAndFoldedForms) {
    struct Case {
        const char* a;
        const char* b;
        size_t n;
        int exact;        // sign of tstrcmp
        int exactN;       // sign of tstrncmp(n)
        int folded;       // sign of tstricmp
        int foldedN;      // sign of tstrnicmp(n) and strnicmp(n)
    };
    // For example, "abc" against "abd" first differs at index 2, so the exact compare is negative
    // but the first-2 compare is 0; "abc" against "ABC" is positive when exact, because lowercase
    // bytes are larger, and 0 when folded.
    const Case cases[] = {
        {"abc", "abc", 3, 0, 0, 0, 0},
        {"abc", "ABC", 3, 1, 1, 0, 0},
        {"abc", "abd", 2, -1, 0, -1, 0},
        {"Abc", "abD", 3, -1, -1, -1, -1},
        {"ab", "abc", 2, -1, 0, -1, 0},
        {"", "", 5, 0, 0, 0, 0},
        {"\xC3\xA9", "\xC3\x89", 2, 1, 1, 1, 1},  // only ASCII letters fold
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(Sign(tstrcmp(c.a, c.b)), c.exact);
        EXPECT_EQ(Sign(tstrncmp(c.a, c.b, c.n)), c.exactN);
        EXPECT_EQ(Sign(tstricmp(c.a, c.b)), c.folded);
        EXPECT_EQ(Sign(tstrnicmp(c.a, c.b, c.n)), c.foldedN);
        // strnicmp must agree with tstrnicmp on every case.
        EXPECT_EQ(Sign(strnicmp(c.a, c.b, c.n)), c.foldedN);
    }
}

TEST(StringSearch, FindsCharactersAndPatternsInConstantAndWritableText) {
    char writable[] = "a/b/c.txt";
    const char* constant = writable;

    EXPECT_EQ(tstrchr(constant, '/'), constant + 1);
    EXPECT_EQ(tstrchr(writable, '/'), writable + 1);
    EXPECT_EQ(tstrrchr(writable, '/'), writable + 3);
    EXPECT_EQ(tstrchr(constant, 'z'), nullptr);
    EXPECT_EQ(tstrrchr(writable, 'z'), nullptr);
    // Index 9 is the length of "a/b/c.txt", so the search for '\0' lands on the terminator instead
    // of failing.
    EXPECT_EQ(tstrchr(constant, '\0'), constant + 9) << "the terminator is part of the text";

    EXPECT_EQ(tstrstr(constant, "c.t"), constant + 4);
    EXPECT_EQ(tstrstr(writable, "/"), writable + 1);
    // An empty pattern matches at the very start of the text.
    EXPECT_EQ(tstrstr(constant, ""), constant);
    EXPECT_EQ(tstrstr(constant, "txt2"), nullptr);

    // The overloads keep constness: a const input gives a const result, and a writable input gives
    // a writable one.
    static_assert(std::is_same_v<decltype(tstrchr(constant, 'a')), const char*>);
    static_assert(std::is_same_v<decltype(tstrchr(writable, 'a')), char*>);
    static_assert(std::is_same_v<decltype(tstrstr(writable, "a")), char*>);
}

TEST(StringLength, CountsBytesAndSixteenBitUnits) {
    const char* utf8 = "caf\xC3\xA9";  // four characters, five bytes
    EXPECT_EQ(tstrlen(utf8), 5u);
    EXPECT_EQ(tstrbytes(utf8), 5u);
    EXPECT_EQ(lstrlen(utf8), 5u);
    EXPECT_EQ(tstrlen(""), 0u);

    // Counting stops at the first zero unit, so the 0x41 after it is ignored and the length is 4.
    const unsigned short units[] = {0x63, 0xE9, 0xD83D, 0xDE00, 0, 0x41};
    EXPECT_EQ(lstrlen(units), 4u);
    const unsigned short empty[] = {0};
    EXPECT_EQ(lstrlen(empty), 0u);
}

TEST(StringCase, LowerCasesAsciiBytesInPlace) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"Hello World", "hello world"},
        {"ABC-123_xyz", "abc-123_xyz"},
        {"\xC3\x89T\xC3\x89", "\xC3\x89t\xC3\x89"},  // UTF-8 bytes stay as they are
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string a = c.text;
        std::string b = c.text;
        // Both lowercasing functions work in place and return their argument; bytes outside ASCII
        // are left as they are.
        EXPECT_EQ(tstrlwr(a.data()), a.data());
        EXPECT_EQ(a, c.expected);
        EXPECT_EQ(strlwr(b.data()), b.data());
        EXPECT_EQ(b, c.expected);
    }
}

TEST(StringCase, UpperCaseMappingIsByteWise) {
    EXPECT_EQ(towupper('a'), 'A');
    EXPECT_EQ(towupper('Z'), 'Z');
    EXPECT_EQ(towupper('1'), '1');
    // A wide mapping would give 0x0178 for U+00FF; the byte-wise one leaves it.
    EXPECT_EQ(towupper(0xFF), 0xFF);
}

TEST(StringBuffers, CharSizeIsTheDeclaredArraySize) {
    char small[8];
    char path[260];
    char big[8194];
    const char fixed[16] = "abc";
    // charsize gives the declared element count of an array, not the text length: fixed holds
    // "abc" yet reports 16.
    EXPECT_EQ(charsize(small), 8u);
    EXPECT_EQ(charsize(path), 260u);
    EXPECT_EQ(charsize(big), 8194u);
    EXPECT_EQ(charsize(fixed), 16u);
    // The result is usable in a constant expression.
    static_assert(charsize(path) == 260);
}

}  // namespace
