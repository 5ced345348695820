/*
 * Scanning helpers for NUL-terminated text. The GetTo and Skip functions measure a span from src
 * up to a stop condition and return how many characters they moved over. The copying functions
 * send the span either into a fixed 260-byte buffer, cut at 259 characters, or through a string
 * writer into a heap string, uncut. Their result is never smaller than the whole span, so a caller
 * that adds it to its pointer moves past the text even when the fixed copy was cut. The
 * LStringParserTemplate<char> methods apply the same scans to the parser's position and move it
 * forward.
 */
#include "library/foundation/string_parser.h"

#include <cstdint>

namespace {

// Leaves room for the terminator in a 260-byte buffer.
constexpr size_t kFixedTextLimit = 259;

// Copies the first n characters of src into a 260-byte buffer, cut at 259.
void CopyCut(char* dst, const char* src, size_t n) {
    if (n > kFixedTextLimit) n = kFixedTextLimit;
    memcpy(dst, src, n);
    dst[n] = '\0';
}

// Rewrites the heap string from its start with the first n characters of src.
void CopyWhole(LStringLongTemplate<char>& dst, const char* src, size_t n) {
    LStringLongTemplateWriter<char> writer(dst);
    writer.AddCharacters(src, n);
}

size_t ToCharacter(const char* src, char c) {
    size_t n = 0;
    while (src[n] != '\0' && src[n] != c) ++n;
    return n;
}

size_t ToEndOfLine(const char* src) {
    size_t n = 0;
    while (src[n] != '\0' && !LParseIsEndOfLine(src[n])) ++n;
    return n;
}

size_t ToWhiteSpace(const char* src) {
    size_t n = 0;
    while (!LParseIsWhiteSpace(src[n])) ++n;
    return n;
}

}  // namespace

// Empty text is not a number.
bool LParseIsNumber(const char* text) {
    if (*text == '\0') return false;
    for (; *text != '\0'; ++text) {
        if (!LParseIsNumber(*text)) return false;
    }
    return true;
}

bool LParseIsSignedNumber(const unsigned short* text) {
    if (*text == 0) return false;
    if (*text == '-') ++text;
    for (; *text != 0; ++text) {
        if (*text < '0' || *text > '9') return false;
    }
    return true;
}

size_t LParseGetToCharacter(const char* src, char c, char* dst) {
    const size_t n = ToCharacter(src, c);
    CopyCut(dst, src, n);
    return n;
}

size_t LParseGetToCharacter(const char* src, char c, LStringLongTemplate<char>& dst) {
    const size_t n = ToCharacter(src, c);
    CopyWhole(dst, src, n);
    return n;
}

// Example: "ab,cd" with ',' copies "ab" and returns 3, one past the comma; when src has no c, the
// result is its length and points at the terminator.
size_t LParseGetToCharacterAndSkip(const char* src, char c, char* dst) {
    const size_t n = LParseGetToCharacter(src, c, dst);
    return src[n] != '\0' ? n + 1 : n;
}

size_t LParseGetToCharacterAndSkip(const char* src, char c, LStringLongTemplate<char>& dst) {
    const size_t n = LParseGetToCharacter(src, c, dst);
    return src[n] != '\0' ? n + 1 : n;
}

size_t LParseGetToCharacters(const char* src, const char* set, char* dst) {
    size_t n = 0;
    while (!LParseIsCharacter(src[n], set)) ++n;
    CopyCut(dst, src, n);
    return n;
}

size_t LParseGetToEndOfLine(const char* src, char* dst) {
    const size_t n = ToEndOfLine(src);
    CopyCut(dst, src, n);
    return n;
}

size_t LParseGetToEndOfLine(const char* src, LStringLongTemplate<char>& dst) {
    const size_t n = ToEndOfLine(src);
    CopyWhole(dst, src, n);
    return n;
}

size_t LParseGetToEndOfLine(const char* src, LStringLongTemplateWriter<char>& dst) {
    const size_t n = ToEndOfLine(src);
    dst.AddCharacters(src, n);
    return n;
}

size_t LParseGetToWhiteSpace(const char* src, char* dst) {
    const size_t n = ToWhiteSpace(src);
    CopyCut(dst, src, n);
    return n;
}

// The result also covers the white space after the word, so it points at the next word.
size_t LParseGetToWhiteSpaceAndSkipIt(const char* src, char* dst) {
    const size_t n = LParseGetToWhiteSpace(src, dst);
    return n + LParseSkipWhiteSpace(src + n);
}

size_t LParseSkipWhiteSpace(const char* src) {
    size_t n = 0;
    while (src[n] != '\0' && LParseIsWhiteSpace(src[n])) ++n;
    return n;
}

size_t LParseSkipWhiteSpace(const unsigned short* src) {
    size_t n = 0;
    while (src[n] != 0 && LParseIsWhiteSpace(src[n])) ++n;
    return n;
}

size_t LParseSkipToWhiteSpace(const unsigned short* src) {
    size_t n = 0;
    while (!LParseIsWhiteSpace(src[n])) ++n;
    return n;
}

size_t LParseSkipToWhiteSpaceAndSkip(const unsigned short* src) {
    const size_t n = LParseSkipToWhiteSpace(src);
    return n + LParseSkipWhiteSpace(src + n);
}

size_t LParseSkipCharacters(const char* src, const char* set) {
    size_t n = 0;
    while (src[n] != '\0' && LParseIsCharacter(src[n], set)) ++n;
    return n;
}

// A CR LF or LF CR pair counts as one line end: "\r\nx" gives 2, "\rx" gives 1, and text that does
// not start with a line end gives 0.
size_t LParseSkipEndOfLine(const char* src) {
    const char first = src[0];
    if (!LParseIsEndOfLine(first)) return 0;
    const char second = src[1];
    if ((first == 13 && second == 10) || (first == 10 && second == 13)) return 2;
    return 1;
}

// Moves at most n characters and stops early once IsEnd answers true.
void LStringParserTemplate<char>::SkipNumberOfCharacters(size_t n) {
    const int32_t count = static_cast<int32_t>(static_cast<uint32_t>(n));
    for (int32_t k = 0; k < count && !IsEnd(); ++k) ++position;
}

void LStringParserTemplate<char>::SkipToCharacterAndSkip(char c) {
    position += ToCharacter(position, c);
    SkipCharacter();
}

void LStringParserTemplate<char>::SkipToCharacterAndSkip(const char* set) {
    while (!LParseIsCharacter(*position, set)) ++position;
    SkipCharacter();
}

// Example: at "key=val" with "=", position moves to "val" and the answer is true; without a match,
// position goes to the terminator and the answer is false.
bool LStringParserTemplate<char>::SkipToStringAndSkip(const char* s) {
    const char* found = strstr(position, s);
    if (found == nullptr) {
        position += strlen(position);
        return false;
    }
    position = found + strlen(s);
    return true;
}

// The position is left where it was; the copy is cut at 259 characters.
void LStringParserTemplate<char>::GetToEnd(char* dst) const { CopyCut(dst, position, strlen(position)); }
