#pragma once
// A styled text as runs: each run is UTF-8 text with one set of character
// and paragraph attributes. Line feeds end paragraphs; U+2028 breaks a line
// within one. Sizes are in points, colours 0xRRGGBB.

#include <cstdint>
#include <string>
#include <vector>

struct LRichTextAttributes {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    // Empty: the view's own font family.
    std::string fontFamily;
    // 0: the view's own size.
    double fontSize = 0;
    bool hasColor = false;
    uint32_t color = 0;
    bool hasBackground = false;
    uint32_t background = 0;
    // Paragraph: 0 left, 1 centred, 2 right, 3 justified.
    int alignment = 0;
    double firstLineIndent = 0;
    double spaceBefore = 0;
    double spaceAfter = 0;

    bool operator==(const LRichTextAttributes&) const = default;
};

struct LRichTextRun {
    std::string text;
    LRichTextAttributes attributes;

    bool operator==(const LRichTextRun&) const = default;
};

struct LRichText {
    std::vector<LRichTextRun> runs;

    // Adds text with its attributes, joining it to the last run when that
    // has the same attributes, so equal texts have equal runs.
    void Append(const std::string& text, const LRichTextAttributes& attributes);
    std::string PlainText() const;

    bool operator==(const LRichText&) const = default;
};
