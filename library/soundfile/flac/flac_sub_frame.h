#pragma once
// One channel of one FLAC frame: constant, verbatim, fixed-predictor and LPC
// subframes with wasted bits, restored into 32-bit integer samples.
//
// LPC sums are accumulated in 32 bits only where no valid stream can overflow
// them (bit depth + coefficient precision + log2 of the order ≤ 32), else in
// 64 bits, so every valid stream decodes exactly.

#include <cstdint>
#include <memory>

#include "library/soundfile/flac/flac_residual.h"

class LBitReader;
class LFLACFrameHeader;

class LFLACSubFrame {
public:
    enum : unsigned char { kConstant = 0, kVerbatim = 1, kFixed = 2, kLPC = 3 };
    static constexpr int kMaxOrder = 32;

    // False when the subframe is damaged (padding bit set, reserved type, LPC
    // precision code 15, an order above the block, a residual that fails, bits
    // missing).
    bool Read(LBitReader& reader, const LFLACFrameHeader* header);

    int32_t* GetWorkingBuffer() { return m_working.get(); }
    float* GetAudioBuffer() { return m_audio.get(); }
    void SetSubBitDepth(unsigned char depth) { m_bitDepth = depth; }
    unsigned char GetSubBitDepth() const { return m_bitDepth; }
    unsigned char GetType() const { return m_type; }
    unsigned char GetPredictorOrder() const { return m_order; }
    // Frees both sample buffers.
    void Clear();

    // The restorations in place over samples [order, count) of s, whose first
    // `order` entries are the warm-up and the rest the residual.
    static void RestoreSignalFixed(int32_t* s, long long count, unsigned order);
    static void RestoreSignalLPC(int32_t* s, long long count, const int32_t* coefficients, unsigned order,
                                 unsigned shift);
    static void RestoreSignalLPC24(int32_t* s, long long count, const int32_t* coefficients, unsigned order,
                                   unsigned shift);

private:
    bool ReadConstant(LBitReader& reader, long long count, unsigned bits);
    bool ReadVerbatim(LBitReader& reader, long long count, unsigned bits);
    bool ReadFixed(LBitReader& reader, long long count, unsigned bits);
    bool ReadLPC(LBitReader& reader, long long count, unsigned bits);
    bool EnsureCapacity(long long samples);

    unsigned char m_type = kConstant;
    unsigned char m_order = 0;
    unsigned char m_bitDepth = 16;
    long long m_capacity = 0;
    std::unique_ptr<int32_t[]> m_working;
    std::unique_ptr<float[]> m_audio;
    int32_t m_coefficients[kMaxOrder] = {};
    LFLACResidual m_residual;
};
