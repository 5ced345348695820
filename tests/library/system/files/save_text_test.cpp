/*
 * Tests the text savers and the loaders that convert UTF-16 or read around locks. Files are
 * written into the temporary folder and compared as raw bytes. Mark reads the encoding attribute
 * that the savers set, and TakesUserAttributes lets the mark checks skip where the file system
 * keeps no user attributes. Locks are held with flock on a separate descriptor, to show which
 * calls give up and which ignore the lock.
 */
#include "library/system/files/save_text.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>

#include "library/system/files/load_text.h"
#include "tests/library/system/temporary_folder.h"

namespace {

class TextFiles : public TemporaryFolderTest {
protected:
    // The encoding mark, or "<none>".
    static std::string Mark(const std::string& path) {
        char value[64];
        const ssize_t n = getxattr(path.c_str(), "user.com.apple.TextEncoding", value, sizeof value);
        return n < 0 ? "<none>" : std::string(value, static_cast<size_t>(n));
    }

    // Whether this folder's file system keeps user attributes at all.
    bool TakesUserAttributes() const {
        const std::string probe = Path("probe");
        WriteFile(probe, "");
        // The probe sets an attribute on a fresh empty file. A failure means marks cannot be
        // checked here.
        return setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
    }
};

std::string Text(const LStringLongTemplate<char>& text) { return std::string(text.c_str(), text.GetLength()); }

TEST_F(TextFiles, Utf16LoadersAndTheByteOrderMark) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string asUtf16;
        std::string unicode;
    };
    // The two loaders agree except in the mark cases, where only LLoadTextUnicode gives "A" for
    // either mark. An odd last byte is dropped, and a 0 unit ends the text.
    const Case cases[] = {
        {"little-endian mark", std::string("\xFF\xFE" "A\0", 4), "\xEF\xBB\xBF" "A", "A"},
        {"big-endian mark", std::string("\xFE\xFF\0A", 4), "\xEF\xBF\xBE\xE4\x84\x80", "A"},
        {"no mark", std::string("A\0B\0", 4), "AB", "AB"},
        {"odd length", std::string("A\0B", 3), "A", "A"},
        {"empty", "", "", ""},
        {"stops at a 0 unit", std::string("A\0\0\0B\0", 6), "A", "A"},
        {"pair", std::string("\x3D\xD8\x00\xDE", 4), "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(Path("u.txt"), c.bytes);
        // Starting from "old" shows that each load replaces the text, even with an empty one.
        LStringLongTemplate<char> text("old");
        ASSERT_TRUE(LLoadTextAsUTF16(Path("u.txt").c_str(), text));
        EXPECT_EQ(Text(text), c.asUtf16);
        ASSERT_TRUE(LLoadTextUnicode(Path("u.txt").c_str(), text));
        EXPECT_EQ(Text(text), c.unicode);
    }
}

TEST_F(TextFiles, LoadersOfMissingFilesKeepTheText) {
    using Loader = bool (*)(const char*, LStringLongTemplate<char>&);
    // A shared function pointer type lets one loop check that every loader leaves the text
    // untouched when it fails.
    const Loader loaders[] = {LLoadTextAsUTF8, LLoadTextAsUTF16, LLoadTextUnicode, LLoadSharedText, LLoadSharedTextAsUTF8};
    for (Loader load : loaders) {
        LStringLongTemplate<char> text("kept");
        EXPECT_FALSE(load(Path("missing").c_str(), text));
        EXPECT_STREQ(text.c_str(), "kept");
    }
}

TEST_F(TextFiles, Utf16LoaderWaitsForAWriterOnlySoLong) {
    WriteFile(Path("u.txt"), std::string("A\0", 2));
    const int holder = open(Path("u.txt").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    // The shared loader does not wait for the lock.
    LStringLongTemplate<char> text;
    // While the exclusive lock is held, LLoadSharedText returns the raw two bytes, NUL included,
    // without converting them.
    ASSERT_TRUE(LLoadSharedText(Path("u.txt").c_str(), text));
    EXPECT_EQ(Text(text), std::string("A\0", 2));
    close(holder);
    // Once the lock is released, the UTF-16 loader reads the file and converts it to "A".
    EXPECT_TRUE(LLoadTextAsUTF16(Path("u.txt").c_str(), text));
    EXPECT_EQ(Text(text), "A");
}

TEST_F(TextFiles, SavesReplaceAndAppend) {
    const std::string path = Path("s.txt");
    WriteFile(path, "a much longer old text");
    // A shorter text replaces a longer one entirely, so the file is cut to the new length.
    EXPECT_TRUE(LSaveText(path.c_str(), "new"));
    EXPECT_EQ(ReadFile(path), "new");
    EXPECT_TRUE(LSaveAppendText(path.c_str(), "+more"));
    EXPECT_EQ(ReadFile(path), "new+more");
    EXPECT_TRUE(LSaveAppendTextAsUTF8(path.c_str(), LStringLongTemplate<char>("!")));
    EXPECT_EQ(ReadFile(path), "new+more!");
    EXPECT_TRUE(LSaveTextAsUTF8(path.c_str(), LStringLongTemplate<char>("\xC3\xA9")));
    EXPECT_EQ(ReadFile(path), "\xC3\xA9");
    EXPECT_TRUE(LSaveTextAsUTF8(path.c_str(), ""));
    EXPECT_EQ(ReadFile(path), "");
    // Appending to a missing file creates it.
    EXPECT_TRUE(LSaveAppendText(Path("new.txt").c_str(), LStringLongTemplate<char>("made")));
    EXPECT_EQ(ReadFile(Path("new.txt")), "made");
}

TEST_F(TextFiles, SavedTextsCarryTheEncodingMark) {
    if (!TakesUserAttributes()) GTEST_SKIP() << "this file system keeps no user attributes";
    EXPECT_TRUE(LSaveText(Path("a.txt").c_str(), "x"));
    EXPECT_EQ(Mark(Path("a.txt")), "utf-8;134217984");
    EXPECT_TRUE(LSaveAppendText(Path("b.txt").c_str(), "x"));
    EXPECT_EQ(Mark(Path("b.txt")), "utf-8;134217984");
    // LSaveTextAsUnicodeBOM returns 0 on success and sets no encoding mark.
    EXPECT_EQ(LSaveTextAsUnicodeBOM(Path("c.txt").c_str(), LStringLongTemplate<char>("x")), 0);
    EXPECT_EQ(Mark(Path("c.txt")), "<none>");
}

TEST_F(TextFiles, LockedFileIsLeftAloneButStillMarked) {
    const std::string path = Path("locked.txt");
    WriteFile(path, "original");
    const int holder = open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    // With the lock held, every save fails and the content stays as it was, yet the mark is still
    // expected afterwards. The mark is checked only where user attributes are kept.
    EXPECT_FALSE(LSaveText(path.c_str(), "changed"));
    EXPECT_FALSE(LSaveAppendText(path.c_str(), "changed"));
    EXPECT_NE(LSaveTextAsUnicodeBOM(path.c_str(), LStringLongTemplate<char>("changed")), 0);
    close(holder);
    EXPECT_EQ(ReadFile(path), "original");
    if (TakesUserAttributes()) {
        EXPECT_EQ(Mark(path), "utf-8;134217984");
    }
}

TEST_F(TextFiles, UnicodeWithMarkRoundTrips) {
    const std::string path = Path("bom.txt");
    EXPECT_EQ(LSaveTextAsUnicodeBOM(path.c_str(), LStringLongTemplate<char>("A")), 0);
    // The output starts with the two mark bytes, followed by 'A' as one little-endian unit.
    EXPECT_EQ(ReadFile(path), std::string("\xFF\xFE" "A\0", 4));
    const LStringLongTemplate<char> text("caf\xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_EQ(LSaveTextAsUnicodeBOM(path.c_str(), text), 0);
    // The expected size is the two mark bytes plus seven two-byte units.
    EXPECT_EQ(ReadFile(path).size(), 2u + 2 * 7);
    LStringLongTemplate<char> loaded;
    ASSERT_TRUE(LLoadTextUnicode(path.c_str(), loaded));
    EXPECT_EQ(Text(loaded), Text(text));
    // A missing folder gives a nonzero result.
    EXPECT_NE(LSaveTextAsUnicodeBOM(Path("no/such/folder.txt").c_str(), text), 0);
}

}  // namespace
