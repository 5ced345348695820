#pragma once
// DS2 frames and files built bit by bit, and complete lattice tables of
// made-up values with which the decoder can run whole frames.

#include <cstdint>
#include <string>
#include <vector>

#include "library/soundfile/ds2/ds2_tables.h"

namespace ds2_test {

using Bytes = std::vector<unsigned char>;

// Writes fields most significant bit first.
class BitWriter {
public:
    void Put(uint64_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            if (m_used == 0) m_bytes.push_back(0);
            if ((value >> i) & 1) m_bytes.back() |= uint8_t(0x80 >> m_used);
            m_used = (m_used + 1) % 8;
        }
    }
    const Bytes& Get() const { return m_bytes; }

private:
    Bytes m_bytes;
    int m_used = 0;
};

struct Frame {
    bool quality = false;
    int coefficient = 3;           // every coefficient index
    int pitch[4] = {10, 5, 20, 40}; // lag indexes
    int adaptiveGain = 10;
    uint64_t positions = 12345;
    int pulseGain = 30;
    int amplitude = 5;

    Bytes Build() const {
        static const int standardBits[14] = {5, 5, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 3};
        static const int qualityBits[16] = {7, 7, 6, 6, 5, 5, 5, 5, 5, 4, 4, 4, 4, 3, 3, 3};
        BitWriter w;
        const int count = quality ? 16 : 14;
        for (int i = 0; i < count; ++i) {
            const int bits = quality ? qualityBits[i] : standardBits[i];
            w.Put(uint64_t(coefficient) & ((1u << bits) - 1), bits);
        }
        for (int j = 0; j < 4; ++j) {
            if (quality) w.Put(uint64_t(pitch[j]), 8);
            w.Put(uint64_t(adaptiveGain), quality ? 6 : 5);
            w.Put(positions, quality ? 40 : 31);
            w.Put(uint64_t(pulseGain), 6);
            for (int p = 0; p < (quality ? 11 : 7); ++p) w.Put(uint64_t(amplitude), 3);
        }
        if (!quality) {
            const uint64_t p = uint64_t(pitch[0]) + 151ull * (uint64_t(pitch[1]) + 48ull * (uint64_t(pitch[2]) + 48ull * uint64_t(pitch[3])));
            w.Put(p, 24);
        }
        return w.Get();
    }
};

// Block 0 with H and the magic, H - 1 filler blocks, then one block per
// entry: its mode, its frame count and its 506 data bytes (stored swapped).
struct DataBlock {
    int mode = 0;
    int frames = 0;
    Bytes data;  // up to 506 bytes, padded with zeros
};

inline Bytes BuildFile(const std::vector<DataBlock>& blocks, int headerBlocks = 1, const char* magic = "ds2") {
    Bytes out(512, 0);
    out[0] = uint8_t(headerBlocks);
    for (int i = 0; i < 3; ++i) out[1 + i] = uint8_t(magic[i]);
    for (int h = 1; h < headerBlocks; ++h) out.insert(out.end(), 512, 0xaa);
    for (const DataBlock& b : blocks) {
        Bytes block(512, 0);
        block[2] = uint8_t(b.frames);
        block[4] = uint8_t(b.mode);
        Bytes data(b.data);
        data.resize(506, 0);
        for (int i = 0; i < 506; i += 2) {
            block[6 + i] = data[i + 1];
            block[6 + i + 1] = data[i];
        }
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

// Frames laid end to end and cut into blocks of 506 bytes.
inline std::vector<DataBlock> Blocks(const Bytes& frames, int mode, int frameBytes) {
    std::vector<DataBlock> blocks;
    int frameStart = 0;
    for (size_t at = 0; at < frames.size(); at += 506) {
        DataBlock b;
        b.mode = mode;
        b.data.assign(frames.begin() + long(at), frames.begin() + long(std::min(frames.size(), at + 506)));
        // Frames that start in this block.
        int count = 0;
        while (frameStart < int(frames.size()) && frameStart < int(at + 506)) {
            if (frameStart >= int(at)) ++count;
            frameStart += frameBytes;
        }
        b.frames = count;
        blocks.push_back(b);
    }
    return blocks;
}

// Reflection coefficients spread over (-0.9, 0.9): a stable filter.
class FullTables {
public:
    FullTables() {
        for (int r = 0; r < kLDS2StandardCoefficients; ++r)
            for (int i = 0; i < kLDS2StandardRowSize; ++i) m_standard[r][i] = Value(r, i, kLDS2StandardRowSize);
        for (int r = 0; r < kLDS2QualityCoefficients; ++r)
            for (int i = 0; i < kLDS2QualityRowSize; ++i) m_quality[r][i] = Value(r, i, kLDS2QualityRowSize);
        m_tables = {m_standard, m_quality};
    }
    const LDS2LatticeTables& Get() const { return m_tables; }

private:
    static double Value(int row, int i, int size) { return (-0.9 + 1.8 * i / (size - 1)) / (1 + row); }

    double m_standard[kLDS2StandardCoefficients][kLDS2StandardRowSize];
    double m_quality[kLDS2QualityCoefficients][kLDS2QualityRowSize];
    LDS2LatticeTables m_tables;
};

}  // namespace ds2_test
