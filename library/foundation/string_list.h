#pragma once
// Lists of strings: an owning list kept as a C argument vector (the slot after
// the last string is always null), its iterator, and the 260-character list
// item for texts kept in an LList.

#include <cstddef>
#include <cstring>
#include <new>

#include "library/foundation/list.h"
#include "library/foundation/string_long.h"

template <class T>
class LStringListRefTemplate {
public:
    explicit LStringListRefTemplate(T** items = nullptr) : items(items) {}

    // No bounds check: i must be at most the count (the count's slot is null).
    T* GetItem(size_t i) const { return items[i]; }

protected:
    T** items;
};

template <class T>
class LStringListTemplate : public LStringListRefTemplate<T> {
    using LStringListRefTemplate<T>::items;

public:
    static constexpr size_t kFirstSlots = 256;

    LStringListTemplate() : LStringListRefTemplate<T>(new T*[kFirstSlots]), capacity(kFirstSlots - 1) {
        items[0] = nullptr;
    }

    ~LStringListTemplate() {
        FreeStrings();
        delete[] items;
    }

    LStringListTemplate(const LStringListTemplate&) = delete;
    LStringListTemplate& operator=(const LStringListTemplate&) = delete;

    // A new string buffer of n characters, empty, for the caller to fill; null
    // (and the list unchanged) when memory ran out.
    T* Add(size_t n) {
        T* text = new (std::nothrow) T[n != 0 ? n : 1];
        if (text == nullptr) return nullptr;
        text[0] = 0;
        if (count == capacity && !GrowSlots()) {
            delete[] text;
            return nullptr;
        }
        items[count++] = text;
        items[count] = nullptr;
        return text;
    }

    T* Add(const T* source) {
        const size_t n = strlen(source);
        T* text = Add(n + 1);
        if (text != nullptr) memcpy(text, source, n + 1);
        return text;
    }

    T* Add(const LStringLongTemplate<T>& source) {
        const size_t n = source.GetLength();
        T* text = Add(n + 1);
        if (text == nullptr) return nullptr;
        memcpy(text, source.c_str(), n);
        text[n] = 0;
        return text;
    }

    // The pointer array and its capacity stay.
    void Clear() {
        FreeStrings();
        count = 0;
        items[0] = nullptr;
    }

    bool IsEmpty() const { return count == 0; }
    size_t GetItemCount() const { return count; }

    // The whole vector, null-terminated, for calls that take an argv.
    T* const* GetItems() const { return items; }

    int Find(const T* text) const {
        for (size_t i = 0; i < count; ++i) {
            if (strcmp(items[i], text) == 0) return static_cast<int>(i);
        }
        return -1;
    }

    // Takes the other's strings without copying; the other keeps this list's
    // former pointer array, empty, and stays usable.
    void Assign(LStringListTemplate& other) {
        if (&other == this) return;
        FreeStrings();
        T** mine = items;
        const size_t myCapacity = capacity;
        items = other.items;
        count = other.count;
        capacity = other.capacity;
        other.items = mine;
        other.capacity = myCapacity;
        other.count = 0;
        other.items[0] = nullptr;
    }

    size_t GetCapacity() const { return capacity; }

private:
    void FreeStrings() {
        for (size_t i = 0; i < count; ++i) delete[] items[i];
    }

    // 256, 2048, 16384, ... slots; one slot always stays for the null.
    bool GrowSlots() {
        const size_t slots = (capacity + 1) * 8;
        T** grown = new (std::nothrow) T*[slots];
        if (grown == nullptr) return false;
        memcpy(grown, items, count * sizeof(T*));
        delete[] items;
        items = grown;
        capacity = slots - 1;
        return true;
    }

    size_t count = 0;
    size_t capacity;
};

template <class T>
class LStringListConstIterator {
public:
    explicit LStringListConstIterator(const LStringListTemplate<T>& list) : list(&list) {}

    bool IsValid() const { return index < list->GetItemCount(); }
    const T* get() const { return list->GetItem(index); }
    bool Next() {
        ++index;
        return IsValid();
    }

private:
    const LStringListTemplate<T>* list;
    size_t index = 0;
};

// A text of at most 259 characters that can be kept in an LList.
template <class T>
class LStringListableTemplate : public LListable {
public:
    static constexpr size_t kSize = 260;

    explicit LStringListableTemplate(const T* source) {
        size_t n = strlen(source);
        if (n > kSize - 1) n = kSize - 1;
        memcpy(text, source, n);
        text[n] = 0;
    }

    const T* c_str() const { return text; }
    T* get() { return text; }

    T text[kSize];
};
