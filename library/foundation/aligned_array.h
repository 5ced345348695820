#pragma once
// LAlignedArray: an owning block whose elements start on an A-byte boundary,
// for the work buffers of vectorised loops. The block is raw memory: no
// element is constructed or destroyed, so T must be a plain type.

#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>

template <int A, class T>
class LAlignedArray {
    static_assert(A > 0 && (A & (A - 1)) == 0, "alignment must be a power of two");
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "elements are never constructed or destroyed");

public:
    LAlignedArray() = default;
    explicit LAlignedArray(uint64_t n) { SetArraySize(n); }
    LAlignedArray(const LAlignedArray&) = delete;
    LAlignedArray& operator=(const LAlignedArray&) = delete;
    ~LAlignedArray() { delete[] m_block; }

    // The contents are discarded and the new elements are not initialised.
    // Like ordinary allocation, a block that cannot be had ends the process.
    void SetArraySize(uint64_t n) {
        unsigned char* old = m_block;
        m_block = nullptr;
        m_ptr = nullptr;
        delete[] old;
        if (n > (UINT64_MAX - A) / sizeof(T)) {
            throw std::bad_alloc();
        }
        m_block = new unsigned char[n * sizeof(T) + A];
        const uintptr_t address = reinterpret_cast<uintptr_t>(m_block);
        const uintptr_t aligned = (address + (A - 1)) & ~static_cast<uintptr_t>(A - 1);
        m_ptr = reinterpret_cast<T*>(m_block + (aligned - address));
    }

    T* get() { return m_ptr; }
    const T* get() const { return m_ptr; }
    T& operator[](uint64_t i) { return m_ptr[i]; }
    const T& operator[](uint64_t i) const { return m_ptr[i]; }
    bool IsValid() const { return m_ptr != nullptr; }

private:
    T* m_ptr = nullptr;
    unsigned char* m_block = nullptr;
};
