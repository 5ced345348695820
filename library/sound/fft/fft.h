#pragma once
// A complex FFT of 2^order points, in place on separate real and imaginary
// arrays. The forward transform is scaled by 1/N,
//   X[k] = 1/N sum x[n] e^(-2 pi i k n / N),
// the inverse is not, x[n] = sum X[k] e^(+2 pi i k n / N), so forward then
// inverse gives the input back. The tables are built once, in the
// constructor; the transforms only read them, so one LFFT may serve several
// threads at once, and they allocate nothing.

#include <cstdint>

#include "library/foundation/aligned_array.h"

class LFFTFrame;

class LFFT {
public:
    // Larger orders are taken as this one.
    static constexpr unsigned long kMaxOrder = 30;

    explicit LFFT(unsigned long order);
    ~LFFT();
    LFFT(const LFFT&) = delete;
    LFFT& operator=(const LFFT&) = delete;

    void DoFFT(double* real, double* imaginary) const;
    void DoInverseFFT(double* real, double* imaginary) const;
    // The frame's arrays must hold at least N values each.
    void DoFFT(LFFTFrame& frame) const;
    void DoInverseFFT(LFFTFrame& frame) const;

    unsigned long GetFrameLengthSamples() const { return static_cast<unsigned long>(m_size); }
    unsigned long GetOrder() const { return static_cast<unsigned long>(m_order); }
    // Entry i is i with its lowest `order` bits reversed.
    unsigned long GetBitReversal(unsigned long i) const { return m_bitReversal[i]; }
    // cos and sin of 2 pi i / N.
    double GetCos(unsigned long i) const { return m_cos[i]; }
    double GetSin(unsigned long i) const { return m_sin[i]; }
    // The N values of each table.
    const double* GetCosTable() const { return m_cos.get(); }
    const double* GetSinTable() const { return m_sin.get(); }

    // The smallest b of at least 3 for which 2^b is not below n - n/4: the
    // order of a transform for about n samples.
    static unsigned long GetBits(unsigned long n);

private:
    template <bool Inverse>
    void Transform(double* real, double* imaginary) const;

    uint64_t m_order;
    uint64_t m_size;
    LAlignedArray<16, unsigned long> m_bitReversal;
    LAlignedArray<64, double> m_cos;
    LAlignedArray<64, double> m_sin;
    // The twiddle factors of every radix-4 pass (and of a radix-2 pass of a
    // small transform), pass after pass, each as the runs its butterflies
    // read in order (cos and sin of the positive angle).
    LAlignedArray<64, double> m_twiddles;
    // Small transforms: the pairs (i, bit-reversed i) with i below its
    // partner. Vector transforms: each tile's partner (see fft.cpp).
    LAlignedArray<16, uint32_t> m_swaps;
    uint64_t m_swapCount = 0;
};
