/*
 * Bodies of the byte-string helpers from the header that do more than make a single C library
 * call.
 */
#include "library/foundation/string_helpers.h"

size_t tstrlcpy(char* dst, const char* src, size_t size) {
    const size_t length = strlen(src);
    if (size == 0) {
        return length;
    }
    // Example: with length 300 and size 260, 259 bytes are copied and 300 is returned.
    const size_t copied = length < size - 1 ? length : size - 1;
    memcpy(dst, src, copied);
    dst[copied] = '\0';
    return length;
}

size_t lstrlen(const unsigned short* str) {
    size_t count = 0;
    while (str[count] != 0) {
        ++count;
    }
    return count;
}

char* tstrlwr(char* str) {
    for (char* p = str; *p != '\0'; ++p) {
        *p = static_cast<char>(tolower(static_cast<unsigned char>(*p)));
    }
    return str;
}
