#pragma once
// LVector: a growable array with a size and a capacity whose resizing keeps
// the contents. Growth at least doubles the capacity, so appends one at a
// time cost amortised constant work.

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "library/foundation/sized_array.h"

// The base of LVector: it adds nothing to LSizedArrayRef, and its counted
// constructor makes the block that LVector then owns.
template <class T>
class LVectorRef : public LSizedArrayRef<T> {
public:
    LVectorRef() = default;
    LVectorRef(T* p, uint64_t n) : LSizedArrayRef<T>(p, n) {}
    LVectorRef(const LVectorRef&) = default;
    LVectorRef& operator=(const LVectorRef&) = default;

protected:
    // Only an owner may make a block through the base, or it would leak.
    explicit LVectorRef(uint64_t n) : LSizedArrayRef<T>(new T[n], n) {}
};

template <class T>
class LVector : public LVectorRef<T> {
public:
    LVector() = default;
    explicit LVector(uint64_t n) : LVectorRef<T>(n), m_capacity(n) {}
    LVector(uint64_t capacity, uint64_t size) : LVectorRef<T>(new T[capacity], size), m_capacity(capacity) {}
    LVector(const LVector&) = delete;
    LVector& operator=(const LVector&) = delete;
    ~LVector() { delete[] this->m_ptr; }

    uint64_t GetCapacity() const { return m_capacity; }

    // Reallocates to exactly n elements, keeping the first min(n, size).
    void SetArrayCapacity(uint64_t n) {
        if (n == m_capacity) {
            return;
        }
        Replace(n == 0 ? nullptr : new T[n], n, true);
    }

    // As SetArrayCapacity, but nothing is carried over: the size becomes 0.
    void SetArrayCapacityNoCopy(uint64_t n) {
        if (n == m_capacity) {
            return;
        }
        Replace(n == 0 ? nullptr : new T[n], n, false);
    }

    // As SetArrayCapacity with a large allocation; a refusal leaves the
    // vector empty with no block, and the old contents are gone.
    void SetArrayCapacityLarge(uint64_t n) {
        if (n == m_capacity) {
            return;
        }
        T* block = n == 0 ? nullptr : LMemoryLargeArrayNew<T>(n);
        Replace(block, block == nullptr ? 0 : n, true);
    }

    // Sets the size, growing the block when n exceeds the capacity; the
    // contents stay. Lowering the size destroys nothing.
    void SetSize(uint64_t n) {
        if (n == this->m_size) {
            return;
        }
        if (n > m_capacity) {
            SetArrayCapacity(GrownCapacity(n));
        }
        this->m_size = n;
    }

    void SetSizeNoCopy(uint64_t n) {
        if (n == this->m_size) {
            return;
        }
        if (n > m_capacity) {
            SetArrayCapacityNoCopy(GrownCapacity(n));
        }
        this->m_size = n;
    }

    // The size is 0 when the growth was refused.
    void SetSizeLarge(uint64_t n) {
        if (n == this->m_size) {
            return;
        }
        if (n > m_capacity) {
            SetArrayCapacityLarge(GrownCapacity(n));
        }
        this->m_size = m_capacity == 0 ? 0 : n;
    }

private:
    uint64_t GrownCapacity(uint64_t n) const {
        const uint64_t doubled = 2 * m_capacity;
        return doubled > n ? doubled : n;
    }

    void Replace(T* block, uint64_t capacity, bool keep) {
        const uint64_t kept = keep ? (capacity < this->m_size ? capacity : this->m_size) : 0;
        if constexpr (std::is_trivially_copyable_v<T>) {
            if (kept != 0) {
                memcpy(static_cast<void*>(block), static_cast<const void*>(this->m_ptr), kept * sizeof(T));
            }
        } else {
            for (uint64_t i = 0; i < kept; ++i) {
                block[i] = std::move(this->m_ptr[i]);
            }
        }
        T* old = this->m_ptr;
        this->m_ptr = block;
        this->m_size = kept;
        m_capacity = capacity;
        delete[] old;
    }

    uint64_t m_capacity = 0;
};

// Appends a copy of x. x may be an element of v itself, so when the block
// has to move, x is copied first.
template <class T>
void LAddToVector(LVector<T>& v, const T& x) {
    const uint64_t index = v.GetSize();
    if (index < v.GetCapacity()) {
        v.SetSize(index + 1);
        v[index] = x;
        return;
    }
    T copy = x;
    v.SetSize(index + 1);
    v[index] = std::move(copy);
}
