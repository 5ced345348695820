/*
 * Implements the per-value print helpers, the directive classifier and the entry points declared
 * in formatted_print.h. Each entry point gathers its variable arguments and passes them to
 * tplprintf with a writer that suits its target: a caller's fixed writer, a heap string that is
 * replaced or appended to, or a short string's own buffer. tplprintf uses LPrintClassifyConversion
 * to pick the argument type for each directive, then prints that one value with the matching
 * sprintfovC overload. The short-string entry points also write the terminator, which tplprintf
 * never writes.
 */
#include "library/foundation/formatted_print.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// snprintf never writes past the buffer; a value too long for it (%f of 1e300)
// is cut at 259 characters.
template <class V>
void PrintOneValue(char* buffer, const char* format, V value) {
    // A negative result means the C library failed; the buffer is then made empty so the caller
    // copies nothing.
    if (snprintf(buffer, kPrintConversionSize, format, value) < 0) buffer[0] = 0;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

enum class Modifier { None, Long, LongLong, Size, LongDouble, Invalid };

// The characters between '%' and the letter must read as zero fill and width,
// an optional precision and at most one length modifier.
Modifier ReadModifier(const char* directive, size_t size) {
    // directive[0] is '%' and directive[size - 1] is the letter, so only the characters between
    // them are scanned.
    size_t i = 1;
    const size_t end = size - 1;
    while (i < end && IsDigit(directive[i])) ++i;
    if (i < end && directive[i] == '.') {
        ++i;
        while (i < end && IsDigit(directive[i])) ++i;
    }
    // The modifier is what remains after the width and precision. For "%08.3lf" (size 7), the scan
    // passes "08", ".3" and stops at i = 5, leaving "l". A misplaced run such as "%l5d" leaves
    // "l5" and is Invalid.
    const std::string_view modifier(directive + i, end - i);
    if (modifier.empty()) return Modifier::None;
    if (modifier == "l") return Modifier::Long;
    if (modifier == "ll") return Modifier::LongLong;
    if (modifier == "z") return Modifier::Size;
    if (modifier == "L") return Modifier::LongDouble;
    return Modifier::Invalid;
}

}  // namespace

void sprintfovC(char* buffer, const char* format, long double value) {
    PrintOneValue(buffer, format, value);
}

void sprintfovC(char* buffer, const char* format, double value) {
    PrintOneValue(buffer, format, value);
}

void sprintfovCuint64_t(char* buffer, const char* format, unsigned long long value) {
    PrintOneValue(buffer, format, value);
}

void sprintfovCint64_t(char* buffer, const char* format, long long value) {
    PrintOneValue(buffer, format, value);
}

void sprintfovCsize_t(char* buffer, const char* format, unsigned long value) {
    PrintOneValue(buffer, format, value);
}

void sprintfovCssize_t(char* buffer, const char* format, long value) {
    PrintOneValue(buffer, format, value);
}

void sprintfovC(char* buffer, const char* format, long value) {
    PrintOneValue(buffer, format, value);
}

void sprintfovC(char* buffer, const char* format, unsigned int value) {
    PrintOneValue(buffer, format, value);
}

void sprintfovC(char* buffer, const char* format, int value) {
    PrintOneValue(buffer, format, value);
}

LPrintConversion LPrintClassifyConversion(const char* directive, size_t size) {
    const char letter = directive[size - 1];
    const Modifier modifier = ReadModifier(directive, size);
    switch (letter) {
        case 'd':
        case 'i':
            switch (modifier) {
                case Modifier::None: return LPrintConversion::Int;
                case Modifier::Long: return LPrintConversion::Long;
                case Modifier::LongLong: return LPrintConversion::LongLong;
                case Modifier::Size: return LPrintConversion::SSizeT;
                // Any other modifier, such as 'L' or an invalid run, prints the directive as
                // written and still takes a long long.
                default: return LPrintConversion::LiteralInteger;
            }
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            switch (modifier) {
                case Modifier::None: return LPrintConversion::UnsignedInt;
                case Modifier::Long: return LPrintConversion::UnsignedLong;
                case Modifier::LongLong: return LPrintConversion::UnsignedLongLong;
                case Modifier::Size: return LPrintConversion::SizeT;
                default: return LPrintConversion::LiteralInteger;
            }
        case 'c':
            // A modifier makes %c a literal, so "%lc" never reaches the C library.
            return modifier == Modifier::None ? LPrintConversion::Char : LPrintConversion::LiteralInteger;
        case 'f':
        case 'e':
        case 'g':
            // Whatever else is wrong, an 'L' just before the letter means the
            // caller passed a long double.
            if (modifier == Modifier::None || modifier == Modifier::Long) return LPrintConversion::Double;
            if (modifier == Modifier::LongDouble) return LPrintConversion::LongDouble;
            // For "%lLf" the modifier "lL" is invalid, but the 'L' just before the letter still
            // makes the skipped argument a long double.
            return directive[size - 2] == 'L' ? LPrintConversion::LiteralLongDouble : LPrintConversion::LiteralDouble;
        default:
            // 's' and '%' are handled in tplprintf and never arrive here, so the default case
            // covers only unknown letters.
            return LPrintConversion::LiteralInteger;
    }
}

size_t tplstrlen(const char* text) {
    return strlen(text);
}

// Counts 16-bit units up to the first zero unit.
size_t tplstrlen(const unsigned short* text) {
    size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

size_t sprintf(LFixedLengthStringWriterTemplate<char>& writer, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const size_t n = tplprintf(writer, format, args);
    va_end(args);
    return n;
}

// The writer lives in its own scope, so the length is read only after the writer is done with out;
// tplprintf's own result is not used.
size_t LStringLongVPrint(LStringLongTemplate<char>& out, const char* format, va_list args) {
    {
        LStringLongTemplateWriter<char> writer(out);
        tplprintf(writer, format, args);
    }
    return out.GetLength();
}

size_t LStringLongVPrintAppend(LStringLongTemplate<char>& out, const char* format, va_list args) {
    {
        LStringLongTemplateAppender<char> appender(out);
        tplprintf(appender, format, args);
    }
    return out.GetLength();
}

size_t sprintf(LStringLongTemplate<char>& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const size_t n = LStringLongVPrint(out, format, args);
    va_end(args);
    return n;
}

namespace {

// The writer is bounded by the short string's kSize, and tplprintf writes no terminator, so
// TerminateString adds one. The count returned is the one taken before the terminator is written.
size_t PrintIntoShortString(LStringShortTemplate<char>& out, const char* format, va_list args) {
    LFixedLengthStringWriterTemplate<char> writer(out.get(), LStringShortTemplate<char>::kSize);
    const size_t n = tplprintf(writer, format, args);
    writer.TerminateString();
    return n;
}

}  // namespace

template <>
size_t sprintf<char>(LStringShortTemplate<char>& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const size_t n = PrintIntoShortString(out, format, args);
    va_end(args);
    return n;
}

size_t LStringShortTemplate<char>::sprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const size_t n = PrintIntoShortString(*this, format, args);
    va_end(args);
    return n;
}

LStringShortTemplate<char>::LStringShortTemplate(LStringPrintFormatTemplate<char> format, ...) {
    va_list args;
    va_start(args, format);
    PrintIntoShortString(*this, format.format, args);
    va_end(args);
}
