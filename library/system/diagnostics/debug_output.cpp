/*
 * OutputDebugStringF formats into a 512-byte stack buffer and writes the result to standard error,
 * cutting longer text. LRDFAULTF formats through the library's writer into a local buffer that is
 * then discarded. LRDFAULT forwards its pair to LRDFAULTF.
 */
#include "library/system/diagnostics/debug_output.h"

#include <cstdarg>
#include <cstdio>

#include "library/foundation/formatted_print.h"
#include "library/foundation/string_writers.h"

void OutputDebugStringF(const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    fputs(text, stderr);
    fflush(stderr);
}

void LRDFAULTF(const char* format, ...) {
    char text[512];
    LFixedLengthStringWriterTemplate<char> writer(text, sizeof text);
    va_list arguments;
    va_start(arguments, format);
    tplprintf(writer, format, arguments);
    va_end(arguments);
}

void LRDFAULT(const char* text, int number) {
    LRDFAULTF("%s: %d", text, number);
}
