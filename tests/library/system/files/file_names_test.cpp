/*
 * Checks the file library's name rules: validation codes and messages for file names and absolute
 * folder paths, turning any text into a usable name, ASCII letter tests, extension lists, MIME
 * types from extensions, and size texts in bytes, KB, MB, GB and TB.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/system/files/file.h"

namespace {

TEST(FileNames, ValidationCodes) {
    struct Case {
        std::string name;
        int code;
    };
    // The cases give these codes: 0 valid, 1 empty, 2 for 260 characters or more (259 passes), 4
    // for a leading period, 5 for a control character, 6 for one of : / \. Trailing periods and
    // spaces pass, and UTF-8 bytes such as é are not control characters.
    const Case cases[] = {
        {"plain.txt", 0},          {"ends with period.", 0}, {"ends with space ", 0}, {".hidden", 4},
        {"", 1},                   {"a:b", 6},               {"a/b", 6},              {"a\\b", 6},
        {"tab\there", 5},          {std::string(259, 'n'), 0}, {std::string(260, 'n'), 2}, {"..", 4},
        {"caf\xC3\xA9", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LFileOrFolderNameValidate(c.name.c_str()), c.code);
    }
    // CON is not treated as reserved.
    EXPECT_FALSE(LFileNameIsReserved("CON"));
}

TEST(FileNames, FileMessages) {
    struct Case {
        std::string name;
        const char* message;
    };
    const Case cases[] = {
        {"good", ""},
        {"", "File name is blank. Please provide a file name."},
        {std::string(260, 'n'), "File name may not be more than 260 characters long"},
        {".x", "File name may not start with a period"},
        {"a\x01", "File name may not contain control characters"},
        {"a:b", "File name may not contain characters : / \\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Prefilled, so the check shows the message is always written and cleared to empty on
        // success.
        char message[260] = "old";
        // The result is true exactly when the message is left empty.
        EXPECT_EQ(LFile::IsFileValid(c.name.c_str(), message), c.message[0] == 0);
        EXPECT_STREQ(message, c.message);
    }
    // A null message buffer is accepted, and the empty name still fails.
    EXPECT_FALSE(LFile::IsFileValid("", nullptr));
}

TEST(FileNames, FolderMessages) {
    struct Case {
        std::string path;
        const char* message;
    };
    // Paths must be absolute. A trailing slash and a backslash inside a component pass, unlike in
    // file names. 260 characters in all is too long, and a double slash makes an empty component
    // that fails.
    const Case cases[] = {
        {"/", ""},
        {"/a/b", ""},
        {"/a/b/", ""},
        {"/a\\b", ""},
        {"", "Folder must not be empty"},
        {"/" + std::string(259, 'n'), "Folder must be less than 260 character long"},
        {"a/b", "Folder must begin with /"},
        {"/a//b", "Folder name must not be empty"},
        {"/a/.b", "Folder name must not start with a period"},
        {"/a/b\x01", "Folder name must not contain control characters"},
        {"/a:b", "Folder component must not contain character :"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        char message[260] = "old";
        EXPECT_EQ(LFile::IsFolderValid(c.path.c_str(), message), c.message[0] == 0);
        EXPECT_STREQ(message, c.message);
    }
}

TEST(FileNames, UsableNamesFromAnyText) {
    struct Case {
        std::string source;
        bool usable;
        std::string name;
    };
    const Case cases[] = {
        {"..a:b/c", true, "abc"}, {"...", false, ""}, {"a.b", true, "a.b"},
        {"\x01\x1F" "x\\y", true, "xy"}, {"", false, ""}, {std::string(300, 'n'), true, std::string(259, 'n')},
        {". .x", true, " .x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // 260 bytes hold the longest result, 259 characters, plus the terminator.
        char name[260];
        EXPECT_EQ(LFile::PreprocessName(c.source.c_str(), name), c.usable);
        EXPECT_EQ(std::string(name), c.name);
    }
}

TEST(FileNames, LettersDigitsAndExtensionLists) {
    EXPECT_TRUE(LFileIsLetterOrNumber('a'));
    EXPECT_TRUE(LFileIsLetterOrNumber('Z'));
    EXPECT_TRUE(LFileIsLetterOrNumber('7'));
    EXPECT_FALSE(LFileIsLetterOrNumber('_'));
    // Only ASCII letters and digits count; a UTF-8 lead byte such as 0xC3 does not.
    EXPECT_FALSE(LFileIsLetterOrNumber('\xC3'));
    const char* const list[] = {".wav", ".mp3", nullptr};
    // The list ends with nullptr and is matched in any case.
    EXPECT_TRUE(LIsFileExtensionInList(list, ".WAV"));
    EXPECT_TRUE(LIsFileExtensionInList(list, ".mp3"));
    EXPECT_FALSE(LIsFileExtensionInList(list, ".ogg"));
    const char* const empty[] = {nullptr};
    EXPECT_FALSE(LIsFileExtensionInList(empty, ".wav"));
}

TEST(FileNames, MimeTypes) {
    struct Case {
        const char* extension;
        const char* type;
    };
    // Matching ignores case and needs the leading period; .jpg and .jpeg give different types, and
    // anything unknown or empty gives application/octet-stream.
    const Case cases[] = {
        {".txt", "text/plain"}, {".PDF", "application/pdf"}, {".jpeg", "image/jpeg"}, {".jpg", "image/jpg"},
        {".bmp", "image/bmp"},  {".gif", "image/gif"},       {".Png", "image/png"},   {".mid", "audio/mid"},
        {".midi", "audio/mid"}, {".mp3", "audio/mpeg"},      {".wav", "audio/vnd.wav"}, {".mp4", "video/mp4"},
        {".ogg", "application/octet-stream"}, {"", "application/octet-stream"}, {"txt", "application/octet-stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        EXPECT_STREQ(LFile::GetMimeTypeFromFileExtension(c.extension), c.type);
    }
}

TEST(FileNames, SizeTexts) {
    struct Case {
        uint64_t bytes;
        const char* whole;
        const char* exact;
    };
    const uint64_t KB = 1024;
    // Whole sizes truncate, and exact sizes add two decimals from MB up, so 1572864 bytes, 1.5
    // times 1048576, read 1 MB and 1.50 MB. The largest value, 2^64 - 1, is just under 16777216
    // TB: truncation gives 16777215, while rounding to two decimals gives 16777216.00.
    const Case cases[] = {
        {0, "0 Bytes", "0 Bytes"},
        {1023, "1023 Bytes", "1023 Bytes"},
        {1024, "1 KB", "1 KB"},
        {1536, "1 KB", "1 KB"},
        {KB * KB - 1, "1023 KB", "1023 KB"},
        {1572864, "1 MB", "1.50 MB"},
        {KB * KB * KB * 5 / 2, "2 GB", "2.50 GB"},
        {KB * KB * KB * KB * 3, "3 TB", "3.00 TB"},
        {18446744073709551615ull, "16777215 TB", "16777216.00 TB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        char text[260];
        LFile::GetSizeFormattedBytes(c.bytes, text);
        EXPECT_STREQ(text, c.whole);
        LFile::GetExactSizeFormattedBytes(c.bytes, text);
        EXPECT_STREQ(text, c.exact);
    }
}

}  // namespace
