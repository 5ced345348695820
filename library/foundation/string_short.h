#pragma once
// The fixed 260-character string: no heap, nothing to free, always a
// terminated text of at most 259 bytes. Longer text is cut at a byte, which
// may split a UTF-8 sequence.

#include <cstddef>
#include <cstring>
#include <strings.h>

template <class T>
class LStringPrintFormatTemplate;

template <>
class LStringPrintFormatTemplate<char> {
public:
    explicit LStringPrintFormatTemplate(const char* format) : format(format) {}

    // Selects the formatting constructor of LStringShortTemplate.
    const char* format;
};

template <class T>
class LStringShortTemplate;

template <>
class LStringShortTemplate<char> {
public:
    static constexpr size_t kSize = 260;

    LStringShortTemplate() { text[0] = 0; }
    LStringShortTemplate(const char* source) { CopyCut(source); }
    LStringShortTemplate(const LStringShortTemplate&) = default;

    // Prints the format with the following arguments (formatted_print.h).
    LStringShortTemplate(LStringPrintFormatTemplate<char> format, ...);

    LStringShortTemplate& operator=(const char* source) {
        CopyCut(source);
        return *this;
    }

    LStringShortTemplate& operator=(const LStringShortTemplate& other) {
        if (this != &other) memcpy(text, other.text, kSize);
        return *this;
    }

    const char* c_str() const { return text; }
    char* get() { return text; }
    const char* get() const { return text; }
    operator char*() { return text; }
    operator const char*() const { return text; }

    size_t GetLength() const { return strlen(text); }
    bool IsEmpty() const { return text[0] == 0; }
    void Clear() { text[0] = 0; }

    int CompareToCaseInsensitive(const char* other) const { return strcasecmp(text, other); }
    int CompareToCaseInsensitive(const LStringShortTemplate& other) const { return strcasecmp(text, other.text); }

    // Replaces the text; answers the characters written, at most 259.
    size_t sprintf(const char* format, ...);

private:
    // The source may lie inside this string's own array.
    void CopyCut(const char* source) {
        size_t n = strlen(source);
        if (n > kSize - 1) n = kSize - 1;
        memmove(text, source, n);
        text[n] = 0;
    }

    char text[kSize];
};
