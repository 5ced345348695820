#pragma once
// LSizedArrayRef views elements with a count; LSizedArray owns its block. The
// block and the count are set separately: the count is only the number of
// elements in use and must not exceed the block, which nothing checks.

#include <cstdint>

#include "library/foundation/array.h"

template <class T>
class LSizedArrayRef : public LArrayRef<T> {
public:
    LSizedArrayRef() = default;
    LSizedArrayRef(T* p, uint64_t n) : LArrayRef<T>(p), m_size(n) {}
    LSizedArrayRef(const LSizedArrayRef&) = default;
    LSizedArrayRef& operator=(const LSizedArrayRef&) = default;

    uint64_t GetSize() const { return m_size; }
    bool IsEmpty() const { return m_size == 0; }

protected:
    uint64_t m_size = 0;
};

template <class T>
class LSizedArray : public LSizedArrayRef<T> {
public:
    LSizedArray() = default;
    explicit LSizedArray(uint64_t n) : LSizedArrayRef<T>(new T[n], n) {}
    LSizedArray(uint64_t capacity, uint64_t size) : LSizedArrayRef<T>(new T[capacity], size) {}
    LSizedArray(const LSizedArray&) = delete;
    LSizedArray& operator=(const LSizedArray&) = delete;
    ~LSizedArray() { delete[] this->m_ptr; }

    // The contents are discarded and the size is left as it was.
    void SetArrayCapacity(uint64_t n) {
        ReleaseBlock();
        this->m_ptr = new T[n];
    }

    // As SetArrayCapacity; the pointer is null when the allocation is refused.
    void SetArrayCapacityLarge(uint64_t n) {
        ReleaseBlock();
        this->m_ptr = LMemoryLargeArrayNew<T>(n);
    }

    void SetSize(uint64_t n) { this->m_size = n; }

    void reset() {
        ReleaseBlock();
        this->m_size = 0;
    }

    // Takes over the other's block and size; the other is left empty.
    void Assign(LSizedArray& other) {
        if (&other == this) {
            return;
        }
        ReleaseBlock();
        this->m_ptr = other.m_ptr;
        this->m_size = other.m_size;
        other.m_ptr = nullptr;
        other.m_size = 0;
    }

private:
    void ReleaseBlock() {
        T* old = this->m_ptr;
        this->m_ptr = nullptr;
        delete[] old;
    }
};

// Index iterators over a sized array. They refer to the array object itself,
// so they see its current size, and must not outlive it.
template <class E, class R>
class LSizedArrayIteratorBase {
public:
    explicit LSizedArrayIteratorBase(R& array) : m_array(array) {}

    bool IsValid() const { return m_index < m_array.GetSize(); }
    bool Next() {
        ++m_index;
        return IsValid();
    }
    E* get() const { return m_array.get() + m_index; }
    E& operator*() const { return *get(); }
    E* operator->() const { return get(); }

private:
    R& m_array;
    uint64_t m_index = 0;
};

template <class T>
class LSizedArrayIterator : public LSizedArrayIteratorBase<T, LSizedArrayRef<T>> {
public:
    explicit LSizedArrayIterator(LSizedArrayRef<T>& array) : LSizedArrayIteratorBase<T, LSizedArrayRef<T>>(array) {}
};

template <class T>
class LSizedArrayConstIterator : public LSizedArrayIteratorBase<const T, const LSizedArrayRef<T>> {
public:
    explicit LSizedArrayConstIterator(const LSizedArrayRef<T>& array)
        : LSizedArrayIteratorBase<const T, const LSizedArrayRef<T>>(array) {}
};
