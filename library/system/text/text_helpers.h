#pragma once
// Text and number helpers in the manner of the C library's string routines:
// case-insensitive search, numbers read from and written to text, upper-
// casing, comparison of wide texts and of a text's ending.

#include <cstddef>
#include <type_traits>

// The first place in text where part occurs, comparing both upper-cased with
// the C library's (wide) upper-casing; null when part is empty or longer
// than text, or does not occur.
template <class T>
T* stristrTemplate(T* text, const std::type_identity_t<std::remove_const_t<T>>* part);
const char* tstristr(const char* text, const char* part);
char* tstristr(char* text, const char* part);
const wchar_t* tstristr(const wchar_t* text, const wchar_t* part);
wchar_t* tstristr(wchar_t* text, const wchar_t* part);

// An unsigned size from the start of the text ("%zu"); true when one was read.
bool ttosize_t(const char* text, size_t& value);

// The hexadecimal digits at the start of a wide text as an unsigned 32-bit
// number (higher digits drop out); 0 when there are none.
unsigned int wtoh(const wchar_t* text);

// Upper-cases the text in place with the C library; returns it.
char* strupr(char* text);

// "%llo" for radix 8, "%llx" for 16, "%lld" for any other; returns buffer,
// which must hold 23 bytes.
char* _i64toa(long long value, char* buffer, int radix);

// printf to the standard output; answers the characters printed.
int tprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A three-way comparison of two wide texts: negative, 0 or positive as a
// comes before, equals or follows b; a text comes before every longer text
// that begins with it.
int wstrcmp(const wchar_t* a, const wchar_t* b);

// -1 when text is shorter than ending; otherwise strcmp of text's last
// characters (as many as ending has) with ending, so 0 when text ends with it.
int tstrcmpend(const char* text, const char* ending);
