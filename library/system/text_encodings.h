#pragma once
// Conversions between the native text form (UTF-8 in char buffers), UTF-16
// (unsigned short units, named "Unicode" below) and UTF-32 (wchar_t code
// points, only a middle step), with UTF-8 aware measuring and cutting.
//
// LCopyTo<Form> converts native text into that form, LCopyFrom<Form> converts
// it back, LCopy<A>From<B> converts B into A. Every buffer form takes the
// destination size in units of the destination, terminator included, and
// always terminates within it; a size of 0 writes nothing at all. Conversions
// stop at the first ill-formed UTF-8 sequence or at the last whole character
// that fits.

#include <cstddef>

#include "library/foundation/string_long.h"
#include "library/system/key.h"

// Results of the low-level converters.
enum : int {
    kTextConversionCompleted = 0,
    kTextConversionDestinationFull = 1,
    kTextConversionIllFormed = 2,
};

// Native to native: plain bounded copies that may cut inside a character.
void LCopyToUTF8(char* dst, const char* src, size_t size);
void LCopyFromUTF8(char* dst, const char* src, size_t size);
void LCopyFromUTF8(char* dst, const char* src);  // dst holds 260 bytes

void LCopyFromUTF8(LStringLongTemplate<char>& dst, const char* src);  // assigns the text

// Like strlcpy (returns the length of src), but a cut never splits a
// character: the copy ends before a sequence that does not fit whole.
size_t utf8strlcpy(char* dst, const char* src, size_t size);

// UTF-8 and UTF-16.
void LCopyToUnicode(unsigned short* dst, const char* src, size_t size);
void LCopyUnicodeFromUTF8(unsigned short* dst, const char* src, size_t size);
void LCopyFromUnicode(char* dst, const unsigned short* src, size_t size);
void LCopyFromUnicode(char* dst, const unsigned short* src);  // dst holds 260 bytes
void LCopyUTF8FromUnicode(char* dst, const unsigned short* src, size_t size);
void LCopyUTF8FromUnicode(char* dst, const unsigned short* src);  // dst holds 260 bytes
void LCopyUnicodeFromUTF8(unsigned short* dst, const char* src);  // dst holds 260 units
// One UTF-16 unit as UTF-8 text; dst holds 260 bytes. A lone surrogate
// becomes U+FFFD.
void LCopyFromUnicode(char* dst, unsigned short unit);

// String-object forms grow the destination to hold the whole text and answer
// its length in units of the destination.
size_t LCopyToUnicode(LStringLongTemplate<unsigned short>& dst, const char* src);
size_t LCopyUnicodeFromUTF8(LStringLongTemplate<unsigned short>& dst, const LStringLongTemplate<char>& src);
size_t LCopyFromUnicode(LStringLongTemplate<char>& dst, const unsigned short* src);
size_t LCopyUTF8FromUnicode(LStringLongTemplate<char>& dst, const LStringLongTemplate<unsigned short>& src);
// Plain copies: UTF-8 is the native text.
void LCopyToUTF8(LStringLongTemplate<char>& dst, const char* src);
void LCopyToUTF8(LStringLongTemplate<char>& dst, const LStringLongTemplate<char>& src);

// Drops the variation selectors U+FE00 to U+FE0F, keeping the rest in order.
void LRemoveVarSelectorFromUnicode(LStringLongTemplate<unsigned short>& text);

// Copies up to count units (fewer when the text ends first) with each unit's
// bytes swapped to big-endian order. With terminate a 0 unit follows (dst
// holds count + 1 units) and the answer is the units copied; without it the
// rest of the count units are big-endian spaces and the answer is count.
size_t LCopyToBigEndianUnicode(unsigned short* dst, const unsigned short* src, size_t count, bool terminate);

// False for the characters of the right-to-left scripts (Hebrew, Arabic,
// Syriac, Thaana, their presentation forms) and the right-to-left mark.
bool LCharsetsIsLeftToRight(unsigned int codePoint);
// No byte before the terminator has its top bit set.
bool LCharsetsIsValidASCII(const char* text);

// UTF-32; the first three answer a conversion result.
int LCopyUTF32FromUTF8Native(wchar_t* dst, const char* src, size_t size);
// Surrogate values and values above U+10FFFF are written as U+FFFD (result 2):
// UTF-8 never carries them, and the decoder would stop at them.
int LCopyUTF8FromUTF32Native(char* dst, const wchar_t* src, size_t size);
int LCopyUTF8FromUTF32(char* dst, const wchar_t* src, size_t size);
int LCopyFromUTF32(char* dst, const wchar_t* src, size_t size);
int LCopyUTF32FromUTF8(wchar_t* dst, const char* src, size_t size);
int LCopyToUTF32(wchar_t* dst, const char* src, size_t size);
// A high surrogate followed by a low one makes one code point; any other
// surrogate unit passes on alone (and becomes U+FFFD in UTF-8).
void LCopyUTF32FromUnicode(wchar_t* dst, const unsigned short* src, size_t size);
// Values above U+10FFFF are written as U+FFFD.
void LCopyUnicodeFromUTF32(unsigned short* dst, const wchar_t* src, size_t size);

// Sequence length by the first byte: below 0xC0 one (ASCII and stray
// continuation bytes), then two, three, four, five and six.
size_t LGetUTF8CharacterByteCount(unsigned char first);

// Characters counted by stepping from sequence start to sequence start; a
// sequence cut short by the terminator counts as one.
size_t utf8strlen(const char* text);
size_t LCharsetsCountCharacters(const char* text);
// Byte offset of character number index (from 0), or the byte length of the
// text when it has fewer characters.
size_t LCharsetsUTF8CharIndexToByteIndex(const char* text, size_t index);
size_t LCharsetsCharIndexToArrayIndex(const char* text, size_t index);
// The number of characters that begin before byte offset bytes (stopping at
// the terminator).
size_t LCharsetsUTF8ByteIndexToCharIndex(const char* text, size_t bytes);
// How far p lies inside its character: the continuation bytes at p and just
// before it (at most five), 0 at a character's first byte. The text must
// begin with a character's first byte, which ends the look back.
size_t LGetUTF8CharacterByteIndex(const char* p);

inline bool LIsUTF16Surrogate(unsigned short unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
inline bool LIsUTF16SurrogateHigh(unsigned short unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool LIsUTF16SurrogateLow(unsigned short unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// high is 0 for code points that need one unit (which goes into low).
inline void LCharSetsCodePointToSurrogatePair(unsigned int codePoint, unsigned short& high, unsigned short& low) {
    if (codePoint <= 0xFFFF) {
        high = 0;
        low = static_cast<unsigned short>(codePoint);
        return;
    }
    high = static_cast<unsigned short>(0xD800 + ((codePoint - 0x10000) >> 10));
    low = static_cast<unsigned short>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
}

// No check that the two units form a valid pair.
inline unsigned int LCharSetsSurrogatePairToCodePoint(unsigned short high, unsigned short low) {
    return static_cast<unsigned int>(high) * 1024 + low - 56613888;
}

// Copies the text without its menu-mnemonic marks: a single "&" is dropped and
// "&&" becomes "&". At most size - 1 bytes, always terminated.
void LStringRemoveAmpersand(char* dst, const char* src, size_t size);

// dst receives the key's low 16 bits as one UTF-16 unit and a terminator.
void LKeyMapToStringUnicode(LKey key, unsigned short* dst);

// Copies a length-prefixed string (a count byte, then up to 255 bytes): at most
// the count and at most size - 1 bytes, stopping early at a zero byte.
void LCopyFromStr255(char* dst, const unsigned char (&text)[256], size_t size);

// Hands a UTF-16 text to code that wants native text: owns the UTF-8 form of
// the text in its one field.
struct LFromUnicodeStringLongRef {
    explicit LFromUnicodeStringLongRef(const unsigned short* text);
    ~LFromUnicodeStringLongRef();

    LFromUnicodeStringLongRef(const LFromUnicodeStringLongRef&) = delete;
    LFromUnicodeStringLongRef& operator=(const LFromUnicodeStringLongRef&) = delete;

    char* str;
};
