#pragma once
// Encoders that write through the character writers: Base64 for raw bytes,
// percent-encoding of URI components and its decoding, and the minimal
// escaping of XML/HTML attribute and text values. The writer forms write no
// terminator; the char* forms print into 260 bytes (at most 259 characters,
// possibly cut inside a group or an escape) and terminate, as do the heap
// string forms.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "library/foundation/string_long.h"
#include "library/foundation/string_writers.h"

// Base64 flags; they may be combined.
inline constexpr unsigned int kBase64NoFill = 1;        // no '=' after a final partial group
inline constexpr unsigned int kBase64NoLineBreaks = 2;  // no CR LF after each 76 characters

inline constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// An upper bound of the encoded length, terminator not counted.
int Base64EncodeGetRequiredLength(int size, unsigned int flags);
uint64_t LBase64RequiredLength(uint64_t size, unsigned int flags);

// RFC 4648 Base64 (the standard alphabet). A CR LF follows every complete
// 76-character line, the last one included; a null source writes nothing.
template <LCharacterWriter W>
void LBase64Encode(const void* data, size_t size, W& writer, unsigned int flags) {
    if (data == nullptr) return;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    const uint64_t whole = size / 3 * 4;
    const uint64_t lines = whole / 76;
    const bool breaks = (flags & kBase64NoLineBreaks) == 0;
    for (uint64_t line = 0; line <= lines; ++line) {
        const uint64_t groups = line == lines ? whole % 76 / 4 : 19;
        for (uint64_t g = 0; g < groups; ++g, p += 3) {
            const uint32_t bits = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
            writer.AddChar(kBase64Alphabet[bits >> 18 & 63]);
            writer.AddChar(kBase64Alphabet[bits >> 12 & 63]);
            writer.AddChar(kBase64Alphabet[bits >> 6 & 63]);
            writer.AddChar(kBase64Alphabet[bits & 63]);
        }
        if (line + 1 <= lines && breaks) {
            writer.AddChar('\r');
            writer.AddChar('\n');
        }
    }
    const size_t remainder = size % 3;
    if (remainder == 0) return;
    const uint32_t bits = uint32_t{p[0]} << 16 | (remainder == 2 ? uint32_t{p[1]} << 8 : 0);
    for (size_t i = 0; i <= remainder; ++i) writer.AddChar(kBase64Alphabet[bits >> (18 - 6 * i) & 63]);
    if ((flags & kBase64NoFill) != 0) return;
    for (size_t i = remainder; i < 3; ++i) writer.AddChar('=');
}

// The string is rewritten; a null source leaves it empty.
template <class T>
    requires std::same_as<T, char>
void LBase64Encode(const void* data, size_t size, LStringLongTemplate<T>& out, unsigned int flags) {
    out.Clear();
    if (data == nullptr) return;
    const uint64_t required = LBase64RequiredLength(size, flags);
    if (required == 0) return;
    out.GrowToSize(required + 1);
    LStringLongTemplateWriter<char> writer(out);
    LBase64Encode(data, size, writer, flags);
}

// Into a 260-byte buffer, cut at 259 characters.
template <class T>
    requires std::same_as<T, char>
void LBase64Encode(const void* data, size_t size, T* out, unsigned int flags) {
    out[0] = 0;
    if (data == nullptr || LBase64RequiredLength(size, flags) == 0) return;
    LFixedLengthStringWriterTemplate<char> writer(out, 260);
    LBase64Encode(data, size, writer, flags);
}

// Letters, digits and ! - . _ ~ pass; every other byte becomes '%' and two
// upper-case hexadecimal digits.
inline bool LURIIsUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

template <LCharacterWriter W>
void LURIEncodeToWriterDirect(W& writer, char c) {
    if (LURIIsUnreserved(c)) {
        writer.AddChar(c);
        return;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    const unsigned char byte = static_cast<unsigned char>(c);
    writer.AddChar('%');
    writer.AddChar(kHex[byte >> 4]);
    writer.AddChar(kHex[byte & 15]);
}

template <LCharacterWriter W>
void LURIEncodeToWriterDirect(W& writer, const char* text) {
    for (; *text != 0; ++text) LURIEncodeToWriterDirect(writer, *text);
}

template <LCharacterWriter W>
void LURIEncodeToWriter(W& writer, const char* text) {
    LURIEncodeToWriterDirect(writer, text);
}

void LURIEncode(LStringLongTemplate<char>& out, const char* text);
void LURIEncode(char* out, const char* text);

// Value of a hexadecimal digit; any other character counts as 0.
inline int LURIHexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

// Decodes until the end of src or until isStop(character) holds for a source
// character (which is not consumed); answers the characters consumed. Stops
// are tested on the encoded source, so an escaped stop character decodes.
template <LCharacterWriter W, class Stop>
size_t LURIDecodeToWriterUntil(W& writer, const char* src, Stop isStop) {
    size_t consumed = 0;
    for (;;) {
        const char c = src[consumed];
        if (c == 0 || isStop(c)) return consumed;
        if (c == '+') {
            writer.AddChar(' ');
            ++consumed;
            continue;
        }
        if (c != '%') {
            writer.AddChar(c);
            ++consumed;
            continue;
        }
        if (src[consumed + 1] == 0) return consumed + 1;
        if (src[consumed + 2] == 0) return consumed + 2;
        const int byte = 16 * LURIHexValue(src[consumed + 1]) + LURIHexValue(src[consumed + 2]);
        if (byte != 0) writer.AddChar(static_cast<char>(byte));
        consumed += 3;
    }
}

template <LCharacterWriter W>
size_t LURIDecodeToWriterDirect(W& writer, const char* src) {
    return LURIDecodeToWriterUntil(writer, src, [](char) { return false; });
}

template <LCharacterWriter W>
size_t LURIDecodeToWriterDirect(W& writer, const char* src, const char* stopSet) {
    return LURIDecodeToWriterUntil(writer, src, [stopSet](char c) { return strchr(stopSet, c) != nullptr; });
}

template <LCharacterWriter W>
size_t LURIDecodeToWriterDirect(W& writer, const char* src, char stop) {
    return LURIDecodeToWriterUntil(writer, src, [stop](char c) { return c == stop; });
}

template <LCharacterWriter W>
size_t LURIDecodeToWriter(W& writer, const char* src) {
    return LURIDecodeToWriterDirect(writer, src);
}

void LURIDecode(char* out, const char* src);

// '&', '<', '>' and '"' become entities; everything else, the apostrophe
// included, passes.
template <LCharacterWriter W>
void LHTMLEncodeToWriterSimple(W& writer, const char* text) {
    for (; *text != 0; ++text) {
        switch (*text) {
            case '&': writer.AddCharacters("&amp;", 5); break;
            case '<': writer.AddCharacters("&lt;", 4); break;
            case '>': writer.AddCharacters("&gt;", 4); break;
            case '"': writer.AddCharacters("&quot;", 6); break;
            default: writer.AddChar(*text); break;
        }
    }
}
