// Path text: splitting, joining, extensions, display forms, escaping and
// wildcards. None of these touch the file system.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/system/files/file.h"

namespace {

using PathFunction = char* (*)(char*, const char*);

struct SplitCase {
    const char* name;
    PathFunction function;
    const char* path;
    const char* expected;
};

// Each splitter takes the output buffer first and the path second, and slash and backslash both
// count as separators. GetBaseFolderFromPath results agree with a search for the first separator
// from the third character on. In "/Users/joe/x" that is the slash at index 6, giving "/Users". In
// "a/b/c" the slash at index 1 is passed over, so the one at index 3 gives "a/b".
TEST(FilePath, TakingPathsApart) {
    const SplitCase cases[] = {
        {"file after mixed separators", LFile::GetFileFromPath, "a/b\\c.txt", "c.txt"},
        {"file of a bare name", LFile::GetFileFromPath, "name", "name"},
        {"file of a folder path is empty", LFile::GetFileFromPath, "/x/", ""},
        {"file of an empty path", LFile::GetFileFromPath, "", ""},
        {"name keeps a leading dot", LFile::GetFileNameFromPath, "a/.profile", ".profile"},
        {"name drops the last extension", LFile::GetFileNameFromPath, "a/x.tar.gz", "x.tar"},
        {"name ignores dots in folders", LFile::GetFileNameFromPath, "a.b/c", "c"},
        {"name after a backslash", LFile::GetFileNameFromPath, "a\\x.wav", "x"},
        {"extension absent", LFile::GetFileExtensionFromPath, "a.b/c", ""},
        {"extension is the last one", LFile::GetFileExtensionFromPath, "a/x.tar.gz", ".gz"},
        {"extension keeps its case", LFile::GetFileExtensionFromPath, "a\\b.WAV", ".WAV"},
        {"folder of a root file", LFile::GetFolderFromPath, "/file", "/"},
        {"folder of a bare name", LFile::GetFolderFromPath, "file", ""},
        {"folder of a nested path", LFile::GetFolderFromPath, "a/b/c", "a/b"},
        {"folder with backslashes", LFile::GetFolderFromPath, "a\\b\\c", "a\\b"},
        {"folder drops a trailing separator", LFile::GetFolderFromPath, "a/b/", "a/b"},
        {"folder of the root", LFile::GetFolderFromPath, "/", "/"},
        {"base folder of a deep path", LFile::GetBaseFolderFromPath, "/Users/joe/x", "/Users"},
        {"base folder of the root", LFile::GetBaseFolderFromPath, "/", "/"},
        {"base folder without a later separator", LFile::GetBaseFolderFromPath, "/Users", "/Users"},
        {"base folder skips a separator at the second character", LFile::GetBaseFolderFromPath, "a/b/c", "a/b"},
        {"base folder of a relative path", LFile::GetBaseFolderFromPath, "ab/c", "ab"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        char out[kLPathSize];
        // Filling the buffer with 'x' means an empty expected result only passes if the function
        // writes its own terminator.
        memset(out, 'x', sizeof(out));
        // Every splitter must return the same output pointer it was given.
        EXPECT_EQ(c.function(out, c.path), out);
        EXPECT_STREQ(out, c.expected);
    }
}

// Only the last extension of the final component is replaced, and a dot in a folder name is
// ignored. A name whose only dot is its first character, such as ".profile", gains the extension,
// and an empty extension removes the old one.
TEST(FilePath, ApplyingANewExtension) {
    struct Case {
        const char* path;
        const char* extension;
        const char* expected;
    };
    const Case cases[] = {
        {"/x/song.wav", ".lck", "/x/song.lck"},
        {"/x/song", ".lck", "/x/song.lck"},
        {"/x.d/song", ".lck", "/x.d/song.lck"},
        {".profile", ".lck", ".profile.lck"},
        {"a\\b.tar.gz", ".zip", "a\\b.tar.zip"},
        {"song.wav", "", "song"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        char out[kLPathSize];
        LFile::ApplyNewFileExtension(out, c.path, c.extension);
        EXPECT_STREQ(out, c.expected);
    }
}

// A separator is added only when the folder is non-empty and does not already end in one, where a
// trailing backslash counts too. The extension is appended as given, dot included.
TEST(FilePath, JoiningFolderAndName) {
    struct Case {
        const char* folder;
        const char* name;
        const char* extension;
        const char* expected;
    };
    const Case cases[] = {
        {"/tmp/", "a", "", "/tmp/a"},
        {"", "a", "", "a"},
        {"/tmp", "a", ".txt", "/tmp/a.txt"},
        {"C:\\x\\", "a", "", "C:\\x\\a"},
        {"/", "etc", "", "/etc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        char out[kLPathSize];
        LFile::MakeFilePath(out, c.folder, c.name, c.extension);
        EXPECT_STREQ(out, c.expected);
    }
}

// The folder argument may be the output buffer itself. The second call builds on the result of the
// first, and the three-argument form adds no extension.
TEST(FilePath, JoiningIntoTheFoldersOwnBuffer) {
    char buffer[kLPathSize] = "/home/user";
    EXPECT_STREQ(LFile::MakeFilePath(buffer, buffer, "music"), "/home/user/music");
    EXPECT_STREQ(LFile::MakeFilePath(buffer, buffer, "song", ".wav"), "/home/user/music/song.wav");
}

// A two-byte character ("é") that straddles byte 259 is left out whole.
TEST(FilePath, LongResultsAreCutAtCharacterBoundaries) {
    // The folder and its slash fill indices 0 to 250, leaving the name to start at 251 under a
    // 259-byte limit. Four two-byte characters end at index 258 and fit. With an "x" in front, the
    // fourth would need index 259, so it is dropped. A three-byte character after six letters
    // would also need 259 and is dropped, but after five letters it ends at 258 and stays.
    const std::string folder(250, 'f');
    struct Case {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", folder + "/\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
        {"x\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", folder + "/x\xC3\xA9\xC3\xA9\xC3\xA9"},
        {"xyzwvu\xE2\x82\xAC", folder + "/xyzwvu"},
        {"xyzwv\xE2\x82\xAC", folder + "/xyzwv\xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.size());
        char out[kLPathSize];
        LFile::MakeFilePath(out, folder.c_str(), c.name);
        EXPECT_EQ(std::string(out), c.expected);
        EXPECT_LE(strlen(out), 259u);
    }

    // A component longer than a buffer comes back cut, also at a boundary.
    std::string longName;
    // 200 two-byte characters make 400 bytes; 258 is the largest even count within the 259-byte
    // limit, so the cut falls between characters.
    for (int i = 0; i < 200; ++i) longName += "\xC3\xA9";
    char out[kLPathSize];
    LFile::GetFileFromPath(out, ("a/" + longName).c_str());
    EXPECT_EQ(strlen(out), 258u);
    EXPECT_EQ(std::string(out), longName.substr(0, 258));

    // The folder alone is cut to 258 bytes, leaving room for the slash.
    const std::string hugeFolder(300, 'g');
    LFile::MakeFilePath(out, hugeFolder.c_str(), "n");
    EXPECT_EQ(std::string(out), std::string(258, 'g') + "/");
}

TEST(FilePath, CompactingForDisplay) {
    struct Case {
        const char* name;
        const char* path;
        size_t maxChars;
        const char* expected;
    };
    // The limit counts characters. For 16 characters into 10, "/ab", "..." and "/klm" give 3 + 3 +
    // 4; into 9, the tail shrinks to "klm". Below 5, only dots come back: two for a limit of 3,
    // three for 4, and none for 0. In the last case each two-byte letter counts as one character,
    // so the head is a slash and two such letters.
    const Case cases[] = {
        {"16 characters into 10", "/abc/defghij/klm", 10, "/ab.../klm"},
        {"16 characters into 9", "/abc/defghij/klm", 9, "/ab...klm"},
        {"shorter than the limit", "/a/b", 10, "/a/b"},
        {"limit below 5", "/abc/defghij/klm", 3, ".."},
        {"limit 4", "/abc/defghij/klm", 4, "..."},
        {"limit 0", "/abc", 0, ""},
        {"characters, not bytes", "/\xC3\xA9\xC3\xA9\xC3\xA9/defghij/klm", 10,
         "/\xC3\xA9\xC3\xA9..." "/klm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char out[kLPathSize];
        LFile::CompactFilePath(out, c.path, c.maxChars);
        EXPECT_STREQ(out, c.expected);
    }
}

TEST(FilePath, CompactingKeepsHeadAndTailLengths) {
    char out[kLPathSize];
    // 16 characters into 10: 3 leading, "...", the last 4.
    LFile::CompactFilePath(out, "0123456789abcdef", 10);
    EXPECT_STREQ(out, "012...cdef");
    // Into 9: 3 leading, "...", the last 3.
    LFile::CompactFilePath(out, "0123456789abcdef", 9);
    EXPECT_STREQ(out, "012...def");
}

TEST(FilePath, EscapingQuotesAndBackticks) {
    struct Case {
        std::string path;
        std::string expected;
    };
    // Quotes and backticks gain a backslash, while backslashes and dollar signs pass through
    // unchanged. Under the 259-byte limit, 258 letters leave one byte, too few for the two-byte
    // escape, while 257 letters leave exactly two.
    const Case cases[] = {
        {"a\"b", "a\\\"b"},
        {"a`b`", "a\\`b\\`"},
        {"$HOME\\x", "$HOME\\x"},
        {"plain", "plain"},
        // The escape and its quote go together or not at all.
        {std::string(258, 'a') + "\"", std::string(258, 'a')},
        {std::string(257, 'a') + "\"", std::string(257, 'a') + "\\\""},
        // No character is split at the cut.
        {std::string(258, 'a') + "\xC3\xA9", std::string(258, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        char out[kLPathSize];
        // Unlike the splitters, EscapeFilePath takes the source first and the output second, and
        // it returns the output.
        EXPECT_EQ(LFile::EscapeFilePath(c.path.c_str(), out), out);
        EXPECT_EQ(std::string(out), c.expected);
    }
}

TEST(FilePath, WildcardMatching) {
    struct Case {
        const char* pattern;
        const char* text;
        bool sensitive;
        bool insensitive;
    };
    // A star matches any run of characters including none, a question mark matches exactly one,
    // and an empty pattern matches only empty text. A match must cover the whole text, so "*.txt"
    // fails on "a.txt.bak". The first flag is for IsMatch and the second for IsMatchInsensitive;
    // only "*.WAV" against "song.wav" tells them apart.
    const Case cases[] = {
        {"*.WAV", "song.wav", false, true},
        {"a?c", "abc", true, true},
        {"a?c", "ac", false, false},
        {"a*", "a", true, true},
        {"*", "", true, true},
        {"", "", true, true},
        {"", "a", false, false},
        {"a", "", false, false},
        {"**", "x", true, true},
        {"*a*b", "xaybzb", true, true},
        {"*a*b", "xaybzc", false, false},
        {"s*g.w?v", "song.wav", true, true},
        {"*.txt", "a.txt.bak", false, false},
        {"?", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.text);
        EXPECT_EQ(LFile::IsMatch<char>(c.pattern, c.text), c.sensitive);
        EXPECT_EQ(LFile::IsMatchInsensitive(c.pattern, c.text), c.insensitive);
    }
}

// Ten stars before a final letter, over 200 equal characters, leave very many ways to place the
// stars. Both the failing pattern ending in 'b' and the matching one ending in a star must still
// return their result.
TEST(FilePath, WildcardMatchingOfManyStarsEnds) {
    const std::string text(200, 'a');
    EXPECT_FALSE(LFile::IsMatch<char>("*a*a*a*a*a*a*a*a*a*a*b", text.c_str()));
    EXPECT_TRUE(LFile::IsMatch<char>("*a*a*a*a*a*a*a*a*a*a*", text.c_str()));
}

// IsMatch also works on 16-bit code units, and the star covers the unit 0xE9 like any other.
TEST(FilePath, WildcardMatchingOfUTF16Text) {
    const unsigned short pattern[] = {'*', '.', 'w', 'a', 'v', 0};
    const unsigned short yes[] = {0xE9, '.', 'w', 'a', 'v', 0};
    const unsigned short no[] = {0xE9, '.', 'w', 'a', 'x', 0};
    EXPECT_TRUE(LFile::IsMatch<unsigned short>(pattern, yes));
    EXPECT_FALSE(LFile::IsMatch<unsigned short>(pattern, no));
}

// MakeFilePathF formats the name printf-style and returns the output; "/f/" plus 300 letters is
// cut to 259 bytes.
TEST(FilePath, FormattedNames) {
    char out[260];
    EXPECT_EQ(LFile::MakeFilePathF(out, "/f", "take %d of %s", 3, "x"), out);
    EXPECT_STREQ(out, "/f/take 3 of x");
    LFile::MakeFilePathF(out, "/f", "%s", std::string(300, 'n').c_str());
    EXPECT_EQ(strlen(out), 259u);
}

TEST(FilePath, AbsolutePathsFromRelativeOnes) {
    struct Case {
        const char* base;
        const char* relative;
        const char* extension;
        const char* expected;
    };
    // A base without a trailing separator still names a folder: "../d" from "/a/bc" and from
    // "/a/bc/" both give "/a/d". A relative part starting with a slash, a backslash or a drive
    // letter and colon comes back unchanged. Leading "./" steps vanish, and a bare ".." keeps the
    // trailing separator. Backslashes in the base act as separators, but the joined part uses a
    // slash.
    const Case cases[] = {
        {"/a/bc/", "../d", "", "/a/d"},
        {"/a/bc", "../d", "", "/a/d"},
        {"/a/b/c", "../../x", ".txt", "/a/x.txt"},
        {"/any/base", "/abs/path", "", "/abs/path"},
        {"/any/base", "\\abs", "", "\\abs"},
        {"/any/base", "c:/x", "", "c:/x"},
        {"/a/b", "./x", "", "/a/b/x"},
        {"/a/b", "././x", "", "/a/b/x"},
        {"/a/b", "x/y", ".e", "/a/b/x/y.e"},
        {"/a/b", "..", "", "/a/"},
        {"/ab", "../x", "", "/x"},
        {"/a", "../x", "", "/a/x"},
        {"a", "../x", "", "a/../x"},
        {"/a/b", ".hidden", "", "/a/b/.hidden"},
        {"a\\b\\c", "..\\d", "", "a\\b/d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.relative);
        char out[260];
        EXPECT_EQ(LFile::MakeAbsoluteFilePath(out, c.base, c.relative, c.extension), out);
        EXPECT_STREQ(out, c.expected);
    }
}

TEST(FilePath, RelativePathsBelowABase) {
    struct Case {
        const char* base;
        const char* path;
        bool below;
        const char* relative;
    };
    // True means the path is the base or lies below it, and the buffer then holds the rest without
    // a leading separator; on false the buffer is emptied over "old". The match is case-sensitive
    // and by whole components, so "/x/yz" and "/X/y/z" are not below "/x/y". Backslashes in the
    // path count as separators.
    const Case cases[] = {
        {"/x/y", "/x/y/z/w", true, "z/w"},   {"/x/y", "/x/yz", false, ""},     {"/x/y", "/x/y", true, ""},
        {"/x/y/", "/x/y/z", true, "z"},      {"/x/y", "/x/y/", true, ""},      {"/x/y", "\\x\\y\\z", true, "z"},
        {"/x/y", "/x", false, ""},           {"/x/y", "/X/y/z", false, ""},    {"/", "/a/b", true, "a/b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " / " + c.path);
        char relative[260] = "old";
        EXPECT_EQ(LFile::GetRelativePathFromAbsolutePath(relative, c.base, c.path), c.below);
        EXPECT_STREQ(relative, c.relative);
    }
}

TEST(FilePath, WaysBetweenFoldersAndFiles) {
    struct Case {
        const char* base;
        const char* target;
        const char* folder;  // MakeRelativeFolder
        const char* file;    // MakeRelativeFilePath
    };
    // Both functions return true for every row. Their outputs differ where a base and target
    // component share only a prefix (bc and bd) or where the base equals the target. A relative
    // base is climbed component by component even toward an absolute target, so "x/y" to "/p/q"
    // takes two "../" steps.
    const Case cases[] = {
        {"/a/b/", "/a/x", "../x", "../x"},
        {"/a/bc/", "/a/bd", "../d", "../bd"},
        {"/a/bc/", "/a/bd/x.txt", "../d/x.txt", "../bd/x.txt"},
        {"/a/b", "/a/b/", "", ""},
        {"/a/b", "/a/b", "../", "../b"},
        {"/a/b", "/a/b/c.txt", "c.txt", "c.txt"},
        {"/a/b/c/", "/a/x/y.txt", "../../x/y.txt", "../../x/y.txt"},
        {"x/y", "/p/q", "../../p/q", "../../p/q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " -> " + c.target);
        char out[260];
        EXPECT_TRUE(LFile::MakeRelativeFolder(out, c.base, c.target));
        EXPECT_STREQ(out, c.folder);
        EXPECT_TRUE(LFile::MakeRelativeFilePath(out, c.base, c.target));
        EXPECT_STREQ(out, c.file);
    }
    // Deep bases climb within the buffer.
    std::string deep;
    // 200 "/d" components would need 200 "../" steps, or 600 bytes, so the result has to be cut to
    // fit.
    for (int i = 0; i < 200; ++i) deep += "/d";
    char out[260];
    LFile::MakeRelativeFolder(out, deep.c_str(), "/x");
    EXPECT_LE(strlen(out), 259u);
}

// Here the reference for a path is the path text itself.
TEST(FilePath, ReferenceIsThePath) {
    char reference[260];
    EXPECT_TRUE(LFile::GetOSRefForPath("/some/path", reference));
    EXPECT_STREQ(reference, "/some/path");
}

}  // namespace
