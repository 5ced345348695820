#pragma once
// The library's own printf. It writes into any character writer
// (string_writers.h) instead of a raw buffer: string arguments are copied
// whole, so strings of any length reach a heap string, and every other
// conversion is printed on its own by the C library into a bounded buffer.
//
// Grammar: a directive is '%', any run of '.', '0'-'9', 'L', 'l' and 'z'
// (zero fill, width, precision, length), and the conversion letter: the
// first character outside that set.
// 's' copies a text (a null pointer prints nothing; width and precision are
// ignored), '%' prints '%', 'f' 'e' 'g' take a double (a long double after
// 'L'), and d i u x X o c take an integer of the size their length modifier
// names. Anything else -- another letter, or a directive the C library
// would not read as written -- never reaches the C library: it is printed as
// it stands, after the argument it stands for is taken, so the arguments that
// follow stay in step.

#include <cstdarg>
#include <cstddef>

#include "library/foundation/string_long.h"
#include "library/foundation/string_short.h"
#include "library/foundation/string_writers.h"

// One conversion prints into a buffer of this size; longer text is cut at 259
// characters.
inline constexpr size_t kPrintConversionSize = 260;

// Each prints exactly one value of the named type with the C library into a
// buffer of kPrintConversionSize bytes, cut there and always terminated.
void sprintfovC(char* buffer, const char* format, long double value);
void sprintfovC(char* buffer, const char* format, double value);
void sprintfovCuint64_t(char* buffer, const char* format, unsigned long long value);
void sprintfovCint64_t(char* buffer, const char* format, long long value);
void sprintfovCsize_t(char* buffer, const char* format, unsigned long value);
void sprintfovCssize_t(char* buffer, const char* format, long value);
void sprintfovC(char* buffer, const char* format, long value);
void sprintfovC(char* buffer, const char* format, unsigned int value);
void sprintfovC(char* buffer, const char* format, int value);

// How one conversion is printed, and which argument it takes.
enum class LPrintConversion {
    Int,
    UnsignedInt,
    Long,
    UnsignedLong,
    LongLong,
    UnsignedLongLong,
    SizeT,
    SSizeT,
    Char,
    Double,
    LongDouble,
    // Printed as it stands, after taking an argument of the given type.
    LiteralInteger,
    LiteralDouble,
    LiteralLongDouble,
};

// Decides from the directive ("%", the stored characters and the letter;
// `size` characters) how it is printed.
LPrintConversion LPrintClassifyConversion(const char* directive, size_t size);

size_t tplstrlen(const char* text);
size_t tplstrlen(const unsigned short* text);

template <class W>
void tplstrcpy(W& writer, const char* text) {
    while (*text != 0) writer.AddChar(*text++);
}

// Prints format with args into writer and answers the writer's length
// afterwards; writes no terminator. A null format prints nothing and answers
// 0. A format that ends inside a directive ends the output there.
template <class W>
size_t tplprintf(W& writer, const char* format, va_list args) {
    if (format == nullptr) return 0;
    va_list ap;
    va_copy(ap, args);
    for (;;) {
        char c = *format++;
        if (c == 0) break;
        if (c != '%') {
            writer.AddChar(c);
            continue;
        }
        char directive[kPrintConversionSize];
        size_t size = 0;
        directive[size++] = '%';
        c = *format;
        while (c == '.' || (c >= '0' && c <= '9') || c == 'L' || c == 'l' || c == 'z') {
            if (size < kPrintConversionSize - 2) directive[size++] = c;
            c = *++format;
        }
        if (c == 0) break;
        ++format;
        if (c == 's') {
            const char* text = va_arg(ap, const char*);
            if (text != nullptr) tplstrcpy(writer, text);
            continue;
        }
        if (c == '%') {
            writer.AddChar('%');
            continue;
        }
        directive[size++] = c;
        directive[size] = 0;

        char result[kPrintConversionSize];
        result[0] = 0;
        switch (LPrintClassifyConversion(directive, size)) {
            case LPrintConversion::Int:
                sprintfovC(result, directive, va_arg(ap, int));
                break;
            case LPrintConversion::UnsignedInt:
                sprintfovC(result, directive, va_arg(ap, unsigned int));
                break;
            case LPrintConversion::Long:
                sprintfovC(result, directive, va_arg(ap, long));
                break;
            case LPrintConversion::UnsignedLong:
                sprintfovCsize_t(result, directive, va_arg(ap, unsigned long));
                break;
            case LPrintConversion::LongLong:
                sprintfovCint64_t(result, directive, va_arg(ap, long long));
                break;
            case LPrintConversion::UnsignedLongLong:
                sprintfovCuint64_t(result, directive, va_arg(ap, unsigned long long));
                break;
            case LPrintConversion::SizeT:
                sprintfovCsize_t(result, directive, va_arg(ap, size_t));
                break;
            case LPrintConversion::SSizeT:
                sprintfovCssize_t(result, directive, va_arg(ap, long));
                break;
            case LPrintConversion::Char:
                sprintfovC(result, directive, va_arg(ap, int));
                break;
            case LPrintConversion::Double:
                sprintfovC(result, directive, va_arg(ap, double));
                break;
            case LPrintConversion::LongDouble:
                sprintfovC(result, directive, va_arg(ap, long double));
                break;
            case LPrintConversion::LiteralInteger:
                (void)va_arg(ap, long long);
                tplstrcpy(writer, directive);
                continue;
            case LPrintConversion::LiteralDouble:
                (void)va_arg(ap, double);
                tplstrcpy(writer, directive);
                continue;
            case LPrintConversion::LiteralLongDouble:
                (void)va_arg(ap, long double);
                tplstrcpy(writer, directive);
                continue;
        }
        // A conversion that prints a 0 character (%c of 0) adds nothing.
        tplstrcpy(writer, result);
    }
    va_end(ap);
    return writer.GetLength();
}

template <class W>
size_t tplwprintf(W& writer, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const size_t n = tplprintf(writer, format, args);
    va_end(args);
    return n;
}

// Into a fixed writer, like tplwprintf; no terminator is written.
size_t sprintf(LFixedLengthStringWriterTemplate<char>& writer, const char* format, ...);

// Replaces the string's text; answers its new length.
size_t sprintf(LStringLongTemplate<char>& out, const char* format, ...);

// Replaces the short string's text, cut at 259; answers the characters written.
template <class T>
size_t sprintf(LStringShortTemplate<T>& out, const char* format, ...);

template <>
size_t sprintf<char>(LStringShortTemplate<char>& out, const char* format, ...);
