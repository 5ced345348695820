#pragma once
// The main data of the frame being decoded with the bit reservoir in front
// of it: the bytes that earlier frames left for it, then its own. After a
// successful Load the buffer begins at the frame's first main-data bit.

#include <cstdint>

class LMP3ReadFile;

class LMP3MainData {
public:
    static constexpr int kBytes = 2048;
    static constexpr int kMaxMainDataBegin = 512;
    static constexpr int kMaxLength = 1439;

    // Keeps the last main_data_begin bytes of `previous` (which may be this
    // object) and reads the frame's `length` bytes behind them. False when
    // the reservoir the frame refers to is not all held (after a seek or at
    // the start), or when main_data_begin or length is out of range (then
    // nothing is read).
    bool Load(LMP3ReadFile& file, short mainDataBegin, short length, LMP3MainData& previous);
    void Reset() {
        m_byteCount = 0;
        m_bitPosition = 0;
    }
    bool IsEmpty() const { return m_byteCount == 0; }
    int GetByteCount() const { return m_byteCount; }

    void SetBitPosition(short position) { m_bitPosition = position; }
    short GetBitPosition() const { return m_bitPosition; }
    // Up to 17 bits, most significant first; bits past the bytes held read as 0.
    unsigned GetBits(signed char n);
    bool GetBool() { return GetBits(1) != 0; }

    const unsigned char* GetBytes() const { return m_bytes; }

private:
    int16_t m_byteCount = 0;
    int16_t m_bitPosition = 0;
    alignas(16) unsigned char m_bytes[kBytes];
};
