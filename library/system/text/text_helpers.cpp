/*
 * Case-insensitive search for narrow and wide text, hex and size parsing, in-place upper-casing,
 * number formatting, printf to standard output, and wide and text-ending comparisons. All are free
 * functions that share no state. Only the search and Length are generic over char and wchar_t; the
 * two Upper overloads choose the narrow or wide C library call by argument type.
 */
#include "library/system/text/text_helpers.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>

namespace {

// toupper needs a value in unsigned char range, so the char is cast before it widens to int.
int Upper(char c) { return toupper(static_cast<unsigned char>(c)); }
wint_t Upper(wchar_t c) { return std::towupper(static_cast<wint_t>(c)); }

template <class T>
size_t Length(const T* text) {
    size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

}  // namespace

// type_identity_t keeps part out of deduction, so T comes from text alone and a mutable text still
// takes a const part. Example: "Hello" with "LL" matches at start 2.
template <class T>
T* stristrTemplate(T* text, const std::type_identity_t<std::remove_const_t<T>>* part) {
    const size_t partLength = Length(part);
    const size_t textLength = Length(text);
    if (partLength == 0 || partLength > textLength) return nullptr;
    for (size_t start = 0; start + partLength <= textLength; ++start) {
        size_t i = 0;
        while (i < partLength && Upper(text[start + i]) == Upper(part[i])) ++i;
        if (i == partLength) return text + start;
    }
    return nullptr;
}

// Explicit instantiations let the header's declaration link for exactly these four forms.
template const char* stristrTemplate(const char*, const char*);
template char* stristrTemplate(char*, const char*);
template const wchar_t* stristrTemplate(const wchar_t*, const wchar_t*);
template wchar_t* stristrTemplate(wchar_t*, const wchar_t*);

const char* tstristr(const char* text, const char* part) { return stristrTemplate(text, part); }
char* tstristr(char* text, const char* part) { return stristrTemplate(text, part); }
const wchar_t* tstristr(const wchar_t* text, const wchar_t* part) { return stristrTemplate(text, part); }
wchar_t* tstristr(wchar_t* text, const wchar_t* part) { return stristrTemplate(text, part); }

bool ttosize_t(const char* text, size_t& value) { return sscanf(text, "%zu", &value) == 1; }

unsigned int wtoh(const wchar_t* text) {
    unsigned int value = 0;
    for (; *text != 0; ++text) {
        unsigned int digit = 0;
        if (*text >= L'0' && *text <= L'9') {
            digit = static_cast<unsigned int>(*text - L'0');
        } else if (*text >= L'a' && *text <= L'f') {
            digit = static_cast<unsigned int>(*text - L'a' + 10);
        } else if (*text >= L'A' && *text <= L'F') {
            digit = static_cast<unsigned int>(*text - L'A' + 10);
        } else {
            break;
        }
        // Example: "1aZ" gives 1, then 0x1A = 26, and 'Z' ends the loop.
        value = value * 16 + digit;
    }
    return value;
}

char* strupr(char* text) {
    for (char* p = text; *p != '\0'; ++p) *p = static_cast<char>(Upper(*p));
    return text;
}

char* _i64toa(long long value, char* buffer, int radix) {
    const char* format = radix == 8 ? "%llo" : radix == 16 ? "%llx" : "%lld";
    // 23 bytes hold the 22 octal digits of a 64-bit value and the terminator.
    snprintf(buffer, 23, format, value);
    return buffer;
}

int tprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = vprintf(format, args);
    va_end(args);
    return n;
}

int wstrcmp(const wchar_t* a, const wchar_t* b) {
    for (;; ++a, ++b) {
        // A mismatch is tested before the terminator, so a prefix's 0 meets the longer text's next
        // character.
        if (*a != *b) return *a < *b ? -1 : 1;
        if (*a == 0) return 0;
    }
}

int tstrcmpend(const char* text, const char* ending) {
    const size_t textLength = strlen(text);
    const size_t endingLength = strlen(ending);
    if (textLength < endingLength) return -1;
    // Example: "file.txt" and ".txt" have lengths 8 and 4, so the comparison starts at offset 4.
    return strcmp(text + textLength - endingLength, ending);
}
