#pragma once
// The residual of one FLAC subframe: Rice-coded partitions (4- or 5-bit
// parameters, with escaped partitions of raw values), decoded into one run of
// block samples − predictor order values.

#include <cstdint>

class LBitReader;

class LFLACResidual {
public:
    static constexpr unsigned char kMaxPartitionOrder = 8;

    // Writes blockSamples − predictorOrder values to out (partitions whose
    // count comes out negative hold none; the values they leave are zero).
    // False for a partition order of 9 or more, a block shorter than its
    // partitions, or bits missing.
    bool Read(LBitReader& reader, long long blockSamples, unsigned char predictorOrder, int32_t* out);

    unsigned GetNumPartitions() const { return 1u << m_partitionOrder; }
    unsigned char GetPartitionOrder() const { return m_partitionOrder; }

    // The zigzag mapping 0, −1, 1, −2, 2, ...
    static int32_t ConvertGolombToInteger(uint32_t u) { return static_cast<int32_t>((u >> 1) ^ (0u - (u & 1))); }

private:
    unsigned char m_partitionOrder = 0;
};
