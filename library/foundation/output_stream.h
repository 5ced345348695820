#pragma once
// Binary output over a base that moves raw bytes (a file or a growable byte
// array): the typed little- and big-endian writers, each true only when every
// byte was written, and a long write in pieces that reports progress and can
// be stopped between pieces.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "library/foundation/byte_order.h"
#include "library/system/threads/process_interface.h"

template <class Base>
class LOutputStream : public Base {
public:
    LOutputStream() = default;
    virtual ~LOutputStream() = default;
    LOutputStream(const LOutputStream&) = delete;
    LOutputStream& operator=(const LOutputStream&) = delete;

    static constexpr size_t kProgressPieceBytes = 8192;

    size_t Write(const unsigned char* data, size_t n) { return this->WriteBase(data, n); }

    // Writes in pieces of 8192 bytes, reporting the fraction written after
    // each; 1 when a stop was asked for (what was written stays written), 2
    // when a piece could not be written whole, 0 when all was written.
    LProcessResult Write(LProcessInterface& process, const unsigned char* data, size_t n) {
        size_t done = 0;
        while (done < n) {
            const size_t piece = n - done < kProgressPieceBytes ? n - done : kProgressPieceBytes;
            if (this->WriteBase(data + done, piece) < piece) return 2;
            done += piece;
            process.SetProgress(1.0 - double(n - done) / double(n));
            if (process.IsToStop()) return 1;
        }
        return 0;
    }

    void Seek(size_t position) { this->SeekBase(position); }
    void Seek64(unsigned long long position) { this->SeekBase(position); }

    bool WriteUInt8(unsigned char value) { return WriteRaw(value); }

    bool WriteUInt16LE(unsigned short value) { return WriteLittleEndian(value); }
    bool WriteUInt16BE(unsigned short value) { return WriteBigEndian(value); }
    bool WriteUInt32LE(unsigned int value) { return WriteLittleEndian(value); }
    bool WriteUInt32BE(unsigned int value) { return WriteBigEndian(value); }
    bool WriteSInt32LE(int value) { return WriteLittleEndian(value); }
    bool WriteUInt64LE(unsigned long long value) { return WriteLittleEndian(value); }
    bool WriteSInt64LE(long long value) { return WriteLittleEndian(value); }

    // The float's bit pattern as a little-endian 32-bit value.
    bool WriteFloatLE(float value) {
        uint32_t bits;
        memcpy(&bits, &value, sizeof(bits));
        return WriteLittleEndian(bits);
    }

private:
    template <class T>
    bool WriteRaw(const T& value) {
        return Write(reinterpret_cast<const unsigned char*>(&value), sizeof(T)) == sizeof(T);
    }

    template <class T>
    bool WriteLittleEndian(T value) {
        LNativeToLittleEndian(value);
        return WriteRaw(value);
    }

    template <class T>
    bool WriteBigEndian(T value) {
        LNativeToBigEndian(value);
        return WriteRaw(value);
    }
};
