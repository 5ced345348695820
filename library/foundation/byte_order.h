#pragma once
// Byte-order changes in place. The library stores big- and little-endian
// data; these turn it into the processor's order and back.

#include <bit>
#include <cstddef>
#include <cstring>

template <class T>
void LEndianReverse(T& value) {
    unsigned char bytes[sizeof(T)];
    memcpy(bytes, &value, sizeof(T));
    for (size_t i = 0; i < sizeof(T) / 2; ++i) {
        const unsigned char temp = bytes[i];
        bytes[i] = bytes[sizeof(T) - 1 - i];
        bytes[sizeof(T) - 1 - i] = temp;
    }
    memcpy(&value, bytes, sizeof(T));
}

template <class T>
void LBigEndianToNative(T& value) {
    if constexpr (std::endian::native == std::endian::little) {
        LEndianReverse(value);
    }
}

template <class T>
void LNativeToBigEndian(T& value) {
    if constexpr (std::endian::native == std::endian::little) {
        LEndianReverse(value);
    }
}

template <class T>
void LLittleEndianToNative(T& value) {
    if constexpr (std::endian::native == std::endian::big) {
        LEndianReverse(value);
    }
}

template <class T>
void LNativeToLittleEndian(T& value) {
    if constexpr (std::endian::native == std::endian::big) {
        LEndianReverse(value);
    }
}

// A value stored in that byte order at bytes (any alignment).
template <class T>
T LReadBigEndian(const unsigned char* bytes) {
    T value;
    memcpy(&value, bytes, sizeof(T));
    LBigEndianToNative(value);
    return value;
}

template <class T>
T LReadLittleEndian(const unsigned char* bytes) {
    T value;
    memcpy(&value, bytes, sizeof(T));
    LLittleEndianToNative(value);
    return value;
}
