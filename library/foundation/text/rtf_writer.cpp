/*
 * Turns styled runs into an RTF document. Each run is written into a body as its own group opening
 * with \plain, so no character style carries over to the next run. A \pard line goes before any
 * run whose paragraph settings differ from the last ones written. Fonts and colours are numbered
 * in order of first use, so their tables are written after the body is built and are placed ahead
 * of it.
 */
#include "library/foundation/text/rtf_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "library/foundation/text/utf8_code_points.h"

namespace {

// Linear search. A value not yet in the table is appended, so each distinct value keeps the index
// of its first use.
template <class T>
size_t IndexOf(std::vector<T>& table, const T& value) {
    const auto found = std::find(table.begin(), table.end(), value);
    if (found != table.end()) return size_t(found - table.begin());
    table.push_back(value);
    return table.size() - 1;
}

// No delimiter follows the number; callers follow it with another control word, a space, a newline
// or a '?'.
void AppendNumber(std::string& out, const char* word, long value) {
    char number[32];
    std::snprintf(number, sizeof number, "%ld", value);
    out += '\\';
    out += word;
    out += number;
}

void AppendEscaped(std::string& out, std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        const char32_t c = LNextCodePoint(text, pos);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c);
        } else if (c == '\n') {
            out += "\\par\n";
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c == 0x2028) {
            out += "\\line ";
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else if (c < 0x20) {
            // Other control characters, carriage return among them, are dropped.
            continue;
        } else {
            // UTF-16 units as signed numbers, each with a "?" for readers
            // that know no \u.
            const auto unit = [&out](unsigned value) {
                AppendNumber(out, "u", value > 0x7FFF ? long(value) - 65536 : long(value));
                out += '?';
            };
            if (c > 0xFFFF) {
                unit(0xD800 + ((c - 0x10000) >> 10));
                unit(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                unit(unsigned(c));
            }
        }
    }
}

bool SameParagraph(const LRichTextAttributes& a, const LRichTextAttributes& b) {
    return a.alignment == b.alignment && a.firstLineIndent == b.firstLineIndent && a.spaceBefore == b.spaceBefore &&
           a.spaceAfter == b.spaceAfter;
}

}  // namespace

std::string LWriteRTF(const LRichText& text) {
    std::vector<std::string> fonts;
    std::vector<uint32_t> colors;
    std::string body;
    LRichTextAttributes paragraph;
    for (const LRichTextRun& run : text.runs) {
        const LRichTextAttributes& a = run.attributes;
        // `paragraph` starts as the default attributes, so the first run writes \pard only when
        // its settings differ from those.
        if (!SameParagraph(a, paragraph)) {
            static constexpr const char* kAlign[] = {"\\ql", "\\qc", "\\qr", "\\qj"};
            body += "\\pard";
            // An alignment outside 0 to 3 clamps to the nearest end. Points become twentieths, so
            // a 1.5 point indent writes \fi30.
            body += kAlign[std::clamp(a.alignment, 0, 3)];
            AppendNumber(body, "fi", std::lround(a.firstLineIndent * 20));
            AppendNumber(body, "sb", std::lround(a.spaceBefore * 20));
            AppendNumber(body, "sa", std::lround(a.spaceAfter * 20));
            body += '\n';
            paragraph = a;
        }
        body += "{\\plain";
        if (a.bold) body += "\\b";
        if (a.italic) body += "\\i";
        if (a.underline) body += "\\ul";
        if (a.strike) body += "\\strike";
        if (!a.fontFamily.empty()) AppendNumber(body, "f", long(IndexOf(fonts, a.fontFamily)));
        // Points become half points, so 10.5 writes \fs21. A size of 0 or less writes no \fs.
        if (a.fontSize > 0) AppendNumber(body, "fs", std::lround(a.fontSize * 2));
        // Colour 0 of the table is the automatic one.
        if (a.hasColor) AppendNumber(body, "cf", long(IndexOf(colors, a.color)) + 1);
        // Text and background colours share one table, so a colour used for both gets one entry.
        if (a.hasBackground) AppendNumber(body, "cb", long(IndexOf(colors, a.background)) + 1);
        // The space ends the last control word and is not read as text.
        body += ' ';
        AppendEscaped(body, run.text);
        body += "}\n";
    }
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\uc1\n{\\fonttbl";
    for (size_t i = 0; i < fonts.size(); ++i) {
        out += '{';
        AppendNumber(out, "f", long(i));
        out += ' ';
        // A semicolon would end the entry early.
        std::string name;
        AppendEscaped(name, fonts[i]);
        for (const char c : name) out += c == ';' ? std::string("\\'3b") : std::string(1, c);
        out += ";}";
    }
    out += "}\n{\\colortbl;";
    for (const uint32_t color : colors) {
        AppendNumber(out, "red", long(color >> 16 & 0xFF));
        AppendNumber(out, "green", long(color >> 8 & 0xFF));
        AppendNumber(out, "blue", long(color & 0xFF));
        out += ';';
    }
    out += "}\n";
    out += body;
    out += "}\n";
    return out;
}
