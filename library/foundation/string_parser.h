#pragma once
// Reading structured text: character classes, free LParse functions that work
// on a plain text pointer and answer how many characters they consumed, and a
// cursor (LStringParserTemplate) that moves by what they consumed.
//
// A char is taken as an unsigned byte: bytes of 128 and above are never white
// space, formatting or control characters. Functions that skip or test a class
// containing the terminator still stop at it. Copies into a char* destination
// need a 260-byte buffer: at most 259 characters are copied and terminated,
// while the answered offset still covers the whole stretch.

#include <cstddef>
#include <cstring>

#include "library/foundation/string_long.h"
#include "library/foundation/string_writers.h"

// --- Character classes -------------------------------------------------------

inline bool LStringIsWhiteSpace(char c) { return static_cast<unsigned char>(c) < 33; }
inline bool LStringIsWhiteSpace(unsigned short c) { return c < 33; }
inline bool LParseIsWhiteSpace(char c) { return LStringIsWhiteSpace(c); }
inline bool LParseIsWhiteSpace(unsigned short c) { return c < 33; }
inline bool LStringIsFormatting(char c) { return static_cast<unsigned char>(c) < 32; }
inline bool LParseIsControlCharacter(wchar_t c) { return (static_cast<unsigned int>(c) & 0xFFFF) < 32; }
inline bool XMLIsWhiteSpace(char c) { return c == 9 || c == 10 || c == 13 || c == 32; }

inline bool LParseIsEnd(char c) { return c == 0; }
inline bool LParseIsEnd(const char* text) { return text[0] == 0; }
inline bool LParseIsEndOfLine(char c) { return c == 13 || c == 10; }
inline bool LParseIsEndOfLine(const char* text) { return LParseIsEndOfLine(text[0]); }
// Membership as strchr decides it, so the terminator belongs to every set.
inline bool LParseIsCharacter(char c, const char* set) { return strchr(set, static_cast<unsigned char>(c)) != nullptr; }
inline bool LParseIsCharacter(const char* text, const char* set) { return LParseIsCharacter(text[0], set); }

inline bool LParseIsNumber(char c) { return c >= '0' && c <= '9'; }
inline bool LParseIsCharAlphaAscii(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool LParseIsCharAlphaAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }

// Not empty and digits only.
bool LParseIsNumber(const char* text);
// Not empty, one optional leading '-', then digits only (a lone '-' counts).
bool LParseIsSignedNumber(const unsigned short* text);

// --- Free functions: answer the characters consumed ----------------------------

size_t LParseGetToCharacter(const char* src, char c, char* dst);
size_t LParseGetToCharacter(const char* src, char c, LStringLongTemplate<char>& dst);
size_t LParseGetToCharacterAndSkip(const char* src, char c, char* dst);
size_t LParseGetToCharacterAndSkip(const char* src, char c, LStringLongTemplate<char>& dst);
size_t LParseGetToCharacters(const char* src, const char* set, char* dst);
size_t LParseGetToEndOfLine(const char* src, char* dst);
size_t LParseGetToEndOfLine(const char* src, LStringLongTemplate<char>& dst);
size_t LParseGetToEndOfLine(const char* src, LStringLongTemplateWriter<char>& dst);
size_t LParseGetToWhiteSpace(const char* src, char* dst);
size_t LParseGetToWhiteSpaceAndSkipIt(const char* src, char* dst);

size_t LParseSkipWhiteSpace(const char* src);
size_t LParseSkipWhiteSpace(const unsigned short* src);
size_t LParseSkipToWhiteSpace(const unsigned short* src);
size_t LParseSkipToWhiteSpaceAndSkip(const unsigned short* src);
size_t LParseSkipCharacters(const char* src, const char* set);
// 2 for CR LF or LF CR, 1 for a lone CR or LF, 0 for anything else.
size_t LParseSkipEndOfLine(const char* src);

// --- The cursor ------------------------------------------------------------------

// Holds only its position in a text that the caller owns and keeps alive; it
// never writes into the text.
template <class T>
class LStringParserTemplate;

template <>
class LStringParserTemplate<char> {
public:
    explicit LStringParserTemplate(const char* text) : position(text) {}

    void SetString(const char* text) { position = text; }
    const char* GetRemainingString() const { return position; }

    bool IsEnd() const { return LParseIsEnd(*position); }
    bool IsEndOfLine() const { return LParseIsEndOfLine(*position); }
    bool IsNumber() const { return LParseIsNumber(*position); }
    char GetCharacter() const { return *position; }
    bool IsCharacter(char c) const { return *position == c; }
    // True at the end: the terminator belongs to every set.
    bool IsCharacter(const char* set) const { return LParseIsCharacter(*position, set); }

    void SkipCharacter() {
        if (!IsEnd()) ++position;
    }
    // n counts as a signed 32-bit number: 0 or less advances nothing.
    void SkipNumberOfCharacters(size_t n);
    void SkipWhiteSpace() { position += LParseSkipWhiteSpace(position); }
    void SkipCharacters(const char* set) { position += LParseSkipCharacters(position, set); }
    void SkipEndOfLine() { position += LParseSkipEndOfLine(position); }
    void SkipToCharacterAndSkip(char c);
    void SkipToCharacterAndSkip(const char* set);
    // Found: the position moves just after s. Not found: to the end.
    bool SkipToStringAndSkip(const char* s);

    void GetToCharacter(char c, char* dst) { position += LParseGetToCharacter(position, c, dst); }
    void GetToCharacter(char c, LStringLongTemplate<char>& dst) { position += LParseGetToCharacter(position, c, dst); }
    void GetToCharacterAndSkip(char c, char* dst) { position += LParseGetToCharacterAndSkip(position, c, dst); }
    void GetToCharacterAndSkip(char c, LStringLongTemplate<char>& dst) {
        position += LParseGetToCharacterAndSkip(position, c, dst);
    }
    void GetToCharacter(const char* set, char* dst) { position += LParseGetToCharacters(position, set, dst); }
    void GetToCharacterAndSkip(const char* set, char* dst) {
        GetToCharacter(set, dst);
        SkipCharacter();
    }
    void GetToWhiteSpaceAndSkip(char* dst) { position += LParseGetToWhiteSpaceAndSkipIt(position, dst); }
    void GetToEndOfLine(char* dst) { position += LParseGetToEndOfLine(position, dst); }
    void GetToEndOfLine(LStringLongTemplate<char>& dst) { position += LParseGetToEndOfLine(position, dst); }
    void GetToEndOfLineAndSkip(char* dst) {
        GetToEndOfLine(dst);
        SkipEndOfLine();
    }
    // The rest of the text; the position does not move.
    void GetToEnd(char* dst) const;
    void GetToEnd(LStringLongTemplate<char>& dst) const { dst = position; }

private:
    const char* position;
};

template <>
class LStringParserTemplate<unsigned short> {
public:
    explicit LStringParserTemplate(const unsigned short* text) : position(text) {}

    const unsigned short* GetRemainingString() const { return position; }

    void SkipCharacter() {
        if (*position != 0) ++position;
    }
    void SkipToWhiteSpaceAndSkip() { position += LParseSkipToWhiteSpaceAndSkip(position); }

    // The rest of the text; the position does not move.
    void GetToEnd(LStringLongTemplate<unsigned short>& dst) const { dst = position; }

    // Empties out, then moves over up to n characters (fewer at the end),
    // appending each to out.
    void GetNumberOfCharacters(size_t n, LStringLongTemplate<unsigned short>& out) {
        out.Clear();
        for (size_t k = 0; k < n && *position != 0; ++k) out.Append(*position++);
    }

private:
    const unsigned short* position;
};
