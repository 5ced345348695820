#pragma once
// The lenient Base64 decoder of the standard alphabet (RFC 4648): characters
// outside the alphabet (line breaks, spaces, '=' padding, anything else) are
// skipped, so every text decodes to whatever its valid characters give.

#include <cstddef>

#include "library/foundation/sized_array.h"

// The 6-bit value of one Base64 character; -1 for any other character.
int DecodeBase64Char(int c);

// Decodes at most `length` characters of `text`, stopping early at a zero
// character, into `bytes`, whose size becomes the number of bytes produced.
// Valid characters count in groups of four (three bytes); a last group of
// three gives two bytes, of two one byte, of one nothing. A null or empty
// text gives no bytes; when the room cannot be had the size stays 0.
template <class T>
void LBase64Decode(const T* text, size_t length, LSizedArray<unsigned char>& bytes) {
    bytes.reset();
    if (text == nullptr) return;
    size_t end = 0;
    while (end < length && text[end] != 0) ++end;
    if (end == 0) return;
    bytes.SetArrayCapacityLarge((end + 3) / 4 * 3);
    if (bytes.get() == nullptr) return;
    unsigned char* out = bytes.get();
    size_t produced = 0;
    unsigned int bits = 0;
    int count = 0;
    for (size_t i = 0; i < end; ++i) {
        const int value = DecodeBase64Char(static_cast<int>(text[i]));
        if (value < 0) continue;
        bits = bits << 6 | static_cast<unsigned int>(value);
        if (++count < 4) continue;
        out[produced++] = static_cast<unsigned char>(bits >> 16);
        out[produced++] = static_cast<unsigned char>(bits >> 8);
        out[produced++] = static_cast<unsigned char>(bits);
        bits = 0;
        count = 0;
    }
    if (count == 3) {
        out[produced++] = static_cast<unsigned char>(bits >> 10);
        out[produced++] = static_cast<unsigned char>(bits >> 2);
    } else if (count == 2) {
        out[produced++] = static_cast<unsigned char>(bits >> 4);
    }
    bytes.SetSize(produced);
}
