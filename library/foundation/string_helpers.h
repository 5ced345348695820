#pragma once
// Free functions over NUL-terminated byte strings. Lengths and sizes are byte
// counts. The library calls these instead of the C library directly; most of
// them are the C function named in their body and nothing more.

#include <cctype>
#include <cstddef>
#include <cstring>
#include <strings.h>

inline char* tstrcpy(char* dst, const char* src) { return strcpy(dst, src); }

// Copies at most size - 1 bytes and terminates when size > 0; returns the
// length of src so that callers can detect a cut.
size_t tstrlcpy(char* dst, const char* src, size_t size);

// dst is one of the library's fixed 260-byte buffers; longer text is cut at 259.
inline size_t tlstrcpy(char* dst, const char* src) { return tstrlcpy(dst, src, 260); }

inline int tstrcmp(const char* a, const char* b) { return strcmp(a, b); }
inline int tstrncmp(const char* a, const char* b, size_t n) { return strncmp(a, b, n); }

inline int tstricmp(const char* a, const char* b) { return strcasecmp(a, b); }
inline int tstrnicmp(const char* a, const char* b, size_t n) { return strncasecmp(a, b, n); }
inline int strnicmp(const char* a, const char* b, size_t n) { return strncasecmp(a, b, n); }

inline const char* tstrchr(const char* str, int ch) { return strchr(str, ch); }
inline char* tstrchr(char* str, int ch) { return strchr(str, ch); }
inline char* tstrrchr(char* str, int ch) { return strrchr(str, ch); }

inline const char* tstrstr(const char* str, const char* pattern) { return strstr(str, pattern); }
inline char* tstrstr(char* str, const char* pattern) { return strstr(str, pattern); }

inline size_t tstrlen(const char* str) { return strlen(str); }
inline size_t tstrbytes(const char* str) { return strlen(str); }
inline size_t lstrlen(const char* str) { return strlen(str); }

// Number of 16-bit units before the first 0 unit.
size_t lstrlen(const unsigned short* str);

// Lower-cases each byte in place with the C library's tolower; returns str.
char* tstrlwr(char* str);
inline char* strlwr(char* str) { return tstrlwr(str); }

// Single-byte upper-case mapping of the current C locale, not a wide one.
inline int towupper(int ch) { return toupper(ch); }

// The declared size of a fixed char array.
template <size_t N>
constexpr size_t charsize(const char (&)[N]) {
    return N;
}
