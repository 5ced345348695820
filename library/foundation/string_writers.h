#pragma once
// Character writers: the sinks through which formatted printing, the encoders
// and the parsers produce text. All of them offer AddChar, AddCharacters,
// GetLength and TerminateString. None terminates while writing; the
// terminator is written once at the end.

#include <cstddef>
#include <cstring>

#include "library/foundation/string_long.h"

template <class T>
class LStringLongTemplateAppender;

// What printers, encoders and parsers need of a writer.
template <class W>
concept LCharacterWriter = requires(W& writer, char c, const char* text, size_t n) {
    writer.AddChar(c);
    writer.AddCharacters(text, n);
    writer.GetLength();
};

// Rewrites a heap string from its start, reusing its buffer. The target's
// text is terminated only by TerminateString or when the writer goes, so the
// target is read after the writer is gone.
template <class T>
class LStringLongTemplateWriter {
public:
    explicit LStringLongTemplateWriter(LStringLongTemplate<T>& target) : target(&target) {
        Prepare();
        target.length = 0;
    }

    ~LStringLongTemplateWriter() {
        if (target->buffer != nullptr) TerminateString();
    }

    LStringLongTemplateWriter(const LStringLongTemplateWriter&) = delete;
    LStringLongTemplateWriter& operator=(const LStringLongTemplateWriter&) = delete;

    // Beyond kMaxCapacity the text stops growing and further characters are
    // dropped one by one.
    void AddChar(T c) {
        if (target->length + 1 >= target->capacity && !Grow(4 * target->capacity)) return;
        target->buffer[target->length++] = c;
    }

    // A block that does not fit is dropped whole.
    void AddCharacters(const T* text, size_t n) {
        const size_t need = target->length + n + 1;
        if (need >= target->capacity) {
            size_t grown = 4 * target->capacity;
            while (grown < need) grown *= 2;
            if (!Grow(grown)) return;
        }
        memcpy(target->buffer + target->length, text, n * sizeof(T));
        target->length += n;
    }

    void Add(const char* text) { AddCharacters(text, strlen(text)); }

    size_t GetLength() const { return target->length; }

    void TerminateString() { target->buffer[target->length] = 0; }

    static constexpr size_t kMaxCapacity = size_t{1} << 29;

private:
    // The appender's form: keeps the existing text and writes after it.
    struct KeepText {};
    LStringLongTemplateWriter(LStringLongTemplate<T>& target, KeepText) : target(&target) { Prepare(); }

    void Prepare() {
        if (!target->GrowToSize(260)) throw std::bad_alloc();
    }

    bool Grow(size_t n) {
        if (target->capacity > kMaxCapacity) return false;
        return target->GrowToSize(n);
    }

    LStringLongTemplate<T>* target;

    friend class LStringLongTemplateAppender<T>;
};

// Writes after the existing text of a heap string.
template <class T>
class LStringLongTemplateAppender {
public:
    explicit LStringLongTemplateAppender(LStringLongTemplate<T>& target)
        : writer(target, typename LStringLongTemplateWriter<T>::KeepText{}) {}

    void AddChar(T c) { writer.AddChar(c); }
    void AddCharacters(const T* text, size_t n) { writer.AddCharacters(text, n); }
    void Add(const char* text) { writer.Add(text); }
    size_t GetLength() const { return writer.GetLength(); }
    void TerminateString() { writer.TerminateString(); }

private:
    LStringLongTemplateWriter<T> writer;
};

// Fills a caller's buffer of a fixed size and silently drops what does not
// fit, keeping the last byte for the terminator. A size of 0 gives a writer
// that touches nothing.
template <class T>
class LFixedLengthStringWriterTemplate {
public:
    LFixedLengthStringWriterTemplate(T* buffer, size_t size)
        : buffer(size != 0 ? buffer : nullptr), limit(size != 0 ? size - 1 : 0) {}

    ~LFixedLengthStringWriterTemplate() { TerminateString(); }

    LFixedLengthStringWriterTemplate(const LFixedLengthStringWriterTemplate&) = delete;
    LFixedLengthStringWriterTemplate& operator=(const LFixedLengthStringWriterTemplate&) = delete;

    void AddChar(T c) {
        if (length < limit) buffer[length++] = c;
    }

    void AddCharacters(const T* text, size_t n) {
        const size_t room = limit - length;
        const size_t take = n < room ? n : room;
        if (take == 0) return;
        memcpy(buffer + length, text, take * sizeof(T));
        length += take;
    }

    void AddString(const T* text) {
        while (*text != 0 && length < limit) buffer[length++] = *text++;
    }

    size_t GetLength() const { return length; }

    void TerminateString() {
        if (buffer != nullptr) buffer[length] = 0;
    }

private:
    T* buffer;
    size_t length = 0;
    size_t limit;
};
