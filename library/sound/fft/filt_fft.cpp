#include "library/sound/fft/filt_fft.h"

#include <cstring>

// Layout of a ring slot during a block: values 0 to L - 1 hold the previous
// block's samples, L to 2L - 1 this block's as they arrive; the slot after it
// collects this block's samples in its first half for the next block, and
// its second half holds what partitions 1 to P - 1 add to this block's
// outputs (from the last block step). At the block's end the slot's 2L
// samples are transformed, and the sum of every partition's spectrum times
// the spectrum of the block as old as the partition goes, transformed back,
// into the slot after the next one.

namespace {

// out[k] = the sum over t of a[t][k] * b[t][k], complex, for bins 0 to
// bins - 1, the terms added in order. The sums of a run of bins stay in
// registers while the terms go by; out is written only after a run's terms
// are all read, so out may be one of the b[t].
__attribute__((target_clones("avx2", "default"))) void SumOfProducts(double* outReal, double* outImaginary,
                                                                     const double* const* terms, uint64_t count,
                                                                     uint64_t bins) {
    constexpr uint64_t kRun = 16;
    uint64_t k0 = 0;
    for (; k0 + kRun <= bins; k0 += kRun) {
        double re[kRun] = {}, im[kRun] = {};
        for (uint64_t t = 0; t < count; ++t) {
            const double* __restrict ar = terms[4 * t] + k0;
            const double* __restrict ai = terms[4 * t + 1] + k0;
            const double* __restrict br = terms[4 * t + 2] + k0;
            const double* __restrict bi = terms[4 * t + 3] + k0;
            for (uint64_t k = 0; k < kRun; ++k) {
                re[k] += ar[k] * br[k] - ai[k] * bi[k];
                im[k] += ar[k] * bi[k] + ai[k] * br[k];
            }
        }
        for (uint64_t k = 0; k < kRun; ++k) outReal[k0 + k] = re[k], outImaginary[k0 + k] = im[k];
    }
    for (uint64_t k = k0; k < bins; ++k) {
        double re = 0.0, im = 0.0;
        for (uint64_t t = 0; t < count; ++t) {
            const double ar = terms[4 * t][k], ai = terms[4 * t + 1][k];
            const double br = terms[4 * t + 2][k], bi = terms[4 * t + 3][k];
            re += ar * br - ai * bi;
            im += ar * bi + ai * br;
        }
        outReal[k] = re;
        outImaginary[k] = im;
    }
}

bool IsUsableBlockSize(unsigned long blockSize) {
    return blockSize >= 4 && (blockSize & (blockSize - 1)) == 0;
}

}  // namespace

LFiltFFT::~LFiltFFT() = default;

void LFiltFFT::SetBlkSize(unsigned long blockSize) {
    m_partitions = 0;
    m_ringSize = 0;
    m_blockSize = 0;
    m_fft.reset();
    if (!IsUsableBlockSize(blockSize)) return;
    unsigned long bits = 0;
    while ((1UL << bits) < blockSize) ++bits;
    const uint64_t taps = uint64_t(m_order) + 1;
    const uint64_t partitions = taps / blockSize + (taps % blockSize != 0 ? 1 : 0);
    uint64_t ring = 1;
    while (ring < partitions) ring *= 2;

    const uint64_t slot = 2 * uint64_t(blockSize);
    m_partitionReal.SetArraySize(partitions * slot);
    m_partitionImaginary.SetArraySize(partitions * slot);
    m_ringReal.SetArraySize(ring * slot);
    m_ringImaginary.SetArraySize(ring * slot);
    memset(m_partitionReal.get(), 0, partitions * slot * sizeof(double));
    memset(m_partitionImaginary.get(), 0, partitions * slot * sizeof(double));
    memset(m_ringReal.get(), 0, ring * slot * sizeof(double));
    memset(m_ringImaginary.get(), 0, ring * slot * sizeof(double));
    m_fft = std::make_unique<LFFT>(bits + 1);
    m_terms = std::make_unique<const double*[]>(4 * partitions);
    m_blockSize = blockSize;
    m_partitions = static_cast<unsigned long>(partitions);
    m_ringSize = static_cast<unsigned long>(ring);
    m_ringMask = ring - 1;
    m_currentSlot = 0;
    m_position = 0;
}

void LFiltFFT::SetCoeff(const double* taps, unsigned long order) {
    if (!IsValid() || taps == nullptr) return;
    const uint64_t L = m_blockSize;
    const uint64_t last = order < m_order ? order : m_order;
    memset(m_partitionReal.get(), 0, m_partitions * 2 * L * sizeof(double));
    memset(m_partitionImaginary.get(), 0, m_partitions * 2 * L * sizeof(double));
    double* direct = PartitionReal(0);
    for (uint64_t k = 0; k < L && k <= last; ++k) direct[L - 1 - k] = taps[k];
    // The factor 2L cancels the 1/2L of the input's forward transform; the
    // inverse transform is not scaled.
    const double factor = 2.0 * double(L);
    for (uint64_t p = 1; p < m_partitions && p * L <= last; ++p) {
        double* real = PartitionReal(p);
        for (uint64_t k = 0; k < L && p * L + k <= last; ++k) real[k] = taps[p * L + k] * factor;
        m_fft->DoFFT(real, PartitionImaginary(p));
    }
}

namespace {

// Four doubles at any 8-byte boundary.
typedef double Lanes4 __attribute__((vector_size(32), aligned(8)));

// The direct part: taps (in reverse) times the history, accumulated in four
// partial sums by tap index mod 4, lane k holding the taps of index 3 - k
// mod 4, then added as the sums of 1, 2 and 3, the later partitions' share
// and the sum of 0. Two accumulators per lane keep the adds from waiting on
// each other; count is a multiple of 4.
__attribute__((target_clones("avx2", "default"))) double ReversedDot(const double* reversed, const double* history,
                                                                     uint64_t count, double partitioned) {
    Lanes4 even = {0.0, 0.0, 0.0, 0.0};
    Lanes4 odd = {0.0, 0.0, 0.0, 0.0};
    uint64_t m = 0;
    for (; m + 8 <= count; m += 8) {
        even += *reinterpret_cast<const Lanes4*>(reversed + m) * *reinterpret_cast<const Lanes4*>(history + m);
        odd += *reinterpret_cast<const Lanes4*>(reversed + m + 4) * *reinterpret_cast<const Lanes4*>(history + m + 4);
    }
    if (m < count) {
        even += *reinterpret_cast<const Lanes4*>(reversed + m) * *reinterpret_cast<const Lanes4*>(history + m);
    }
    const Lanes4 sums = even + odd;
    return sums[2] + sums[1] + sums[0] + partitioned + sums[3];
}

}  // namespace

double LFiltFFT::DirectSum(const double* history, double partitioned) const {
    return ReversedDot(m_partitionReal.get(), history, m_blockSize, partitioned);
}

void LFiltFFT::EndBlock() {
    const uint64_t L = m_blockSize;
    if (m_partitions < 2) {
        m_currentSlot = (m_currentSlot + 1) & m_ringMask;
        return;
    }
    m_fft->DoFFT(SlotReal(m_currentSlot), SlotImaginary(m_currentSlot));
    m_currentSlot = (m_currentSlot + 1) & m_ringMask;
    const uint64_t out = (m_currentSlot + 1) & m_ringMask;
    double* outReal = SlotReal(out);
    double* outImaginary = SlotImaginary(out);
    // Partition p meets the spectrum of p blocks ago; the oldest comes first.
    // When the ring has exactly P slots the oldest spectrum lies in the
    // output slot itself, which is read before it is written.
    const double** terms = m_terms.get();
    for (uint64_t p = m_partitions - 1, t = 0; p >= 1; --p, ++t) {
        const uint64_t s = (m_currentSlot - p) & m_ringMask;
        terms[4 * t] = PartitionReal(p);
        terms[4 * t + 1] = PartitionImaginary(p);
        terms[4 * t + 2] = SlotReal(s);
        terms[4 * t + 3] = SlotImaginary(s);
    }
    SumOfProducts(outReal, outImaginary, terms, m_partitions - 1, L + 1);
    // The spectrum of a real signal: the upper half mirrors the lower.
    for (uint64_t k = 1; k < L; ++k) {
        outReal[L + k] = outReal[L - k];
        outImaginary[L + k] = -outImaginary[L - k];
    }
    m_fft->DoInverseFFT(outReal, outImaginary);
}

void LFiltFFT::ApplyFilter(float* output, const float* input, long long n, long long stride) {
    if (output == nullptr || input == nullptr || n <= 0) return;
    if (!IsValid()) {
        for (long long i = 0; i < n; ++i) output[i * stride] = 0.0f;
        return;
    }
    const uint64_t L = m_blockSize;
    const bool partitioned = m_partitions > 1;
    for (long long i = 0; i < n; ++i) {
        const double x = input[i * stride];
        double* current = SlotReal(m_currentSlot);
        const uint64_t next = (m_currentSlot + 1) & m_ringMask;
        current[L + m_position] = x;
        SlotImaginary(m_currentSlot)[L + m_position] = 0.0;
        SlotReal(next)[m_position] = x;
        SlotImaginary(next)[m_position] = 0.0;
        const double later = partitioned ? SlotReal(next)[L + m_position] : 0.0;
        output[i * stride] = static_cast<float>(DirectSum(current + m_position + 1, later));
        if (++m_position == L) {
            EndBlock();
            m_position = 0;
        }
    }
}

void LFiltFFT::Initialize(const float* input, long long n, long long stride) {
    if (input == nullptr || n <= 0 || !IsValid()) return;
    // Only the history matters here, so the direct sums are left out.
    const uint64_t L = m_blockSize;
    for (long long i = 0; i < n; ++i) {
        const double x = input[i * stride];
        const uint64_t next = (m_currentSlot + 1) & m_ringMask;
        SlotReal(m_currentSlot)[L + m_position] = x;
        SlotImaginary(m_currentSlot)[L + m_position] = 0.0;
        SlotReal(next)[m_position] = x;
        SlotImaginary(next)[m_position] = 0.0;
        if (++m_position == L) {
            EndBlock();
            m_position = 0;
        }
    }
}
