#pragma once
// Binary input over a base that moves raw bytes (a buffered file or a block
// of memory): the typed little- and big-endian readers. Each typed read takes
// exactly its size and is true only when every byte arrived; after a short
// read the bytes read are consumed and the target holds them unconverted.

#include <cstddef>
#include <cstdint>

#include "library/foundation/byte_order.h"

template <class Base>
class LInputStream : public Base {
public:
    size_t Read(unsigned char* dst, size_t n) { return this->ReadBase(dst, n); }

    void Seek(size_t position) { this->SeekBase(position); }
    void Seek64(unsigned long long position) { this->SeekBase(position); }

    bool ReadUInt8(unsigned char& value) { return ReadRaw(value); }

    bool ReadUInt16LE(unsigned short& value) { return ReadLittleEndian(value); }
    bool ReadUInt16BE(unsigned short& value) { return ReadBigEndian(value); }
    bool ReadUInt32LE(unsigned int& value) { return ReadLittleEndian(value); }
    bool ReadUInt32BE(unsigned int& value) { return ReadBigEndian(value); }
    bool ReadSInt32LE(int& value) { return ReadLittleEndian(value); }
    bool ReadSInt64LE(long long& value) { return ReadLittleEndian(value); }

private:
    template <class T>
    bool ReadRaw(T& value) {
        return Read(reinterpret_cast<unsigned char*>(&value), sizeof(T)) == sizeof(T);
    }

    template <class T>
    bool ReadLittleEndian(T& value) {
        if (!ReadRaw(value)) return false;
        LLittleEndianToNative(value);
        return true;
    }

    template <class T>
    bool ReadBigEndian(T& value) {
        if (!ReadRaw(value)) return false;
        LBigEndianToNative(value);
        return true;
    }
};
