/*
 * Tests reading RTF into LRichText runs, each holding text with attributes, and writing it back
 * out. The reader is checked against fixture files from the test data folder and against small
 * inline documents covering escapes, skipped groups, attributes and malformed input. The writer is
 * checked by round trips through the reader and by feeding its output to an external text
 * converter.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "library/foundation/text/rtf_reader.h"
#include "library/foundation/text/rtf_writer.h"
#include "tests/test_folders.h"

namespace {

// Reads the whole fixture as bytes. A file that cannot be opened gives an empty string, which the
// reader refuses.
std::string Fixture(const std::string& name) {
    std::ifstream file(zephon_test::DataDir() + "/rtf/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Sets the four style flags and the font family; every other field keeps its default.
LRichTextAttributes Attributes(bool bold, bool italic, bool underline, bool strike, const char* family = "") {
    LRichTextAttributes a;
    a.bold = bold;
    a.italic = italic;
    a.underline = underline;
    a.strike = strike;
    a.fontFamily = family;
    return a;
}

// pandoc's paragraphs: Helvetica, 180 twips after.
LRichTextAttributes Pandoc(bool bold = false, bool italic = false, bool underline = false, bool strike = false,
                           const char* family = "Helvetica") {
    // 9 points is 180 twips at 20 twips per point.
    LRichTextAttributes a = Attributes(bold, italic, underline, strike, family);
    a.spaceAfter = 9;
    return a;
}

// One line per run, giving the text, style letters, family and size; printed when a comparison
// fails.
std::string Describe(const LRichText& text) {
    std::string out;
    for (const LRichTextRun& run : text.runs) {
        const LRichTextAttributes& a = run.attributes;
        out += "[" + run.text + "|" + (a.bold ? "b" : "") + (a.italic ? "i" : "") + (a.underline ? "u" : "") +
               (a.strike ? "s" : "") + " " + a.fontFamily + " " + std::to_string(a.fontSize) + "]\n";
    }
    return out;
}

TEST(RtfReader, PandocFixturesReadToTheirRuns) {
    struct Case {
        const char* file;
        std::vector<LRichTextRun> runs;
    };
    // A new run starts wherever any attribute changes. Paragraph breaks read as '\n' and line
    // breaks as U+2028.
    const Case cases[] = {
        {"styles.rtf",
         {{"Plain text with ", Pandoc()},
          {"bold words", Pandoc(true)},
          {" and ", Pandoc()},
          {"italic", Pandoc(false, true)},
          {" and ", Pandoc()},
          {"struck", Pandoc(false, false, false, true)},
          {" runs.\nSecond paragraph: Gr\u00fc\u00dfe, \u201cquotes\u201d \u2014 and an emoji \U0001F600 at the end.\n",
           Pandoc()}}},
        {"breaks.rtf",
         {{"First line\u2028second line with ", Pandoc()},
          {"code", Pandoc(false, false, false, false, "Courier")},
          {" and a ", Pandoc()},
          {"link", Pandoc(false, false, true)},
          {".\n", Pandoc()},
          {"Both", Pandoc(true, true)},
          {" {}\\ braces\n", Pandoc()}}},
    };
    for (const Case& c : cases) {
        LRichText text;
        ASSERT_TRUE(LReadRTF(Fixture(c.file), text)) << c.file;
        LRichText expected;
        expected.runs = c.runs;
        EXPECT_EQ(text, expected) << c.file << "\n" << Describe(text);
    }
}

TEST(RtfReader, ReadsEscapesAndSkipsWhatItDoesNotShow) {
    struct Case {
        const char* name;
        const char* rtf;
        const char* text;
    };
    const Case cases[] = {
        {"hex in Windows-1252", "{\\rtf1\\ansi caf\\'e9 \\'80}", "caf\u00e9 \u20ac"},
        {"\\u skips one fallback", "{\\rtf1 a\\u8364?b}", "a\u20acb"},
        {"\\uc2 skips two, a hex escape counting one", "{\\rtf1\\uc2 a\\u8364\\'80?b}", "a\u20acb"},
        {"a negative \\u", "{\\rtf1 \\u-4064?}", "\uf020"},
        {"a surrogate pair", "{\\rtf1 \\u-10179?\\u-8704?}", "\U0001F600"},
        {"a lone surrogate is dropped", "{\\rtf1 a\\u-10179?b}", "ab"},
        {"tab, line, par", "{\\rtf1 a\\tab b\\line c\\par d}", "a\tb\u2028c\nd"},
        {"escaped symbols", "{\\rtf1 \\\\\\{\\}\\~}", "\\{}\u00a0"},
        {"ignorable groups", "{\\rtf1 a{\\*\\unknown {nested} text}b}", "ab"},
        {"tables and information", "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}{\\info{\\title T}}x}",
         "x"},
        {"unknown words keep their text", "{\\rtf1 {\\lang1033\\unknownword kept}}", "kept"},
        {"line ends in the source are no text", "{\\rtf1 a\r\nb\n}", "ab"},
        {"an unclosed document ends", "{\\rtf1 {\\b a", "a"},
        {"text after the document's end is not read", "{\\rtf1 a}b", "a"},
        {"a NUL escape is no text", "{\\rtf1 a\\'00b\\u0?c}", "abc"},
    };
    for (const Case& c : cases) {
        LRichText text;
        ASSERT_TRUE(LReadRTF(c.rtf, text)) << c.name;
        // Only the plain text is compared here, not the runs.
        EXPECT_EQ(text.PlainText(), c.text) << c.name;
    }
}

TEST(RtfReader, CharacterAndParagraphAttributes) {
    // Sizes are in half points, and spacing and indents are in twips: \fs36 gives 18, \fi-360
    // gives -18, \sb120 gives 6 and \sa240 gives 12. \cf1 and \cb2 index the colour table, whose
    // entry 0 is the empty one before the first ';'.
    const char* rtf =
        "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Times New Roman;}}"
        "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        "\\pard\\qc\\fi-360\\sb120\\sa240\\f1\\fs36\\cf1\\cb2 big{\\plain plain}\\pard\\qr r}";
    LRichText text;
    ASSERT_TRUE(LReadRTF(rtf, text));
    ASSERT_EQ(text.runs.size(), 3u) << Describe(text);
    const LRichTextAttributes& big = text.runs[0].attributes;
    EXPECT_EQ(big.fontFamily, "Times New Roman");
    EXPECT_EQ(big.fontSize, 18);
    EXPECT_TRUE(big.hasColor);
    EXPECT_EQ(big.color, 0xFF0000u);
    EXPECT_TRUE(big.hasBackground);
    EXPECT_EQ(big.background, 0x0000FFu);
    EXPECT_EQ(big.alignment, 1);
    EXPECT_EQ(big.firstLineIndent, -18);
    EXPECT_EQ(big.spaceBefore, 6);
    EXPECT_EQ(big.spaceAfter, 12);
    const LRichTextAttributes& plain = text.runs[1].attributes;
    EXPECT_EQ(plain.fontFamily, "") << "\\plain resets the characters";
    EXPECT_FALSE(plain.hasColor);
    EXPECT_EQ(plain.alignment, 1) << "but not the paragraph";
    EXPECT_EQ(text.runs[2].attributes.alignment, 2);
    EXPECT_EQ(text.runs[2].attributes.spaceAfter, 0) << "\\pard resets the paragraph";
    EXPECT_EQ(text.runs[2].attributes.fontFamily, "Times New Roman");
}

TEST(RtfReader, RefusesWhatIsNoRtfAndEndsOnDeepNesting) {
    LRichText text;
    // A refused input returns false and leaves the existing text as it was.
    text.Append("kept", LRichTextAttributes());
    EXPECT_FALSE(LReadRTF("plain text", text));
    EXPECT_FALSE(LReadRTF("", text));
    EXPECT_EQ(text.PlainText(), "kept");
    // 100000 nested groups must not stop the read from succeeding. Only the leading 'a' is
    // checked.
    const std::string deep = "{\\rtf1 a" + std::string(100000, '{') + "x" + std::string(100000, '}') + "b}";
    ASSERT_TRUE(LReadRTF(deep, text));
    EXPECT_EQ(text.PlainText().front(), 'a');
}

// Runs that stress the writer: braces, a backslash and a tab in the text, a fractional size, a
// font name with braces, a semicolon and non-ASCII characters, colours, a line separator, and
// paragraph settings with fractions.
LRichText Sample() {
    LRichText text;
    LRichTextAttributes bold = Attributes(true, false, false, false, "DejaVu Sans");
    bold.fontSize = 13.5;
    LRichTextAttributes coloured = Attributes(false, true, true, true, "Odd {Family}; N\u00e4me \U0001F600");
    coloured.hasColor = true;
    coloured.color = 0x123456;
    coloured.hasBackground = true;
    coloured.background = 0xFFFFFF;
    LRichTextAttributes centred;
    centred.alignment = 1;
    centred.firstLineIndent = -12.5;
    centred.spaceBefore = 3;
    // 6.05 points is exactly 121 twips, and the round trip must give back the same value.
    centred.spaceAfter = 6.05;
    LRichTextAttributes justified;
    justified.alignment = 3;
    text.Append("Plain {braces} \\ and tabs\there\n", LRichTextAttributes());
    text.Append("bold 13.5", bold);
    text.Append(" caf\u00e9 \u20ac \U0001F600\u2028next", coloured);
    text.Append("\ncentred paragraph\n", centred);
    text.Append("justified", justified);
    return text;
}

TEST(RtfWriter, WhatItWritesReadsBackEqual) {
    const LRichText text = Sample();
    LRichText again;
    ASSERT_TRUE(LReadRTF(LWriteRTF(text), again));
    // Equality covers every attribute of every run, so anything the writer leaves out breaks this
    // comparison.
    EXPECT_EQ(again, text) << LWriteRTF(text) << "\n" << Describe(again);
    // The fixtures too: read, written, read again.
    for (const char* file : {"styles.rtf", "breaks.rtf"}) {
        LRichText fixture, back;
        ASSERT_TRUE(LReadRTF(Fixture(file), fixture));
        ASSERT_TRUE(LReadRTF(LWriteRTF(fixture), back));
        EXPECT_EQ(back, fixture) << file;
    }
    // An empty document reads back with no runs at all.
    LRichText empty, emptyBack;
    ASSERT_TRUE(LReadRTF(LWriteRTF(empty), emptyBack));
    EXPECT_TRUE(emptyBack.runs.empty());
}

// Another reader (unrtf) sees the same text in what we write.
TEST(RtfWriter, UnrtfReadsTheSameText) {
    LRichText text;
    LRichTextAttributes bold;
    bold.bold = true;
    LRichTextAttributes blue;
    blue.hasColor = true;
    blue.color = 0x0000FF;
    blue.fontFamily = "Courier";
    text.Append("First paragraph with ", LRichTextAttributes());
    text.Append("bold {braces} \\ slash", bold);
    text.Append("\nSecond ", LRichTextAttributes());
    text.Append("in blue", blue);
    text.Append("\n", LRichTextAttributes());
    // mkstemp replaces XXXXXX with a unique suffix and opens the file, returning its descriptor.
    char path[] = "/tmp/zephon-rtf-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string rtf = LWriteRTF(text);
    ASSERT_EQ(write(fd, rtf.data(), rtf.size()), ssize_t(rtf.size()));
    close(fd);
    // Error output is discarded, so only the converted text is read from the pipe.
    FILE* unrtf = popen(("unrtf --text " + std::string(path) + " 2>/dev/null").c_str(), "r");
    ASSERT_NE(unrtf, nullptr);
    std::string output;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, unrtf)) > 0;) output.append(buffer, n);
    // pclose gives the command's exit status; 0 means it ran and succeeded.
    const int status = pclose(unrtf);
    unlink(path);
    ASSERT_EQ(status, 0) << "unrtf (scripts/debian-packages) did not run";
    // Its header ends with a line of dashes.
    const size_t rule = output.find("-----------------\n");
    ASSERT_NE(rule, std::string::npos) << output;
    // 18 is the length of the dash line with its newline.
    std::string body = output.substr(rule + 18);
    while (!body.empty() && (body.front() == '\n')) body.erase(0, 1);
    while (!body.empty() && (body.back() == '\n' || body.back() == ' ')) body.pop_back();
    // Formatting is gone, but the paragraph break and the escaped braces and backslash come
    // through as plain text.
    EXPECT_EQ(body, "First paragraph with bold {braces} \\ slash\nSecond in blue");
}

}  // namespace
