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

// out[k] = a[k] * b[k] for bins 0 to count - 1; out may be b itself.
void ComplexProduct(double* outReal, double* outImaginary, const double* aReal, const double* aImaginary,
                    const double* bReal, const double* bImaginary, uint64_t count) {
    for (uint64_t k = 0; k < count; ++k) {
        const double re = aReal[k] * bReal[k] - aImaginary[k] * bImaginary[k];
        const double im = aReal[k] * bImaginary[k] + aImaginary[k] * bReal[k];
        outReal[k] = re;
        outImaginary[k] = im;
    }
}

// out[k] += a[k] * b[k], out distinct from a and b.
void ComplexProductAdd(double* __restrict outReal, double* __restrict outImaginary, const double* __restrict aReal,
                       const double* __restrict aImaginary, const double* __restrict bReal,
                       const double* __restrict bImaginary, uint64_t count) {
    for (uint64_t k = 0; k < count; ++k) {
        outReal[k] += aReal[k] * bReal[k] - aImaginary[k] * bImaginary[k];
        outImaginary[k] += aReal[k] * bImaginary[k] + aImaginary[k] * bReal[k];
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

double LFiltFFT::DirectSum(const double* history, double partitioned) const {
    // Partial sums by tap index mod 4; history[m] meets tap L - 1 - m.
    const double* reversed = m_partitionReal.get();
    double sum0 = 0.0, sum1 = 0.0, sum2 = 0.0, sum3 = 0.0;
    for (uint64_t m = 0; m < m_blockSize; m += 4) {
        sum3 += reversed[m] * history[m];
        sum2 += reversed[m + 1] * history[m + 1];
        sum1 += reversed[m + 2] * history[m + 2];
        sum0 += reversed[m + 3] * history[m + 3];
    }
    return sum1 + sum2 + sum3 + partitioned + sum0;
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
    // The oldest first: when the ring has exactly P slots its input is the
    // output slot itself, read before it is written.
    for (uint64_t p = m_partitions - 1; p >= 1; --p) {
        const uint64_t s = (m_currentSlot - p) & m_ringMask;
        if (p == m_partitions - 1) {
            ComplexProduct(outReal, outImaginary, PartitionReal(p), PartitionImaginary(p), SlotReal(s),
                           SlotImaginary(s), L + 1);
        } else {
            ComplexProductAdd(outReal, outImaginary, PartitionReal(p), PartitionImaginary(p), SlotReal(s),
                              SlotImaginary(s), L + 1);
        }
    }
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
