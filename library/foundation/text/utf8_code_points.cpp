/*
 * Converts between UTF-8 bytes and code points, and counts positions in UTF-16 units by decoding
 * one code point at a time. Every function here walks the text through LNextCodePoint, so they all
 * agree on how malformed bytes count.
 */
#include "library/foundation/text/utf8_code_points.h"

void LAppendUTF8(std::string& out, char32_t c) {
    // Surrogates and values above U+10FFFF are written as U+FFFD. For example, U+00E9 becomes C3
    // A9.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

char32_t LNextCodePoint(std::string_view text, size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    int extra = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
    } else {
        ++pos;
        return 0xFFFD;
    }
    // The count includes the lead byte. Lead E0 with only one byte after it gives 2 <= 2, so it
    // reads as cut short.
    if (text.size() - pos <= size_t(extra)) {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        c = (c << 6) | (next & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    // Overlong forms, values past U+10FFFF and surrogates all fail; for example, C0 80 decodes to
    // 0, which is below 0x80. Every failure moves pos by one byte only, so the bytes after a bad
    // lead are read again on their own.
    if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += size_t(extra) + 1;
    return c;
}

bool LIsWellFormedUTF8(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        const size_t before = pos;
        // A U+FFFD result is allowed only where the bytes really are EF BF BD.
        if (LNextCodePoint(text, pos) == 0xFFFD && text.substr(before, 3) != "\xEF\xBF\xBD") return false;
    }
    return true;
}

size_t LUTF16Length(std::string_view text) {
    size_t units = 0;
    for (size_t pos = 0; pos < text.size();) units += LNextCodePoint(text, pos) > 0xFFFF ? 2 : 1;
    return units;
}

size_t LUTF16ToCodePointIndex(std::string_view text, size_t utf16Index) {
    size_t units = 0, points = 0;
    // For "a", U+1F600, "b", index 1 answers 1, and index 2, which falls inside the pair, answers
    // 2.
    for (size_t pos = 0; pos < text.size() && units < utf16Index; ++points) {
        units += LNextCodePoint(text, pos) > 0xFFFF ? 2 : 1;
    }
    return points;
}

size_t LCodePointToUTF16Index(std::string_view text, size_t codePointIndex) {
    size_t units = 0;
    for (size_t pos = 0, points = 0; pos < text.size() && points < codePointIndex; ++points) {
        units += LNextCodePoint(text, pos) > 0xFFFF ? 2 : 1;
    }
    return units;
}
