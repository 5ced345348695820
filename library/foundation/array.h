#pragma once
// LArrayRef views a run of elements; LArray owns one without knowing how many
// elements it holds (its users keep that number). Neither checks indexes.

#include <cstdint>

#include "library/foundation/memory.h"

template <class T>
class LArrayRef {
public:
    LArrayRef() = default;
    LArrayRef(T* p) : m_ptr(p) {}
    LArrayRef(const LArrayRef&) = default;
    LArrayRef& operator=(const LArrayRef&) = default;

    T* get() { return m_ptr; }
    const T* get() const { return m_ptr; }
    T& operator[](uint64_t i) { return m_ptr[i]; }
    const T& operator[](uint64_t i) const { return m_ptr[i]; }
    bool IsValid() const { return m_ptr != nullptr; }

protected:
    T* m_ptr = nullptr;
};

template <class T>
class LArray : public LArrayRef<T> {
public:
    LArray() = default;
    explicit LArray(uint64_t n) { this->m_ptr = new T[n]; }
    LArray(const LArray&) = delete;
    LArray& operator=(const LArray&) = delete;
    ~LArray() { delete[] this->m_ptr; }

    // The contents are discarded; a block is made also for n = 0.
    void SetArraySize(uint64_t n) {
        reset();
        this->m_ptr = new T[n];
    }

    void SetArrayCapacity(uint64_t n) { SetArraySize(n); }

    // Leaves a null pointer when the large allocation is refused.
    void SetArrayCapacityLarge(uint64_t n) {
        reset();
        this->m_ptr = LMemoryLargeArrayNew<T>(n);
    }

    void reset() {
        T* old = this->m_ptr;
        this->m_ptr = nullptr;
        delete[] old;
    }
};
