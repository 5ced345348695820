#pragma once
// Copying, sorting and comparing arrays. Source and destination are always
// separate blocks; counts are the caller's to keep within the blocks.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "library/foundation/array.h"
#include "library/foundation/sized_array.h"
#include "library/foundation/vector.h"

// Copies n elements in one memory copy; nothing when n > 0 and either pointer
// is null.
template <class T>
void _LArrayCopyDirect(T* dst, const T* src, uint64_t n) {
    if (n == 0 || dst == nullptr || src == nullptr) {
        return;
    }
    memcpy(static_cast<void*>(dst), static_cast<const void*>(src), n * sizeof(T));
}

// Assigns n elements in ascending order; nothing when n > 0 and either
// pointer is null.
template <class T>
void _LArrayCopy(T* dst, const T* src, uint64_t n) {
    if (n == 0 || dst == nullptr || src == nullptr) {
        return;
    }
    if constexpr (std::is_trivially_copyable_v<T>) {
        _LArrayCopyDirect(dst, src, n);
    } else {
        for (uint64_t i = 0; i < n; ++i) {
            dst[i] = src[i];
        }
    }
}

template <class T>
void _LArrayCopy(T* dst, T* src, uint64_t n) {
    _LArrayCopy(dst, static_cast<const T*>(src), n);
}

// The source type is taken from the destination, so that owning arrays and
// plain pointers both pass as the source view.
template <class T>
void LArrayCopy(LArrayRef<T> dst, std::type_identity_t<LArrayRef<T>> src, uint64_t n) {
    _LArrayCopy(dst.get(), src.get(), n);
}

// dst's present block must hold at least n elements.
template <class T>
void LArrayCopy(LArray<T>& dst, std::type_identity_t<LArrayRef<T>> src, uint64_t n) {
    _LArrayCopy(dst.get(), src.get(), n);
}

// Sets dst's size to n without allocating; its block must hold n elements.
template <class T>
void LArrayCopy(LSizedArray<T>& dst, std::type_identity_t<LArrayRef<T>> src, uint64_t n) {
    dst.SetSize(n);
    _LArrayCopy(dst.get(), src.get(), n);
}

template <class T>
void LArrayCopy(LSizedArray<T>& dst, const std::type_identity_t<LSizedArrayRef<T>>& src) {
    dst.SetSize(src.GetSize());
    _LArrayCopy(dst.get(), src.get(), src.GetSize());
}

template <class T>
void LArrayCopy(LVector<T>& dst, std::type_identity_t<LArrayRef<T>> src, uint64_t n) {
    dst.SetSizeNoCopy(n);
    _LArrayCopy(dst.get(), src.get(), n);
}

template <class T>
int LArrayAscendingCompare(const T* x, const T* y) {
    if (*x == *y) {
        return 0;
    }
    return *x < *y ? -1 : 1;
}

template <class T>
int LArrayDescendingCompare(const T* x, const T* y) {
    return LArrayAscendingCompare(y, x);
}

// A comparison of two elements: negative, 0 or positive.
template <class T>
using LArrayCompareFunction = int (*)(const T*, const T*);

// Sorts the first n elements by cmp. A merge sort: it stays within the block
// even when cmp is not a consistent order, such as an ascending compare of
// floats that meets a NaN.
template <class T>
void LArraySort(LArrayRef<T>& a, uint64_t n, std::type_identity_t<LArrayCompareFunction<T>> cmp) {
    if (n < 2) {
        return;
    }
    T* first = a.get();
    // The two library comparisons are spelled out so that they inline.
    if (cmp == &LArrayAscendingCompare<T>) {
        std::stable_sort(first, first + n, [](const T& x, const T& y) { return LArrayAscendingCompare(&x, &y) < 0; });
    } else if (cmp == &LArrayDescendingCompare<T>) {
        std::stable_sort(first, first + n, [](const T& x, const T& y) { return LArrayDescendingCompare(&x, &y) < 0; });
    } else {
        std::stable_sort(first, first + n, [cmp](const T& x, const T& y) { return cmp(&x, &y) < 0; });
    }
}

template <class T>
void LArraySort(LArrayRef<T>& a, uint64_t n) {
    LArraySort(a, n, &LArrayAscendingCompare<T>);
}

template <class T>
void LSizedArraySort(LSizedArrayRef<T>& a, std::type_identity_t<LArrayCompareFunction<T>> cmp) {
    LArraySort<T>(a, a.GetSize(), cmp);
}
