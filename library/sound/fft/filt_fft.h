#pragma once
// The FIR filter of one channel as a uniformly partitioned convolution with
// no added delay: the taps are cut into partitions of L; the first is
// applied directly in the time domain sample by sample, the others as
// spectra of 2L points against the spectra of past input blocks, once per
// block of L samples. The output is the exact linear convolution
//   y[t] = sum over k = 0..order of taps[k] x[t - k],
// however the calls split the samples.
//
// Set up in order: SetOrder, SetBlkSize, SetCoeff; all allocation happens
// there. ApplyFilter allocates nothing.

#include <cstdint>
#include <memory>

#include "library/foundation/aligned_array.h"
#include "library/sound/fft/fft.h"

class LFiltFFT {
public:
    LFiltFFT() = default;
    ~LFiltFFT();
    LFiltFFT(const LFiltFFT&) = delete;
    LFiltFFT& operator=(const LFiltFFT&) = delete;

    // The number of taps - 1; comes before SetBlkSize.
    void SetOrder(unsigned long order) { m_order = order; }
    // Sizes everything for the stored order, every value 0. L must be a power
    // of two and a multiple of 4; otherwise the filter stays without storage.
    void SetBlkSize(unsigned long blockSize);
    // Loads taps 0 to order (at most the order given to SetOrder).
    void SetCoeff(const double* taps, unsigned long order);

    // Filters n samples of one channel, read from input and written to output
    // at steps of stride floats (the channel count of interleaved buffers).
    // Without storage it writes silence.
    void ApplyFilter(float* output, const float* input, long long n, long long stride);
    // Runs n samples through the filter and drops the output, filling its history.
    void Initialize(const float* input, long long n, long long stride);

    bool IsValid() const { return m_partitions != 0; }
    unsigned long GetOrder() const { return m_order; }
    unsigned long GetBlockSize() const { return m_blockSize; }
    unsigned long GetPartitionCount() const { return m_partitions; }
    unsigned long GetRingSize() const { return m_ringSize; }

private:
    double* SlotReal(uint64_t slot) { return m_ringReal.get() + slot * 2 * m_blockSize; }
    double* SlotImaginary(uint64_t slot) { return m_ringImaginary.get() + slot * 2 * m_blockSize; }
    double* PartitionReal(uint64_t p) { return m_partitionReal.get() + p * 2 * m_blockSize; }
    double* PartitionImaginary(uint64_t p) { return m_partitionImaginary.get() + p * 2 * m_blockSize; }
    // The first partition's taps over the history, plus what the later
    // partitions add to this output.
    double DirectSum(const double* history, double partitioned) const;
    void EndBlock();

    // Partition 0 holds its taps in reverse order, so the direct sum runs
    // forward over the history; partitions 1 to P - 1 hold their spectra.
    LAlignedArray<32, double> m_partitionReal;
    LAlignedArray<32, double> m_partitionImaginary;
    // The ring of input blocks and spectra: slot after slot, 2L values each.
    LAlignedArray<32, double> m_ringReal;
    LAlignedArray<32, double> m_ringImaginary;
    uint64_t m_currentSlot = 0;
    uint64_t m_position = 0;
    uint64_t m_ringMask = 0;
    std::unique_ptr<LFFT> m_fft;
    // Per block step: each later partition with the spectrum it meets.
    std::unique_ptr<const double*[]> m_terms;
    unsigned long m_order = 0;
    unsigned long m_blockSize = 0;
    unsigned long m_partitions = 0;
    unsigned long m_ringSize = 0;
};
