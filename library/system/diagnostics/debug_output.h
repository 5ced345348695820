#pragma once
// Debug output and the release form of the library's fault reports.

// Formats the text (at most 511 characters) and writes it to the standard
// error stream, which it then flushes.
void OutputDebugStringF(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Fault reports leave no trace in this build: the text is formatted and
// dropped.
inline void LRDFAULT(const char*) {}
void LRDFAULTF(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "%s: %d" of both.
void LRDFAULT(const char* text, int number);
