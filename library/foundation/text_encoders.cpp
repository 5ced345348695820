/*
 * Length bounds for Base64 output, and the non-template URI forms, which print through a heap
 * string writer or a 260-byte fixed writer.
 */
#include "library/foundation/text_encoders.h"

#include <climits>

// For 5 bytes with no flags: 6, plus 2 for the remainder gives 8, which stays 8 after rounding to
// a multiple of four, plus 2 for one CR LF gives 10. At least one break is always counted.
uint64_t LBase64RequiredLength(uint64_t size, unsigned int flags) {
    uint64_t length = 4 * size / 3;
    if ((flags & kBase64NoFill) == 0) length += size % 3;
    const uint64_t breaks = length / 76 + 1;
    length = (length + 3) / 4 * 4;
    if ((flags & kBase64NoLineBreaks) == 0) length += 2 * breaks;
    return length;
}

// Sizes whose encoding does not fit an int answer INT_MAX; the heap string
// front measures with the 64-bit form instead.
int Base64EncodeGetRequiredLength(int size, unsigned int flags) {
    if (size < 0) return 0;
    const uint64_t length = LBase64RequiredLength(static_cast<uint64_t>(size), flags);
    return length > INT_MAX ? INT_MAX : static_cast<int>(length);
}

void LURIEncode(LStringLongTemplate<char>& out, const char* text) {
    LStringLongTemplateWriter<char> writer(out);
    LURIEncodeToWriterDirect(writer, text);
}

void LURIEncode(char* out, const char* text) {
    LFixedLengthStringWriterTemplate<char> writer(out, 260);
    LURIEncodeToWriterDirect(writer, text);
}

void LURIDecode(char* out, const char* src) {
    LFixedLengthStringWriterTemplate<char> writer(out, 260);
    LURIDecodeToWriterDirect(writer, src);
}
