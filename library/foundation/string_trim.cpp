/*
 * Trims characters of one class from either end of a NUL-terminated text in place, with two
 * templates that take the class as a predicate. RemoveLeading shifts the text left over its
 * leading members, and RemoveTrailing moves the terminator back over its trailing ones. The Trim
 * functions call both; where the trailing pass runs first, the leading shift has fewer characters
 * to move.
 */
#include "library/foundation/string_trim.h"

#include <cstring>

#include "library/foundation/string_parser.h"
#include "library/system/text_encodings.h"

namespace {

bool IsSpace(char c) { return c == ' '; }
bool IsSpaceUnit(unsigned short c) { return c == ' '; }
bool IsWhiteSpace(char c) { return LStringIsWhiteSpace(c); }
bool IsFormatting(char c) { return LStringIsFormatting(c); }

// Moves the text after its leading members left, terminator included, one
// character at a time (a forward copy, safe for the overlap).
template <class T, class Test>
void RemoveLeading(T* text, Test test) {
    // Example: "  ab" gives skip 2, then 'a', 'b' and the terminator are copied to positions 0 to
    // 2; an empty text, or one with no leading member, returns untouched.
    size_t skip = 0;
    while (text[skip] != 0 && test(text[skip])) ++skip;
    if (skip == 0) return;
    size_t k = 0;
    do {
        text[k] = text[k + skip];
    } while (text[k++] != 0);
}

template <class T, class Test>
void RemoveTrailing(T* text, Test test) {
    size_t length = 0;
    while (text[length] != 0) ++length;
    while (length > 0 && test(text[length - 1])) --length;
    text[length] = 0;
}

}  // namespace

void LStringRemoveLeadingSpaces(char* text) { RemoveLeading(text, IsSpace); }
void LStringRemoveLeadingSpaces(unsigned short* text) { RemoveLeading(text, IsSpaceUnit); }
void LStringRemoveTrailingSpaces(char* text) { RemoveTrailing(text, IsSpace); }
void LStringRemoveTrailingSpaces(unsigned short* text) { RemoveTrailing(text, IsSpaceUnit); }

void LStringTrim(char* text) {
    LStringRemoveTrailingSpaces(text);
    LStringRemoveLeadingSpaces(text);
}

void LStringRemoveLeadingWhiteSpace(char* text) { RemoveLeading(text, IsWhiteSpace); }
void LStringRemoveTrailingWhiteSpace(char* text) { RemoveTrailing(text, IsWhiteSpace); }

void LStringTrimWhiteSpace(char* text) {
    LStringRemoveTrailingWhiteSpace(text);
    LStringRemoveLeadingWhiteSpace(text);
}

void LStringRemoveLeadingFormatting(char* text) { RemoveLeading(text, IsFormatting); }
void LStringRemoveTrailingFormatting(char* text) { RemoveTrailing(text, IsFormatting); }

void LStringTrimFormatting(char* text) {
    LStringRemoveLeadingFormatting(text);
    LStringRemoveTrailingFormatting(text);
}

void LStripFromFirstTabToEnd(char* text) {
    char* tab = strchr(text, '\t');
    if (tab != nullptr) *tab = '\0';
}

char* LStringReplaceChar(char* text, char from, char to) {
    // Each search resumes just after the character it replaced.
    for (char* p = strchr(text, from); p != nullptr; p = strchr(p + 1, from)) *p = to;
    return text;
}

// dst must hold 260 bytes, and that size is passed on with the source.
void LPrepareForDisplay(char* dst, const char* src) { LStringRemoveAmpersand(dst, src, 260); }
