#include "library/system/text_encodings.h"

#include <cstdint>
#include <cstring>

#include "library/foundation/string_helpers.h"

namespace {

constexpr uint32_t kReplacementCharacter = 0xFFFD;

bool IsContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

// Checks the sequence at p against the table of well-formed UTF-8 and decodes
// it. Answers its length, or 0 when it is ill-formed. Bytes are read one at a
// time and a terminator is never a valid continuation, so nothing past the end
// of the text is read.
size_t LIsValidUTF8(const unsigned char* p, uint32_t& codePoint) {
    const unsigned char first = p[0];
    if (first < 0x80) {
        codePoint = first;
        return 1;
    }
    if (first < 0xC2 || first > 0xF4) return 0;
    if (first < 0xE0) {
        if (!IsContinuation(p[1])) return 0;
        codePoint = (uint32_t(first & 0x1F) << 6) | (p[1] & 0x3F);
        return 2;
    }
    // The second byte carries the limits against overlong forms, surrogates and
    // values above U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
    if (p[1] < low || p[1] > high) return 0;
    if (!IsContinuation(p[2])) return 0;
    if (first < 0xF0) {
        codePoint = (uint32_t(first & 0x0F) << 12) | (uint32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        return 3;
    }
    if (!IsContinuation(p[3])) return 0;
    codePoint = (uint32_t(first & 0x07) << 18) | (uint32_t(p[1] & 0x3F) << 12) | (uint32_t(p[2] & 0x3F) << 6) |
                (p[3] & 0x3F);
    return 4;
}

// What UTF-8 can carry: surrogates and values above U+10FFFF cannot be written.
bool IsEncodable(uint32_t codePoint) {
    return codePoint <= 0x10FFFF && !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
}

size_t UTF8Length(uint32_t codePoint) {
    if (codePoint < 0x80) return 1;
    if (codePoint < 0x800) return 2;
    if (codePoint < 0x10000) return 3;
    return 4;
}

// codePoint must be encodable.
void PutUTF8(char* out, uint32_t codePoint, size_t length) {
    switch (length) {
    case 1:
        out[0] = static_cast<char>(codePoint);
        return;
    case 2:
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return;
    case 3:
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return;
    default:
        out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return;
    }
}

// Takes one code point from UTF-16 text at src[i] (not the terminator) and
// advances i. Only a high surrogate followed by a low one forms a pair; a lone
// surrogate passes on as its own value, so that it cannot swallow the
// character after it.
uint32_t TakeUTF16(const unsigned short* src, size_t& i) {
    const unsigned short unit = src[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && src[i + 1] >= 0xDC00 && src[i + 1] <= 0xDFFF) {
        const uint32_t codePoint = LCharSetsSurrogatePairToCodePoint(unit, src[i + 1]);
        i += 2;
        return codePoint;
    }
    i += 1;
    return unit;
}

// Writes one code point as UTF-16 when it and the terminator fit; answers the
// units written, 0 when it did not fit.
size_t PutUTF16(unsigned short* dst, size_t used, size_t size, uint32_t codePoint) {
    if (codePoint > 0x10FFFF) codePoint = kReplacementCharacter;
    unsigned short high = 0;
    unsigned short low = 0;
    LCharSetsCodePointToSurrogatePair(codePoint, high, low);
    const size_t units = high != 0 ? 2 : 1;
    if (used + units + 1 > size) return 0;
    if (high != 0) dst[used++] = high;
    dst[used] = low;
    return units;
}

}  // namespace

void LCopyToUTF8(char* dst, const char* src, size_t size) { tstrlcpy(dst, src, size); }

void LCopyFromUTF8(char* dst, const char* src, size_t size) { tstrlcpy(dst, src, size); }

void LCopyFromUTF8(char* dst, const char* src) { tstrlcpy(dst, src, 260); }

size_t utf8strlcpy(char* dst, const char* src, size_t size) {
    const size_t length = strlen(src);
    if (length < size || size == 0) return tstrlcpy(dst, src, size);
    const size_t limit = size - 1;
    if (limit == 0) {
        dst[0] = '\0';
        return length;
    }
    // Walk back from the last byte that fits to the first byte of its sequence.
    const auto* bytes = reinterpret_cast<const unsigned char*>(src);
    size_t start = limit - 1;
    while (start > 0 && (IsContinuation(bytes[start]) || bytes[start] >= 0xFE)) --start;
    size_t kept = limit;
    if (start + LGetUTF8CharacterByteCount(bytes[start]) > limit) kept = start;
    memcpy(dst, src, kept);
    dst[kept] = '\0';
    return length;
}

int LCopyUTF32FromUTF8Native(wchar_t* dst, const char* src, size_t size) {
    // No room even for the terminator: nothing is written.
    if (size == 0) return src[0] == 0 ? kTextConversionCompleted : kTextConversionDestinationFull;
    const auto* p = reinterpret_cast<const unsigned char*>(src);
    size_t stored = 0;
    int result = kTextConversionCompleted;
    while (*p != 0) {
        if (stored + 1 >= size) {
            result = kTextConversionDestinationFull;
            break;
        }
        uint32_t codePoint = 0;
        const size_t length = LIsValidUTF8(p, codePoint);
        if (length == 0) {
            result = kTextConversionIllFormed;
            break;
        }
        dst[stored++] = static_cast<wchar_t>(codePoint);
        p += length;
    }
    dst[stored] = 0;
    return result;
}

int LCopyUTF8FromUTF32Native(char* dst, const wchar_t* src, size_t size) {
    if (size == 0) return src[0] == 0 ? kTextConversionCompleted : kTextConversionDestinationFull;
    size_t used = 0;
    int result = kTextConversionCompleted;
    for (const wchar_t* p = src; *p != 0; ++p) {
        uint32_t codePoint = static_cast<uint32_t>(*p);
        const bool encodable = IsEncodable(codePoint);
        if (!encodable) codePoint = kReplacementCharacter;
        const size_t length = UTF8Length(codePoint);
        if (used + length + 1 > size) {
            // A cut output is reported as such unless bad input was already met.
            if (result == kTextConversionCompleted) result = kTextConversionDestinationFull;
            break;
        }
        if (!encodable) result = kTextConversionIllFormed;
        PutUTF8(dst + used, codePoint, length);
        used += length;
    }
    dst[used] = '\0';
    return result;
}

int LCopyUTF8FromUTF32(char* dst, const wchar_t* src, size_t size) { return LCopyUTF8FromUTF32Native(dst, src, size); }

void LCopyUTF32FromUnicode(wchar_t* dst, const unsigned short* src, size_t size) {
    if (size == 0) return;
    size_t stored = 0;
    size_t i = 0;
    while (src[i] != 0 && stored + 1 < size) dst[stored++] = static_cast<wchar_t>(TakeUTF16(src, i));
    dst[stored] = 0;
}

void LCopyUnicodeFromUTF32(unsigned short* dst, const wchar_t* src, size_t size) {
    if (size == 0) return;
    size_t used = 0;
    for (const wchar_t* p = src; *p != 0; ++p) {
        const size_t units = PutUTF16(dst, used, size, static_cast<uint32_t>(*p));
        if (units == 0) break;
        used += units;
    }
    dst[used] = 0;
}

namespace {

// The two-step conversions through UTF-32 are done in one pass: every code
// point takes at least one unit of the destination, so a middle array of the
// destination's size could never be the limit, and the output is the same.
// Both answer the units written before the terminator.
size_t ConvertUTF8ToUTF16(unsigned short* dst, const char* src, size_t size) {
    if (size == 0) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(src);
    size_t used = 0;
    while (*p != 0) {
        uint32_t codePoint = 0;
        const size_t length = LIsValidUTF8(p, codePoint);
        if (length == 0) break;
        const size_t units = PutUTF16(dst, used, size, codePoint);
        if (units == 0) break;
        used += units;
        p += length;
    }
    dst[used] = 0;
    return used;
}

size_t ConvertUTF16ToUTF8(char* dst, const unsigned short* src, size_t size) {
    if (size == 0) return 0;
    size_t used = 0;
    size_t i = 0;
    while (src[i] != 0) {
        uint32_t codePoint = TakeUTF16(src, i);
        if (!IsEncodable(codePoint)) codePoint = kReplacementCharacter;
        const size_t length = UTF8Length(codePoint);
        if (used + length + 1 > size) break;
        PutUTF8(dst + used, codePoint, length);
        used += length;
    }
    dst[used] = '\0';
    return used;
}

}  // namespace

void LCopyUnicodeFromUTF8(unsigned short* dst, const char* src, size_t size) { ConvertUTF8ToUTF16(dst, src, size); }

void LCopyToUnicode(unsigned short* dst, const char* src, size_t size) { LCopyUnicodeFromUTF8(dst, src, size); }

void LCopyUTF8FromUnicode(char* dst, const unsigned short* src, size_t size) { ConvertUTF16ToUTF8(dst, src, size); }

void LCopyUTF8FromUnicode(char* dst, const unsigned short* src) { LCopyUTF8FromUnicode(dst, src, 260); }

void LCopyFromUnicode(char* dst, const unsigned short* src, size_t size) { LCopyUTF8FromUnicode(dst, src, size); }

void LCopyFromUnicode(char* dst, const unsigned short* src) { LCopyUTF8FromUnicode(dst, src, 260); }

size_t LGetUTF8CharacterByteCount(unsigned char first) {
    if (first < 0xC0) return 1;
    if (first < 0xE0) return 2;
    if (first < 0xF0) return 3;
    if (first < 0xF8) return 4;
    if (first < 0xFC) return 5;
    return 6;
}

namespace {

// Steps over the sequence starting at p, stopping at the terminator when it
// cuts the sequence short.
const char* NextCharacter(const char* p) {
    const size_t length = LGetUTF8CharacterByteCount(static_cast<unsigned char>(*p));
    ++p;
    for (size_t k = 1; k < length && *p != '\0'; ++k) ++p;
    return p;
}

}  // namespace

size_t utf8strlen(const char* text) {
    size_t count = 0;
    for (const char* p = text; *p != '\0'; p = NextCharacter(p)) ++count;
    return count;
}

size_t LCharsetsCountCharacters(const char* text) { return utf8strlen(text); }

size_t LCharsetsUTF8CharIndexToByteIndex(const char* text, size_t index) {
    const char* p = text;
    for (size_t k = 0; k < index && *p != '\0'; ++k) p = NextCharacter(p);
    return static_cast<size_t>(p - text);
}

void LStringRemoveAmpersand(char* dst, const char* src, size_t size) {
    if (size == 0) return;
    size_t used = 0;
    for (const char* p = src; *p != '\0' && used + 1 < size; ++p) {
        if (*p == '&') {
            if (p[1] != '&') continue;
            ++p;
        }
        dst[used++] = *p;
    }
    dst[used] = '\0';
}

void LKeyMapToStringUnicode(LKey key, unsigned short* dst) {
    dst[0] = static_cast<unsigned short>(static_cast<unsigned int>(key) & 0xFFFF);
    dst[1] = 0;
}

void LCopyFromStr255(char* dst, const unsigned char (&text)[256], size_t size) {
    if (size == 0) return;
    size_t used = 0;
    const size_t count = text[0];
    while (used < count && used + 1 < size && text[used + 1] != 0) {
        dst[used] = static_cast<char>(text[used + 1]);
        ++used;
    }
    dst[used] = '\0';
}

void LCopyFromUTF8(LStringLongTemplate<char>& dst, const char* src) { dst = src; }

size_t LCopyToUnicode(LStringLongTemplate<unsigned short>& dst, const char* src) {
    // One unit per source byte and the terminator always hold the whole text.
    const size_t size = strlen(src) + 1;
    if (!dst.GrowToSize(size)) return 0;
    dst.SetLength(ConvertUTF8ToUTF16(dst.get(), src, size));
    return dst.GetLength();
}

size_t LCopyUnicodeFromUTF8(LStringLongTemplate<unsigned short>& dst, const LStringLongTemplate<char>& src) {
    const size_t size = src.GetLength() + 1;
    if (!dst.GrowToSize(size)) return 0;
    dst.SetLength(ConvertUTF8ToUTF16(dst.get(), src.c_str(), size));
    return dst.GetLength();
}

size_t LCopyFromUnicode(LStringLongTemplate<char>& dst, const unsigned short* src) {
    dst.Clear();
    const size_t size = 6 * lstrlen(src) + 1;
    if (!dst.GrowToSize(size)) return 0;
    dst.SetLength(ConvertUTF16ToUTF8(dst.get(), src, size));
    return dst.GetLength();
}

LFromUnicodeStringLongRef::LFromUnicodeStringLongRef(const unsigned short* text) {
    // Four bytes per unit cover every character, a pair's four bytes included.
    const size_t size = 4 * lstrlen(text) + 1;
    str = new char[size];
    LCopyFromUnicode(str, text, size);
}

LFromUnicodeStringLongRef::~LFromUnicodeStringLongRef() { delete[] str; }

int LCopyFromUTF32(char* dst, const wchar_t* src, size_t size) { return LCopyUTF8FromUTF32Native(dst, src, size); }

int LCopyUTF32FromUTF8(wchar_t* dst, const char* src, size_t size) { return LCopyUTF32FromUTF8Native(dst, src, size); }

int LCopyToUTF32(wchar_t* dst, const char* src, size_t size) { return LCopyUTF32FromUTF8Native(dst, src, size); }

void LCopyUnicodeFromUTF8(unsigned short* dst, const char* src) { ConvertUTF8ToUTF16(dst, src, 260); }

void LCopyFromUnicode(char* dst, unsigned short unit) {
    const unsigned short text[2] = {unit, 0};
    ConvertUTF16ToUTF8(dst, text, 260);
}

size_t LCopyUTF8FromUnicode(LStringLongTemplate<char>& dst, const LStringLongTemplate<unsigned short>& src) {
    const size_t size = 6 * src.GetLength() + 1;
    if (!dst.GrowToSize(size)) return 0;
    dst.SetLength(ConvertUTF16ToUTF8(dst.get(), src.c_str(), size));
    return dst.GetLength();
}

void LCopyToUTF8(LStringLongTemplate<char>& dst, const char* src) { dst = src; }

void LCopyToUTF8(LStringLongTemplate<char>& dst, const LStringLongTemplate<char>& src) { dst = src; }

void LRemoveVarSelectorFromUnicode(LStringLongTemplate<unsigned short>& text) {
    LStringLongTemplate<unsigned short> kept;
    if (!kept.GrowToSize(text.GetLength() + 1)) return;
    size_t used = 0;
    const unsigned short* units = text.c_str();
    for (size_t i = 0; i < text.GetLength(); ++i) {
        if (units[i] >= 0xFE00 && units[i] <= 0xFE0F) continue;
        kept.get()[used++] = units[i];
    }
    kept.SetLength(used);
    text = kept;
}

size_t LCopyToBigEndianUnicode(unsigned short* dst, const unsigned short* src, size_t count, bool terminate) {
    // Swapping the bytes of each unit in memory gives the big-endian order
    // on this little-endian machine.
    size_t copied = 0;
    for (; copied < count && src[copied] != 0; ++copied) {
        dst[copied] = static_cast<unsigned short>((src[copied] >> 8) | (src[copied] << 8));
    }
    if (terminate) {
        dst[copied] = 0;
        return copied;
    }
    for (size_t i = copied; i < count; ++i) dst[i] = 0x2000;
    return count;
}

namespace {

struct CodePointRange {
    unsigned int first;
    unsigned int last;
};

// The right-to-left characters, in ascending order.
constexpr CodePointRange kRightToLeft[] = {
    {0x05BE, 0x05BE}, {0x05C0, 0x05C0}, {0x05C3, 0x05C3}, {0x05D0, 0x05EA}, {0x05F0, 0x05F4},
    {0x061B, 0x061B}, {0x061F, 0x061F}, {0x0621, 0x063A}, {0x0640, 0x064A}, {0x066D, 0x066F},
    {0x0671, 0x06D5}, {0x06DD, 0x06DD}, {0x06E5, 0x06E6}, {0x06FA, 0x06FE}, {0x0700, 0x070D},
    {0x0710, 0x0710}, {0x0712, 0x072C}, {0x0780, 0x07A5}, {0x07B1, 0x07B1}, {0x200F, 0x200F},
    {0xFB1D, 0xFB1D}, {0xFB1F, 0xFB28}, {0xFB2A, 0xFB36}, {0xFB38, 0xFB3C}, {0xFB3E, 0xFB3E},
    {0xFB40, 0xFB41}, {0xFB43, 0xFB44}, {0xFB46, 0xFBB1}, {0xFBD3, 0xFD3D}, {0xFD50, 0xFD8F},
    {0xFD92, 0xFDC7}, {0xFDF0, 0xFDFC}, {0xFE70, 0xFE74}, {0xFE76, 0xFEFC},
};

}  // namespace

bool LCharsetsIsLeftToRight(unsigned int codePoint) {
    for (const CodePointRange& range : kRightToLeft) {
        if (codePoint < range.first) return true;
        if (codePoint <= range.last) return false;
    }
    return true;
}

bool LCharsetsIsValidASCII(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
        if ((static_cast<unsigned char>(*p) & 0x80) != 0) return false;
    }
    return true;
}

size_t LCharsetsCharIndexToArrayIndex(const char* text, size_t index) {
    return LCharsetsUTF8CharIndexToByteIndex(text, index);
}

size_t LCharsetsUTF8ByteIndexToCharIndex(const char* text, size_t bytes) {
    size_t count = 0;
    for (const char* p = text; *p != '\0' && static_cast<size_t>(p - text) < bytes; p = NextCharacter(p)) ++count;
    return count;
}

size_t LGetUTF8CharacterByteIndex(const char* p) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(p);
    size_t back = 0;
    while (back < 5 && IsContinuation(*(bytes - back))) ++back;
    return back;
}
