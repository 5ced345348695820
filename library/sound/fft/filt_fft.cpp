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
// vectors of bins at a time: its sums stay in registers while the
// partitions go by, each partition's bins read once for both sums; partition
// p meets the input p - 1 blocks old for next and the one a block newer,
// read for the partition before, for after.
template <int G>
__attribute__((always_inline)) inline void TwoSumsBody(double* __restrict next, double* __restrict after,
                                                       const Spectra& s, uint64_t count) {
    const uint64_t S = s.stride;
    for (uint64_t k = 0; k < S; k += kLanes * G) {
        Lanes nr[G], ni[G], ar[G] = {}, ai[G] = {}, yr[G], yi[G];
        const double* x = s.Input(0) + k;
        const double* h = s.Partition(1) + k;
        for (int v = 0; v < G; ++v) {
            yr[v] = Load(x + kLanes * v), yi[v] = Load(x + S + kLanes * v);
            const Lanes hr = Load(h + kLanes * v), hi = Load(h + S + kLanes * v);
            nr[v] = hr * yr[v];
            nr[v] -= hi * yi[v];
            ni[v] = hr * yi[v];
            ni[v] += hi * yr[v];
        }
        for (uint64_t a = 1; a < count; ++a) {
            x = s.Input(a) + k;
            h = s.Partition(a + 1) + k;
            for (int v = 0; v < G; ++v) {
                const Lanes xr = Load(x + kLanes * v), xi = Load(x + S + kLanes * v);
                const Lanes hr = Load(h + kLanes * v), hi = Load(h + S + kLanes * v);
                nr[v] += hr * xr;
                nr[v] -= hi * xi;
                ni[v] += hr * xi;
                ni[v] += hi * xr;
                ar[v] += hr * yr[v];
                ar[v] -= hi * yi[v];
                ai[v] += hr * yi[v];
                ai[v] += hi * yr[v];
                yr[v] = xr, yi[v] = xi;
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

// product = x times h, bin by bin (product may be x); bin 0's lanes are
// put afterwards.
__attribute__((always_inline)) inline void ProductBody(double* product, const double* x, const double* h,
                                                       uint64_t S) {
    for (uint64_t k = 0; k < S; k += kLanes) {
        const Lanes xr = Load(x + k), xi = Load(x + S + k), hr = Load(h + k), hi = Load(h + S + k);
        Lanes re = hr * xr, im = hr * xi;
        re -= hi * xi;
        im += hi * xr;
        Store(product + k, re), Store(product + S + k, im);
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
// O[k] = (Y[k] - conj Y[L - k]) e^(i pi k / L). Bin k meets bin L - k: a
// run of bins meets the reversed run that ends at L - k, so the arrays
// hold a value of room after L (the lane it gives belongs to bin 0, which
// is put afterwards).
template <typename T>
__attribute__((always_inline)) inline void SplitBin(T zr, T zi, T jr, T ji, T cs, T sn, T& re, T& im) {
    const T er = 0.5 * (zr + jr), ei = 0.5 * (zi - ji);
    const T orr = 0.5 * (zi + ji), oi = -0.5 * (zr - jr);
    re = er + cs * orr + sn * oi;
    im = ei + cs * oi - sn * orr;
}

template <typename T>
__attribute__((always_inline)) inline void JoinBin(T yr, T yi, T jr, T ji, T cs, T sn, T& zr, T& zi) {
    const T er = yr + jr, ei = yi - ji;
    const T dr = yr - jr, di = yi + ji;
    zr = er - (dr * sn + di * cs);
    zi = ei + (dr * cs - di * sn);
}

__attribute__((always_inline)) inline Lanes Reversed(Lanes v) {
    return __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0);
}

__attribute__((always_inline)) inline void SplitBody(double* __restrict spectrum, const double* __restrict zr,
                                                     const double* __restrict zi, const double* __restrict cs,
                                                     const double* __restrict sn, uint64_t L, uint64_t S) {
    if (L % kLanes == 0) {
        for (uint64_t k = 0; k < L; k += kLanes) {
            const uint64_t j = L - k - (kLanes - 1);
            Lanes re, im;
            SplitBin(Load(zr + k), Load(zi + k), Reversed(Load(zr + j)), Reversed(Load(zi + j)), Load(cs + k),
                     Load(sn + k), re, im);
            Store(spectrum + k, re), Store(spectrum + S + k, im);
        }
    } else {
        for (uint64_t k = 1; k < L; ++k) {
            SplitBin(zr[k], zi[k], zr[L - k], zi[L - k], cs[k], sn[k], spectrum[k], spectrum[S + k]);
        }
    }
    spectrum[0] = zr[0] + zi[0];
    spectrum[S] = zr[0] - zi[0];
}

__attribute__((always_inline)) inline void JoinBody(double* __restrict zr, double* __restrict zi,
                                                    const double* __restrict spectrum, const double* __restrict cs,
                                                    const double* __restrict sn, uint64_t L, uint64_t S) {
    if (L % kLanes == 0) {
        for (uint64_t k = 0; k < L; k += kLanes) {
            const uint64_t j = L - k - (kLanes - 1);
            Lanes r, i;
            JoinBin(Load(spectrum + k), Load(spectrum + S + k), Reversed(Load(spectrum + j)),
                    Reversed(Load(spectrum + S + j)), Load(cs + k), Load(sn + k), r, i);
            Store(zr + k, r), Store(zi + k, i);
        }
    } else {
        for (uint64_t k = 1; k < L; ++k) {
            JoinBin(spectrum[k], spectrum[S + k], spectrum[L - k], spectrum[S + L - k], cs[k], sn[k], zr[k], zi[k]);
        }
    }
    zr[0] = spectrum[0] + spectrum[S];
    zi[0] = spectrum[0] - spectrum[S];
}

// n pairs of samples: the even ones into the real array, the odd ones into
// the imaginary; and back.
__attribute__((always_inline)) inline void DealBody(double* __restrict zr, double* __restrict zi,
                                                    const double* __restrict samples, uint64_t n) {
    uint64_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const Lanes a = Load(samples + 2 * i), b = Load(samples + 2 * i + kLanes);
        Store(zr + i, __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14));
        Store(zi + i, __builtin_shufflevector(a, b, 1, 3, 5, 7, 9, 11, 13, 15));
    }
    for (; i < n; ++i) zr[i] = samples[2 * i], zi[i] = samples[2 * i + 1];
}

__attribute__((always_inline)) inline void GatherBody(double* __restrict samples, const double* __restrict zr,
                                                      const double* __restrict zi, uint64_t n) {
    uint64_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const Lanes r = Load(zr + i), m = Load(zi + i);
        Store(samples + 2 * i, __builtin_shufflevector(r, m, 0, 8, 1, 9, 2, 10, 3, 11));
        Store(samples + 2 * i + kLanes, __builtin_shufflevector(r, m, 4, 12, 5, 13, 6, 14, 7, 15));
    }
    for (; i < n; ++i) samples[2 * i] = zr[i], samples[2 * i + 1] = zi[i];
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
// Samples in and out at steps of stride floats, the common strides of one
// and two channels as constants so that they run in vectors.
template <long long Stride>
__attribute__((always_inline)) inline void ConvertIn(double* __restrict out, const float* __restrict in, uint64_t n,
                                                     long long stride) {
    const long long step = Stride > 0 ? Stride : stride;
    for (uint64_t i = 0; i < n; ++i) out[i] = in[static_cast<long long>(i) * step];
}

template <long long Stride>
__attribute__((always_inline)) inline void ConvertOut(float* __restrict out, const double* __restrict in, uint64_t n,
                                                      long long stride) {
    const long long step = Stride > 0 ? Stride : stride;
    for (uint64_t i = 0; i < n; ++i) out[static_cast<long long>(i) * step] = static_cast<float>(in[i]);
}

__attribute__((always_inline)) inline void TakeSamplesBody(double* out, const float* in, uint64_t n,
                                                           long long stride) {
    if (stride == 1) return ConvertIn<1>(out, in, n, stride);
    if (stride == 2) return ConvertIn<2>(out, in, n, stride);
    ConvertIn<0>(out, in, n, stride);
}

__attribute__((always_inline)) inline void PutSamplesBody(float* out, const double* in, uint64_t n,
                                                          long long stride) {
    if (stride == 1) return ConvertOut<1>(out, in, n, stride);
    if (stride == 2) return ConvertOut<2>(out, in, n, stride);
    ConvertOut<0>(out, in, n, stride);
}

L_SIMD_DISPATCH(TakeSamples, (double* out, const float* in, uint64_t n, long long stride), (out, in, n, stride))
L_SIMD_DISPATCH(PutSamples, (float* out, const double* in, uint64_t n, long long stride), (out, in, n, stride))
L_SIMD_DISPATCH(TwoSumsAndBinZero, (double* next, double* after, const Spectra& s, uint64_t count),
                (next, after, s, count))
L_SIMD_DISPATCH(LastTerm, (double* sum, const double* pending, const Spectra& s), (sum, pending, s))
L_SIMD_DISPATCH(Product, (double* product, const double* x, const double* h, uint64_t S), (product, x, h, S))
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

void LFiltFFT::RealTransform::Size(unsigned long bits) {
    L = uint64_t(1) << bits;
    stride = (L + kBinRun - 1) / kBinRun * kBinRun;
    // A value of room after the work arrays for the reversed runs that
    // reach bin L.
    Zeroed(workReal, L + kLanes);
    Zeroed(workImaginary, L + kLanes);
    splitCos.SetArraySize(L);
    splitSin.SetArraySize(L);
    for (uint64_t k = 0; k < L; ++k) {
        const double angle = std::numbers::pi * double(k) / double(L);
        splitCos[k] = std::cos(angle);
        splitSin[k] = std::sin(angle);
    }
    fft = std::make_unique<LFFT>(bits);
}

void LFiltFFT::RealTransform::Forward(const double* samples, double* spectrum) {
    double* zr = workReal.get();
    double* zi = workImaginary.get();
    Deal(zr, zi, samples, L);
    fft->DoFFT(zr, zi);
    Split(spectrum, zr, zi, splitCos.get(), splitSin.get(), L, stride);
}

void LFiltFFT::RealTransform::InverseUpper(const double* spectrum, double* upper) {
    double* zr = workReal.get();
    double* zi = workImaginary.get();
    Join(zr, zi, spectrum, splitCos.get(), splitSin.get(), L, stride);
    fft->DoInverseFFT(zr, zi);
    // Samples L + 2q and L + 2q + 1 are z[L/2 + q]'s two parts.
    Gather(upper, zr + L / 2, zi + L / 2, L / 2);
}

void LFiltFFT::SetBlkSize(unsigned long blockSize) {
    m_partitions = 0;
    m_ringSize = 0;
    m_blockSize = 0;
    m_transform.fft.reset();
    if (!IsUsableBlockSize(blockSize)) return;
    unsigned long bits = 0;
    while ((1UL << bits) < blockSize) ++bits;
    const uint64_t L = blockSize;
    const uint64_t taps = uint64_t(m_order) + 1;
    const uint64_t partitions = taps / L + (taps % L != 0 ? 1 : 0);
    uint64_t ring = 1;
    while (ring < partitions) ring *= 2;
    m_transform.Size(bits);
    m_stride = m_transform.stride;

    Zeroed(m_direct, L);
    Zeroed(m_partitionSpectra, std::max<uint64_t>(partitions - 1, 1) * 2 * m_stride);
    Zeroed(m_spectra, ring * 2 * m_stride);
    Zeroed(m_time, kHistoryLead + 2 * L + kPad);
    Zeroed(m_later, L + kPad);
    Zeroed(m_pending, 2 * m_stride);
    // A value of room after the summed spectrum for the reversed runs that
    // reach bin L.
    Zeroed(m_sum, 2 * m_stride + kLanes);
    Zeroed(m_outputs, L + kPad);
    m_hasPending = false;
    m_blockSize = blockSize;
    m_partitions = static_cast<unsigned long>(partitions);
    m_ringSize = static_cast<unsigned long>(ring);
    m_ringMask = ring - 1;
    m_block = 0;
    m_position = 0;
}

void LFiltFFT::SetWholeBlockSize(unsigned long n) {
    m_wholeBlockSize = 0;
    m_wholeTransform.fft.reset();
    if (n == 0) return;
    // L holds the block, 2L the block and its history, and L fills whole
    // vectors.
    const uint64_t samples = uint64_t(n) + m_order;
    unsigned long bits = 3;
    while ((uint64_t(1) << bits) < n || (uint64_t(2) << bits) < samples) ++bits;
    m_wholeTransform.Size(bits);
    const uint64_t L = m_wholeTransform.L;
    const uint64_t S = m_wholeTransform.stride;
    Zeroed(m_wholeTaps, 2 * S);
    Zeroed(m_wholeTime, 2 * L);
    m_wholeZeros = 2 * L;
    Zeroed(m_wholeSpectrum, 2 * S + kLanes);
    Zeroed(m_wholeOutputs, L);
    m_wholeBlockSize = n;
}

void LFiltFFT::TapsSpectrum(RealTransform& transform, const double* taps, uint64_t first, uint64_t last,
                            double* spectrum) {
    const uint64_t L = transform.L;
    const uint64_t S = transform.stride;
    // The input's spectra are scaled by 1/L and the inverse is not: half
    // the taps' plain spectrum gives the convolution.
    LAlignedArray<64, double> padded(2 * L);
    memset(padded.get(), 0, 2 * L * sizeof(double));
    for (uint64_t k = 0; k < 2 * L && first + k <= last; ++k) padded[k] = taps[first + k];
    memset(spectrum, 0, 2 * S * sizeof(double));
    transform.Forward(padded.get(), spectrum);
    for (uint64_t k = 0; k < 2 * S; ++k) spectrum[k] *= 0.5 * double(L);
}

void LFiltFFT::SetCoeff(const double* taps, unsigned long order) {
    if (taps == nullptr) return;
    const uint64_t last = order < m_order ? order : m_order;
    if (IsWholeBlockValid()) TapsSpectrum(m_wholeTransform, taps, 0, last, m_wholeTaps.get());
    if (!IsValid()) return;
    const uint64_t L = m_blockSize;
    memset(m_direct.get(), 0, L * sizeof(double));
    for (uint64_t k = 0; k < L && k <= last; ++k) m_direct[k] = taps[k];
    // Each partition's taps, then L zeros.
    for (uint64_t p = 1; p < m_partitions; ++p) {
        if (p * L <= last) {
            TapsSpectrum(m_transform, taps, p * L, std::min(last, p * L + L - 1), Partition(p));
        } else {
            memset(Partition(p), 0, 2 * m_stride * sizeof(double));
        }
    }
}

void LFiltFFT::TakeInput(const float* input, uint64_t n, long long stride) {
    TakeSamples(History() + m_blockSize + m_position, input, n, stride);
}

void LFiltFFT::EndBlock() {
    const uint64_t L = m_blockSize;
    if (m_partitions >= 2) m_transform.Forward(History(), Spectrum(m_block));
    memcpy(History(), History() + L, L * sizeof(double));
    if (m_partitions >= 2) {
        const Spectra spectra{m_spectra.get(), m_ringMask, m_block, m_partitionSpectra.get(), m_stride};
        if (m_hasPending) {
            LastTermWithBinZero(m_sum.get(), m_pending.get(), spectra);
        } else {
            TwoSumsAndBinZero(m_sum.get(), m_pending.get(), spectra, m_partitions - 1);
        }
        m_hasPending = !m_hasPending;
        m_transform.InverseUpper(m_sum.get(), m_later.get());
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
        PutSamples(output, sums, run, stride);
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

void LFiltFFT::FilterWholeBlock(float* output, const float* input, long long n, long long stride) {
    if (output == nullptr || input == nullptr || n <= 0) return;
    if (!IsWholeBlockValid() || uint64_t(n) > m_wholeBlockSize) {
        for (long long i = 0; i < n; ++i) output[i * stride] = 0.0f;
        return;
    }
    // The history and the block end at sample 2L - 1, after zeros: the
    // outputs wanted are then the transform's last n, whose sums reach back
    // no further than the history and never wrap round. The zeros keep an
    // earlier call's samples, which may be no number, out of the transform.
    const uint64_t L = m_wholeTransform.L;
    const uint64_t S = m_wholeTransform.stride;
    const uint64_t samples = uint64_t(n) + m_order;
    const uint64_t lead = 2 * L - samples;
    double* time = m_wholeTime.get();
    // Only the samples write the time array: what lies before the last
    // call's samples is still 0.
    if (lead > m_wholeZeros) memset(time + m_wholeZeros, 0, (lead - m_wholeZeros) * sizeof(double));
    m_wholeZeros = lead;
    TakeSamples(time + lead, input - static_cast<long long>(m_order) * stride, samples, stride);
    double* spectrum = m_wholeSpectrum.get();
    m_wholeTransform.Forward(time, spectrum);
    const double* taps = m_wholeTaps.get();
    const double zero = taps[0] * spectrum[0];
    const double half = taps[S] * spectrum[S];
    Product(spectrum, spectrum, taps, S);
    spectrum[0] = zero, spectrum[S] = half;
    m_wholeTransform.InverseUpper(spectrum, m_wholeOutputs.get());
    PutSamples(output, m_wholeOutputs.get() + (L - uint64_t(n)), uint64_t(n), stride);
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
