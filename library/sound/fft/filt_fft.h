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
    // A half spectrum of 2L real values, packed: the real parts of bins 0 to
    // L - 1, then from the stride on their imaginary parts, except that the
    // imaginary place of bin 0 holds bin L (both are real).
    double* Spectrum(uint64_t block) { return m_spectra.get() + (block & m_ringMask) * 2 * m_stride; }
    double* Partition(uint64_t p) { return m_partitionSpectra.get() + (p - 1) * 2 * m_stride; }
    // Values of room before the history, for the vector loads that run past
    // its start.
    static constexpr uint64_t kHistoryLead = 8;
    double* History() { return m_time.get() + kHistoryLead; }
    // The packed half spectrum of 2L real samples, scaled by 1/L.
    void ForwardReal(const double* samples, double* spectrum);
    // Samples L to 2L - 1 of the unscaled inverse of a packed half spectrum.
    void InverseRealUpper(const double* spectrum, double* upper);
    // Takes samples into this block's half of the history.
    void TakeInput(const float* input, uint64_t n, long long stride);
    void EndBlock();

    // Partition 0's taps, applied directly.
    LAlignedArray<64, double> m_direct;
    // Partitions 1 to P - 1 as packed half spectra, scaled for the product.
    LAlignedArray<64, double> m_partitionSpectra;
    // The ring of the input blocks' spectra: block b in slot b mod N.
    LAlignedArray<64, double> m_spectra;
    // The previous block's samples, then this block's as they arrive, with
    // room around them for the vector lanes that read past them.
    LAlignedArray<64, double> m_time;
    // What partitions 1 to P - 1 add to this block's outputs.
    LAlignedArray<64, double> m_later;
    // One sweep over the spectra serves two block steps: the products for
    // the block after next, all but the newest spectrum's, wait here.
    LAlignedArray<64, double> m_pending;
    bool m_hasPending = false;
    LAlignedArray<64, double> m_sum;
    // The outputs of a run, before they become floats.
    LAlignedArray<64, double> m_outputs;
    // The half-size transform's work arrays and the twiddles that split its
    // output into the half spectrum (cos and sin of pi k / L).
    LAlignedArray<64, double> m_workReal;
    LAlignedArray<64, double> m_workImaginary;
    LAlignedArray<64, double> m_splitCos;
    LAlignedArray<64, double> m_splitSin;
    std::unique_ptr<LFFT> m_fft;
    uint64_t m_block = 0;
    uint64_t m_position = 0;
    uint64_t m_ringMask = 0;
    // L, rounded up to whole vectors of the kernels.
    uint64_t m_stride = 0;
    unsigned long m_order = 0;
    unsigned long m_blockSize = 0;
    unsigned long m_partitions = 0;
    unsigned long m_ringSize = 0;
};
