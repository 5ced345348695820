#include "library/sound/fft/filt_fft.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "library/sound/simd_level.h"

// The history holds the previous block's samples, then this block's as they
// arrive; at a block's end its 2L samples are transformed (a real transform
// of 2L points, done as a complex one of L points), the newer half moves
// down, and the sum of every later partition's spectrum times the spectrum
// of the block as old as the partition goes, transformed back, gives what
// those partitions add to the next block's outputs. One sweep over the
// spectra serves two block steps: it sums the products for the next block
// and, but for the spectrum not yet taken, for the one after, so each
// spectrum and partition is read from memory once per two blocks.
//
// The kernels work on runs of eight doubles. Every output and every bin is
// one lane computed in the same order whatever the run it falls in, so the
// result does not depend on how the calls split the samples.

// The vector helpers are always inlined into kernels built for one level,
// so no vector ever crosses a call boundary whose convention could differ.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

typedef double Lanes __attribute__((vector_size(64), aligned(8)));
constexpr uint64_t kLanes = 8;
// Output runs of the direct part: up to four vectors at once.
constexpr uint64_t kDirectGroups = 4;
// Room after the history and the later part for lanes past the last output.
constexpr uint64_t kPad = kLanes * kDirectGroups;
// The bins that the products take at a time; the spectra's real and
// imaginary parts each start on whole runs.
constexpr uint64_t kSumRun = 4 * kLanes;
constexpr uint64_t kBinRun = kSumRun;

__attribute__((always_inline)) inline Lanes Load(const double* p) {
    return *reinterpret_cast<const Lanes*>(p);
}
__attribute__((always_inline)) inline void Store(double* p, Lanes v) {
    *reinterpret_cast<Lanes*>(p) = v;
}

// Outputs t to t + 8G - 1: the direct taps over the history plus what the
// later partitions add. The taps go by in eight interleaved runs (j0, j0 +
// 8, ...): within a run, the history vectors that the G outputs need move on
// by one vector per tap, so each tap loads one new vector (the history has
// a vector of room before it for the last, unused load). Two runs go side by
// side into two sums per output, so that twice as many additions are in
// flight; the sums are added at the end.
template <int G>
__attribute__((always_inline)) inline void DirectRun(double* sums, const double* taps, const double* time,
                                                     const double* later, uint64_t t, uint64_t L) {
    Lanes even[G] = {}, odd[G] = {};
    const double* x = time + L + t;
    for (uint64_t j0 = 0; j0 < kLanes && j0 < L; j0 += 2) {
        Lanes windowEven[G], windowOdd[G];
        for (int g = 0; g < G; ++g) {
            windowEven[g] = Load(x + kLanes * g - j0);
            windowOdd[g] = Load(x + kLanes * g - j0 - 1);
        }
        for (uint64_t j = j0; j < L; j += kLanes) {
            const double h0 = taps[j], h1 = taps[j + 1];
            for (int g = 0; g < G; ++g) {
                even[g] += h0 * windowEven[g];
                odd[g] += h1 * windowOdd[g];
            }
            for (int g = G - 1; g > 0; --g) windowEven[g] = windowEven[g - 1], windowOdd[g] = windowOdd[g - 1];
            windowEven[0] = Load(x - j - kLanes);
            windowOdd[0] = Load(x - j - 1 - kLanes);
        }
    }
    for (int g = 0; g < G; ++g) Store(sums + kLanes * g, (even[g] + odd[g]) + Load(later + t + kLanes * g));
}

template <int G>
__attribute__((always_inline)) inline void DirectSumsBody(double* sums, const double* taps, const double* time,
                                                          const double* later, uint64_t first, uint64_t count,
                                                          uint64_t L) {
    for (uint64_t done = 0; done < count;) {
        if (count - done > kLanes * (G - 1)) {
            DirectRun<G>(sums + done, taps, time, later, first + done, L);
            done += kLanes * G;
        } else {
            DirectRun<1>(sums + done, taps, time, later, first + done, L);
            done += kLanes;
        }
    }
}

// Complex products of packed half spectra, bin by bin over runs of lanes;
// bin 0's lanes are put right afterwards (its two parts are real).
struct Spectra {
    const double* ring;
    uint64_t mask;
    uint64_t newest;
    const double* partitions;
    uint64_t stride;
    const double* Input(uint64_t age) const { return ring + ((newest - age) & mask) * 2 * stride; }
    const double* Partition(uint64_t p) const { return partitions + (p - 1) * 2 * stride; }
};

// next = sum over a < count of partition a + 1 times the input a blocks old;
// after = the same with partition a + 2, for a < count - 1. A run of G
// vectors of bins at a time: its sums stay in registers while the terms go
// by, each term's bins read once for both sums.
template <int G>
__attribute__((always_inline)) inline void TwoSumsBody(double* __restrict next, double* __restrict after,
                                                       const Spectra& s, uint64_t count) {
    const uint64_t S = s.stride;
    for (uint64_t k = 0; k < S; k += kLanes * G) {
        Lanes nr[G] = {}, ni[G] = {}, ar[G] = {}, ai[G] = {};
        for (uint64_t a = 0; a < count; ++a) {
            const double* x = s.Input(a) + k;
            const double* h = s.Partition(a + 1) + k;
            Lanes xr[G], xi[G];
            for (int v = 0; v < G; ++v) {
                xr[v] = Load(x + kLanes * v), xi[v] = Load(x + S + kLanes * v);
                const Lanes hr = Load(h + kLanes * v), hi = Load(h + S + kLanes * v);
                nr[v] += hr * xr[v];
                nr[v] -= hi * xi[v];
                ni[v] += hr * xi[v];
                ni[v] += hi * xr[v];
            }
            if (a + 1 == count) break;
            const double* g = s.Partition(a + 2) + k;
            for (int v = 0; v < G; ++v) {
                const Lanes hr = Load(g + kLanes * v), hi = Load(g + S + kLanes * v);
                ar[v] += hr * xr[v];
                ar[v] -= hi * xi[v];
                ai[v] += hr * xi[v];
                ai[v] += hi * xr[v];
            }
        }
        for (int v = 0; v < G; ++v) {
            Store(next + k + kLanes * v, nr[v]), Store(next + S + k + kLanes * v, ni[v]);
            Store(after + k + kLanes * v, ar[v]), Store(after + S + k + kLanes * v, ai[v]);
        }
    }
}

// sum = pending + partition 1 times the newest input.
__attribute__((always_inline)) inline void LastTermBody(double* sum, const double* pending, const Spectra& s) {
    const uint64_t S = s.stride;
    const double* x = s.Input(0);
    const double* h = s.Partition(1);
    for (uint64_t k = 0; k < S; k += kLanes) {
        const Lanes xr = Load(x + k), xi = Load(x + S + k), hr = Load(h + k), hi = Load(h + S + k);
        Lanes re = Load(pending + k), im = Load(pending + S + k);
        re += hr * xr;
        re -= hi * xi;
        im += hr * xi;
        im += hi * xr;
        Store(sum + k, re), Store(sum + S + k, im);
    }
}

// The same sums for the packed bin 0, whose parts are bins 0 and L.
__attribute__((always_inline)) inline void PackedBinZero(double* next, double* after, const Spectra& s,
                                                         uint64_t count) {
    const uint64_t S = s.stride;
    double nr = 0.0, ni = 0.0, ar = 0.0, ai = 0.0;
    for (uint64_t a = 0; a < count; ++a) {
        const double* x = s.Input(a);
        const double* h = s.Partition(a + 1);
        nr += h[0] * x[0];
        ni += h[S] * x[S];
        if (a + 1 < count) {
            const double* g = s.Partition(a + 2);
            ar += g[0] * x[0];
            ai += g[S] * x[S];
        }
    }
    next[0] = nr, next[S] = ni, after[0] = ar, after[S] = ai;
}

__attribute__((always_inline)) inline void TwoSumsAndBinZeroBody(double* next, double* after, const Spectra& s,
                                                                 uint64_t count) {
    TwoSumsBody<kSumRun / kLanes>(next, after, s, count);
    PackedBinZero(next, after, s, count);
}

// The split of the half-size transform's output Z = E + i O (E and O the
// spectra of the even and the odd samples) into the half spectrum
// X[k] = E[k] + e^(-i pi k / L) O[k]; then its inverse, from a half spectrum
// Y to z = E + i O with E[k] = Y[k] + conj Y[L - k] and
// O[k] = (Y[k] - conj Y[L - k]) e^(i pi k / L).
__attribute__((always_inline)) inline void SplitBody(double* __restrict spectrum, const double* __restrict zr,
                                                     const double* __restrict zi, const double* __restrict cs,
                                                     const double* __restrict sn, uint64_t L, uint64_t S) {
    spectrum[0] = zr[0] + zi[0];
    spectrum[S] = zr[0] - zi[0];
    for (uint64_t k = 1; k < L; ++k) {
        const uint64_t j = L - k;
        const double er = 0.5 * (zr[k] + zr[j]), ei = 0.5 * (zi[k] - zi[j]);
        const double orr = 0.5 * (zi[k] + zi[j]), oi = -0.5 * (zr[k] - zr[j]);
        spectrum[k] = er + cs[k] * orr + sn[k] * oi;
        spectrum[S + k] = ei + cs[k] * oi - sn[k] * orr;
    }
}

__attribute__((always_inline)) inline void JoinBody(double* __restrict zr, double* __restrict zi,
                                                    const double* __restrict spectrum, const double* __restrict cs,
                                                    const double* __restrict sn, uint64_t L, uint64_t S) {
    zr[0] = spectrum[0] + spectrum[S];
    zi[0] = spectrum[0] - spectrum[S];
    for (uint64_t k = 1; k < L; ++k) {
        const uint64_t j = L - k;
        const double er = spectrum[k] + spectrum[j], ei = spectrum[S + k] - spectrum[S + j];
        const double dr = spectrum[k] - spectrum[j], di = spectrum[S + k] + spectrum[S + j];
        zr[k] = er - (dr * sn[k] + di * cs[k]);
        zi[k] = ei + (dr * cs[k] - di * sn[k]);
    }
}

// Even samples into the real array, odd ones into the imaginary; and back.
__attribute__((always_inline)) inline void DealBody(double* __restrict zr, double* __restrict zi,
                                                    const double* __restrict samples, uint64_t L) {
    for (uint64_t n = 0; n < L; ++n) zr[n] = samples[2 * n], zi[n] = samples[2 * n + 1];
}

__attribute__((always_inline)) inline void GatherBody(double* __restrict samples, const double* __restrict zr,
                                                      const double* __restrict zi, uint64_t L) {
    for (uint64_t n = 0; n < L; ++n) samples[2 * n] = zr[n], samples[2 * n + 1] = zi[n];
}

// Four vectors of outputs where there are 32 vector registers, two where
// there are 16.
__attribute__((always_inline)) inline void DirectSumsWideBody(double* sums, const double* taps, const double* time,
                                                              const double* later, uint64_t first, uint64_t count,
                                                              uint64_t L) {
    DirectSumsBody<4>(sums, taps, time, later, first, count, L);
}
__attribute__((always_inline)) inline void DirectSumsNarrowBody(double* sums, const double* taps, const double* time,
                                                                const double* later, uint64_t first, uint64_t count,
                                                                uint64_t L) {
    DirectSumsBody<2>(sums, taps, time, later, first, count, L);
}
L_SIMD_DISPATCH(DirectSumsWide,
                (double* sums, const double* taps, const double* time, const double* later, uint64_t first,
                 uint64_t count, uint64_t L),
                (sums, taps, time, later, first, count, L))
L_SIMD_DISPATCH(DirectSumsNarrow,
                (double* sums, const double* taps, const double* time, const double* later, uint64_t first,
                 uint64_t count, uint64_t L),
                (sums, taps, time, later, first, count, L))

void DirectSums(double* sums, const double* taps, const double* time, const double* later, uint64_t first,
                uint64_t count, uint64_t L) {
    if (GetSimdLevel() == LSimdLevel::kAvx512) {
        DirectSumsWide(sums, taps, time, later, first, count, L);
    } else {
        DirectSumsNarrow(sums, taps, time, later, first, count, L);
    }
}
L_SIMD_DISPATCH(TwoSumsAndBinZero, (double* next, double* after, const Spectra& s, uint64_t count),
                (next, after, s, count))
L_SIMD_DISPATCH(LastTerm, (double* sum, const double* pending, const Spectra& s), (sum, pending, s))
L_SIMD_DISPATCH(Split,
                (double* spectrum, const double* zr, const double* zi, const double* cs, const double* sn, uint64_t L,
                 uint64_t S),
                (spectrum, zr, zi, cs, sn, L, S))
L_SIMD_DISPATCH(Join,
                (double* zr, double* zi, const double* spectrum, const double* cs, const double* sn, uint64_t L,
                 uint64_t S),
                (zr, zi, spectrum, cs, sn, L, S))
L_SIMD_DISPATCH(Deal, (double* zr, double* zi, const double* samples, uint64_t L), (zr, zi, samples, L))
L_SIMD_DISPATCH(Gather, (double* samples, const double* zr, const double* zi, uint64_t L), (samples, zr, zi, L))

// sum = pending + partition 1 times the newest input, bin 0's real parts
// put right after the lanes.
void LastTermWithBinZero(double* sum, const double* pending, const Spectra& s) {
    const uint64_t S = s.stride;
    const double* x = s.Input(0);
    const double* h = s.Partition(1);
    // Bin 0's real parts, taken before the lanes overwrite them.
    const double zero = pending[0] + h[0] * x[0];
    const double half = pending[S] + h[S] * x[S];
    LastTerm(sum, pending, s);
    sum[0] = zero, sum[S] = half;
}

bool IsUsableBlockSize(unsigned long blockSize) {
    return blockSize >= 4 && (blockSize & (blockSize - 1)) == 0;
}

template <int A>
void Zeroed(LAlignedArray<A, double>& array, uint64_t n) {
    array.SetArraySize(n);
    memset(array.get(), 0, n * sizeof(double));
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
    const uint64_t L = blockSize;
    const uint64_t taps = uint64_t(m_order) + 1;
    const uint64_t partitions = taps / L + (taps % L != 0 ? 1 : 0);
    uint64_t ring = 1;
    while (ring < partitions) ring *= 2;
    m_stride = (L + kBinRun - 1) / kBinRun * kBinRun;

    Zeroed(m_direct, L);
    Zeroed(m_partitionSpectra, std::max<uint64_t>(partitions - 1, 1) * 2 * m_stride);
    Zeroed(m_spectra, ring * 2 * m_stride);
    Zeroed(m_time, kHistoryLead + 2 * L + kPad);
    Zeroed(m_later, L + kPad);
    Zeroed(m_pending, 2 * m_stride);
    Zeroed(m_sum, 2 * m_stride);
    Zeroed(m_outputs, L + kPad);
    Zeroed(m_workReal, L);
    Zeroed(m_workImaginary, L);
    m_splitCos.SetArraySize(L);
    m_splitSin.SetArraySize(L);
    for (uint64_t k = 0; k < L; ++k) {
        const double angle = std::numbers::pi * double(k) / double(L);
        m_splitCos[k] = std::cos(angle);
        m_splitSin[k] = std::sin(angle);
    }
    m_fft = std::make_unique<LFFT>(bits);
    m_hasPending = false;
    m_blockSize = blockSize;
    m_partitions = static_cast<unsigned long>(partitions);
    m_ringSize = static_cast<unsigned long>(ring);
    m_ringMask = ring - 1;
    m_block = 0;
    m_position = 0;
}

void LFiltFFT::ForwardReal(const double* samples, double* spectrum) {
    const uint64_t L = m_blockSize;
    double* zr = m_workReal.get();
    double* zi = m_workImaginary.get();
    Deal(zr, zi, samples, L);
    m_fft->DoFFT(zr, zi);
    Split(spectrum, zr, zi, m_splitCos.get(), m_splitSin.get(), L, m_stride);
}

void LFiltFFT::InverseRealUpper(const double* spectrum, double* upper) {
    const uint64_t L = m_blockSize;
    double* zr = m_workReal.get();
    double* zi = m_workImaginary.get();
    Join(zr, zi, spectrum, m_splitCos.get(), m_splitSin.get(), L, m_stride);
    m_fft->DoInverseFFT(zr, zi);
    // Samples L + 2q and L + 2q + 1 are z[L/2 + q]'s two parts.
    Gather(upper, zr + L / 2, zi + L / 2, L / 2);
}

void LFiltFFT::SetCoeff(const double* taps, unsigned long order) {
    if (!IsValid() || taps == nullptr) return;
    const uint64_t L = m_blockSize;
    const uint64_t S = m_stride;
    const uint64_t last = order < m_order ? order : m_order;
    memset(m_direct.get(), 0, L * sizeof(double));
    for (uint64_t k = 0; k < L && k <= last; ++k) m_direct[k] = taps[k];
    // Each partition's taps, then L zeros. The input's spectra are scaled by
    // 1/L and the inverse is not: half the partition's plain spectrum gives
    // the convolution.
    LAlignedArray<64, double> padded(2 * L);
    for (uint64_t p = 1; p < m_partitions; ++p) {
        memset(padded.get(), 0, 2 * L * sizeof(double));
        for (uint64_t k = 0; k < L && p * L + k <= last; ++k) padded[k] = taps[p * L + k];
        double* spectrum = Partition(p);
        memset(spectrum, 0, 2 * S * sizeof(double));
        ForwardReal(padded.get(), spectrum);
        for (uint64_t k = 0; k < 2 * S; ++k) spectrum[k] *= 0.5 * double(L);
    }
}

void LFiltFFT::TakeInput(const float* input, uint64_t n, long long stride) {
    double* in = History() + m_blockSize + m_position;
    for (uint64_t i = 0; i < n; ++i) in[i] = input[static_cast<long long>(i) * stride];
}

void LFiltFFT::EndBlock() {
    const uint64_t L = m_blockSize;
    if (m_partitions >= 2) ForwardReal(History(), Spectrum(m_block));
    memcpy(History(), History() + L, L * sizeof(double));
    if (m_partitions >= 2) {
        const Spectra spectra{m_spectra.get(), m_ringMask, m_block, m_partitionSpectra.get(), m_stride};
        if (m_hasPending) {
            LastTermWithBinZero(m_sum.get(), m_pending.get(), spectra);
        } else {
            TwoSumsAndBinZero(m_sum.get(), m_pending.get(), spectra, m_partitions - 1);
        }
        m_hasPending = !m_hasPending;
        InverseRealUpper(m_sum.get(), m_later.get());
    }
    ++m_block;
}

void LFiltFFT::ApplyFilter(float* output, const float* input, long long n, long long stride) {
    if (output == nullptr || input == nullptr || n <= 0) return;
    if (!IsValid()) {
        for (long long i = 0; i < n; ++i) output[i * stride] = 0.0f;
        return;
    }
    const uint64_t L = m_blockSize;
    double* sums = m_outputs.get();
    while (n > 0) {
        const uint64_t run = std::min<uint64_t>(uint64_t(n), L - m_position);
        TakeInput(input, run, stride);
        DirectSums(sums, m_direct.get(), History(), m_later.get(), m_position, run, L);
        for (uint64_t i = 0; i < run; ++i) output[static_cast<long long>(i) * stride] = static_cast<float>(sums[i]);
        input += static_cast<long long>(run) * stride;
        output += static_cast<long long>(run) * stride;
        n -= static_cast<long long>(run);
        m_position += run;
        if (m_position == L) {
            EndBlock();
            m_position = 0;
        }
    }
}

void LFiltFFT::Initialize(const float* input, long long n, long long stride) {
    if (input == nullptr || n <= 0 || !IsValid()) return;
    // Only the history matters here, so the direct sums are left out.
    const uint64_t L = m_blockSize;
    while (n > 0) {
        const uint64_t run = std::min<uint64_t>(uint64_t(n), L - m_position);
        TakeInput(input, run, stride);
        input += static_cast<long long>(run) * stride;
        n -= static_cast<long long>(run);
        m_position += run;
        if (m_position == L) {
            EndBlock();
            m_position = 0;
        }
    }
}
