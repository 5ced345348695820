#pragma once
// The heap string: UTF-8 text in LStringLongTemplate<char>, UTF-16 text (as
// the edit views keep it) in LStringLongTemplate<unsigned short>. Lengths
// count characters of the template's type and never the terminator.

#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

#include "library/foundation/debug.h"

// A shared UTF-16 text that holds only its terminator; never written.
inline constexpr unsigned short szEmptyStringUTF16[1] = {0};

template <class T>
const T* LEmptyString();

template <>
inline const char* LEmptyString<char>() {
    return "";
}

template <>
inline const unsigned short* LEmptyString<unsigned short>() {
    return szEmptyStringUTF16;
}

// Texts of 32-bit characters, as the helper library's wide settings and
// platform strings give them.
template <>
inline const wchar_t* LEmptyString<wchar_t>() {
    return L"";
}

template <class T>
class LStringLongTemplate;
template <class T>
class LStringLongTemplateWriter;

// Formatted printing into a heap string; the variadic members below hand
// their arguments here (the printer itself lives with the writers).
size_t LStringLongVPrint(LStringLongTemplate<char>& out, const char* format, va_list args);
size_t LStringLongVPrintAppend(LStringLongTemplate<char>& out, const char* format, va_list args);

// Owns its buffer, which may be null: a null buffer reads as the empty text.
// A present buffer always holds a terminator at `length`, and length is below
// capacity (which counts the terminator's slot).
template <class T>
class LStringLongTemplate : public LDebugObject {
    static constexpr bool kIsChar = std::is_same_v<T, char>;
    static constexpr bool kIsUTF16 = std::is_same_v<T, unsigned short>;

public:
    LStringLongTemplate() = default;

    explicit LStringLongTemplate(size_t n)
        requires kIsChar
    {
        if (n == 0) return;
        buffer = new T[n];
        buffer[0] = 0;
        capacity = n;
    }

    LStringLongTemplate(const T* text)
        requires kIsChar
    {
        CopyFrom(text, TextLength(text));
    }

    LStringLongTemplate(const T* text, size_t pos, size_t count) { AssignSubString(text, pos, count); }

    LStringLongTemplate(const LStringLongTemplate& other) {
        if (other.buffer != nullptr) CopyFrom(other.buffer, other.length);
    }

    ~LStringLongTemplate() { delete[] buffer; }

    // The text may lie in this string's own buffer: the old buffer goes only
    // after the copy is made.
    LStringLongTemplate& operator=(const T* text) {
        T* old = buffer;
        CopyFrom(text, TextLength(text));
        delete[] old;
        return *this;
    }

    LStringLongTemplate& operator=(const LStringLongTemplate& other) {
        T* old = buffer;
        if (other.buffer == nullptr) {
            Reset();
        } else {
            CopyFrom(other.buffer, other.length);
        }
        delete[] old;
        return *this;
    }

    // Takes the other's buffer; the other is left without one.
    void Assign(LStringLongTemplate& other)
        requires kIsChar
    {
        if (&other == this) return;
        delete[] buffer;
        buffer = other.buffer;
        length = other.length;
        capacity = other.capacity;
        other.Reset();
    }

    void AssignSubString(const T* text, size_t pos, size_t count) {
        AssignSubStringInternal(text, TextLength(text), pos, count);
    }

    void AssignSubString(const LStringLongTemplate& other, size_t pos, size_t count)
        requires kIsUTF16
    {
        AssignSubStringInternal(other.c_str(), other.length, pos, count);
    }

    // Takes count characters from pos, fewer when the text ends first; an
    // empty result leaves the string without a buffer.
    void AssignSubStringInternal(const T* text, size_t textLength, size_t pos, size_t count) {
        T* old = buffer;
        if (pos < textLength && count > 0) {
            const size_t n = textLength - pos < count ? textLength - pos : count;
            CopyFrom(text + pos, n);
        } else {
            Reset();
        }
        delete[] old;
    }

    void Append(T c) { AppendCharacters(&c, 1); }

    // The text must not lie inside this string's own buffer.
    void Append(const T* text) { AppendCharacters(text, TextLength(text)); }

    void Append(const char* text, size_t n)
        requires kIsChar
    {
        AppendCharacters(text, n);
    }

    // A string may be appended to itself: the source is read only after the
    // buffer has grown.
    void Append(const LStringLongTemplate& other) {
        const size_t n = other.length;
        if (n == 0) return;
        Reserve(length + n + 1);
        memmove(buffer + length, other.buffer, n * sizeof(T));
        length += n;
        buffer[length] = 0;
    }

    // Never shrinks. False, with the string unchanged, only when no memory
    // could be had.
    bool GrowToSize(size_t n) {
        if (capacity >= n) return true;
        T* grown = new (std::nothrow) T[n];
        if (grown == nullptr) return false;
        if (buffer != nullptr) memcpy(grown, buffer, length * sizeof(T));
        grown[length] = 0;
        delete[] buffer;
        buffer = grown;
        capacity = n;
        return true;
    }

    void Clear() {
        if (buffer == nullptr) return;
        buffer[0] = 0;
        length = 0;
    }

    bool IsEmpty() const { return buffer == nullptr || buffer[0] == 0; }

    const T* c_str() const { return buffer != nullptr ? buffer : LEmptyString<T>(); }
    T* get() { return buffer; }
    const T* get() const { return buffer; }

    size_t GetLength() const { return length; }

    // The buffer must exist and n must be below the capacity.
    void SetLength(size_t n) {
        length = n;
        buffer[n] = 0;
    }

    // After a caller wrote into get() directly.
    void UpdateLength() {
        if (buffer != nullptr) length = TextLength(buffer);
    }

    int CompareTo(const char* text) const
        requires kIsChar
    {
        return strcmp(c_str(), text);
    }

    int CompareTo(const char* text, size_t n) const
        requires kIsChar
    {
        return strncmp(c_str(), text, n);
    }

    bool Equals(const char* text) const
        requires kIsChar
    {
        return CompareTo(text) == 0;
    }

    bool operator==(const char* text) const
        requires kIsChar
    {
        return Equals(text);
    }

    void ReplaceChar(char from, char to)
        requires kIsChar
    {
        if (buffer == nullptr) return;
        for (size_t i = 0; i < length; ++i) {
            if (buffer[i] == from) buffer[i] = to;
        }
    }

    int Find(unsigned short c) const
        requires kIsUTF16
    {
        for (size_t i = 0; i < length; ++i) {
            if (buffer[i] == c) return static_cast<int>(i);
        }
        return -1;
    }

    int FindLast(unsigned short c) const
        requires kIsUTF16
    {
        for (size_t i = length; i > 0; --i) {
            if (buffer[i - 1] == c) return static_cast<int>(i - 1);
        }
        return -1;
    }

    void RemoveLeadingSpaces()
        requires kIsUTF16
    {
        if (buffer == nullptr || length == 0) return;
        size_t skip = 0;
        while (buffer[skip] == ' ') ++skip;
        if (skip == 0) return;
        memmove(buffer, buffer + skip, (length - skip + 1) * sizeof(T));
        length = TextLength(buffer);
    }

    void RemoveTrailingSpaces()
        requires kIsUTF16
    {
        if (buffer == nullptr || length == 0) return;
        size_t end = length;
        while (end > 0 && buffer[end - 1] == ' ') --end;
        buffer[end] = 0;
        length = end;
    }

    void Trim()
        requires kIsUTF16
    {
        RemoveLeadingSpaces();
        RemoveTrailingSpaces();
    }

    // The library's own printf (see formatted_print.h): sprintf replaces the
    // text, tsprintfappend adds to it. Both answer the new whole length.
    size_t sprintf(const char* format, ...)
        requires kIsChar
    {
        va_list args;
        va_start(args, format);
        const size_t n = LStringLongVPrint(*this, format, args);
        va_end(args);
        return n;
    }

    size_t tsprintfappend(const char* format, ...)
        requires kIsChar
    {
        va_list args;
        va_start(args, format);
        const size_t n = LStringLongVPrintAppend(*this, format, args);
        va_end(args);
        return n;
    }

    size_t GetCapacity() const { return capacity; }

private:
    static size_t TextLength(const T* text) {
        if constexpr (kIsChar) {
            return strlen(text);
        } else {
            size_t n = 0;
            while (text[n] != 0) ++n;
            return n;
        }
    }

    // Replaces the buffer pointer without freeing the old one (the callers
    // free it once the copy is made).
    void CopyFrom(const T* text, size_t n) {
        T* copy = new T[n + 1];
        memcpy(copy, text, n * sizeof(T));
        copy[n] = 0;
        buffer = copy;
        length = n;
        capacity = n + 1;
    }

    void Reset() {
        buffer = nullptr;
        length = 0;
        capacity = 0;
    }

    // Appends start at 260 characters and then at least double.
    void Reserve(size_t need) {
        if (need <= capacity) return;
        const size_t grown = need + capacity > 260 ? need + capacity : 260;
        if (!GrowToSize(grown)) throw std::bad_alloc();
    }

    void AppendCharacters(const T* text, size_t n) {
        Reserve(length + n + 1);
        memcpy(buffer + length, text, n * sizeof(T));
        length += n;
        buffer[length] = 0;
    }

    T* buffer = nullptr;
    size_t length = 0;
    size_t capacity = 0;

    friend class LStringLongTemplateWriter<T>;
};
