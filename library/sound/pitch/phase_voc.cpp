#include "library/sound/pitch/phase_voc.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "library/foundation/number_helpers.h"
#include "library/sound/pitch/reverse.h"
#include "library/sound/pitch/speed.h"
#include "library/sound/sample_buffer.h"
#include "library/sound/simd_level.h"
#include "library/sound/sound_time.h"
#include "library/sound/vector_math.h"

// The vector helpers are always inlined into kernels built for one level,
// so no vector ever crosses a call boundary whose convention could differ.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTransientCentroid = 0.7;

double SaneSpeed(double speed) {
    if (std::isnan(speed)) return 1.0;
    return clamp(speed, 0.0, LSRCPhaseVoc::kMaxSpeed);
}

// The principal argument, within -pi..pi: (phase + pi) mod 2 pi - pi, with
// the remainder taken as a - trunc(a / 2 pi) 2 pi,
// within rounding of fmod's exact one and free of its loop.
__attribute__((always_inline)) inline double PrincipalArgumentFast(double phase) {
    constexpr double kTurn = 2.0 * kPi;
    constexpr double kPerTurn = 1.0 / kTurn;
    const double a = phase + kPi;
    const double e = a - std::trunc(a * kPerTurn) * kTurn;
    return e >= 0.0 ? e - kPi : kPi + e;
}

// The kernels work on runs of eight doubles.
typedef double Lanes __attribute__((vector_size(64), aligned(8)));
typedef float Floats8 __attribute__((vector_size(32), aligned(4)));
typedef float Floats16 __attribute__((vector_size(64), aligned(4)));
constexpr uint64_t kLanes = 8;

__attribute__((always_inline)) inline Lanes Load(const double* p) {
    return *reinterpret_cast<const Lanes*>(p);
}
__attribute__((always_inline)) inline void Store(double* p, Lanes v) {
    *reinterpret_cast<Lanes*>(p) = v;
}
__attribute__((always_inline)) inline Lanes Reversed(Lanes v) {
    return __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0);
}

// trunc in vectors: rounded to a whole number by adding and taking away
// 2^52, one less where that rounded up; values from 2^52 on are whole.
__attribute__((always_inline)) inline Lanes Truncated(Lanes x) {
    const Lanes zero = Lanes{}, big = zero + 4503599627370496.0;
    const Lanes size = x < zero ? -x : x;
    Lanes whole = (size + big) - big;
    whole = whole > size ? whole - 1.0 : whole;
    whole = size < big ? whole : size;
    return x < zero ? -whole : whole;
}

// Each lane's principal argument, as PrincipalArgumentFast gives it.
__attribute__((always_inline)) inline Lanes PrincipalArguments(Lanes delta) {
    constexpr double kTurn = 2.0 * kPi;
    constexpr double kPerTurn = 1.0 / kTurn;
    const Lanes a = delta + kPi;
    const Lanes e = a - Truncated(a * kPerTurn) * kTurn;
    return e >= Lanes{} ? e - kPi : kPi + e;
}

// InstantaneousFrequency of count bins, in vectors: phase, previous phase
// and centre frequency of each given.
__attribute__((always_inline)) inline void PeakFrequenciesBody(double* __restrict frequency,
                                                               const double* __restrict phase,
                                                               const double* __restrict previous,
                                                               const double* __restrict omega, uint64_t count,
                                                               double ha) {
    uint64_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        const Lanes w = Load(omega + i);
        Store(frequency + i, PrincipalArguments(Load(phase + i) - Load(previous + i) - ha * w) / ha + w);
    }
    for (; i < count; ++i) {
        const double delta = phase[i] - previous[i] - ha * omega[i];
        frequency[i] = PrincipalArgumentFast(delta) / ha + omega[i];
    }
}

L_SIMD_DISPATCH_EXACT(PeakFrequencies,
                      (double* frequency, const double* phase, const double* previous, const double* omega,
                       uint64_t count, double ha),
                      (frequency, phase, previous, omega, count, ha))

// Every bin's instantaneous frequency against its previous phase, as
// InstantaneousFrequency gives it, in vectors.
__attribute__((always_inline)) inline void FrequenciesBody(double* __restrict frequency, const double* __restrict phase,
                                                           const double* __restrict previous,
                                                           const double* __restrict omega, uint64_t count, double ha) {
    const double perHop = 1.0 / ha;
    uint64_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        const Lanes w = Load(omega + i);
        Store(frequency + i, PrincipalArguments(Load(phase + i) - Load(previous + i) - ha * w) * perHop + w);
    }
    for (; i < count; ++i) {
        const double delta = phase[i] - previous[i] - ha * omega[i];
        frequency[i] = PrincipalArgumentFast(delta) * perHop + omega[i];
    }
}

L_SIMD_DISPATCH(Frequencies,
                (double* frequency, const double* phase, const double* previous, const double* omega, uint64_t count,
                 double ha),
                (frequency, phase, previous, omega, count, ha))

// count windowed samples from sample k = first on: out[i] = x[k] window[k],
// x[k] = frame[channel + k stride]. Two interleaved channels are read as
// whole vectors of both and split.
__attribute__((always_inline)) inline void WindowRun(double* __restrict zr, double* __restrict zi,
                                                     const float* __restrict frame, uint64_t stride, uint64_t channel,
                                                     const double* __restrict analysis,
                                                     const double* __restrict weighted, uint64_t first,
                                                     uint64_t count) {
    uint64_t i = 0;
    if (stride == 2) {
        for (; i + kLanes <= count; i += kLanes) {
            const uint64_t k = first + i;
            const Floats16 both = *reinterpret_cast<const Floats16*>(frame + 2 * k);
            const Floats8 one = channel == 0 ? __builtin_shufflevector(both, both, 0, 2, 4, 6, 8, 10, 12, 14)
                                             : __builtin_shufflevector(both, both, 1, 3, 5, 7, 9, 11, 13, 15);
            const Lanes x = __builtin_convertvector(one, Lanes);
            Store(zr + i, x * Load(analysis + k));
            Store(zi + i, x * Load(weighted + k));
        }
    } else if (stride == 1) {
        for (; i + kLanes <= count; i += kLanes) {
            const uint64_t k = first + i;
            const Lanes x = __builtin_convertvector(*reinterpret_cast<const Floats8*>(frame + k), Lanes);
            Store(zr + i, x * Load(analysis + k));
            Store(zi + i, x * Load(weighted + k));
        }
    }
    for (; i < count; ++i) {
        const uint64_t k = first + i;
        const double x = double(frame[channel + k * stride]);
        zr[i] = x * analysis[k];
        zi[i] = x * weighted[k];
    }
}

// Each window's frame turned by half its length (a zero-phase analysis).
__attribute__((always_inline)) inline void WindowBody(double* zr, double* zi, const float* frame, uint64_t stride,
                                                      uint64_t channel, const double* analysis,
                                                      const double* weighted, uint64_t n) {
    WindowRun(zr, zi, frame, stride, channel, analysis, weighted, n / 2, n / 2);
    WindowRun(zr + n / 2, zi + n / 2, frame, stride, channel, analysis, weighted, 0, n / 2);
}

// Z = A + i B, A and B the spectra of the two real frames:
// A[k] = (Z[k] + conj Z[n - k]) / 2, B[k] = (Z[k] - conj Z[n - k]) / 2i,
// A for bins 0 to n/2 into z; below n/2 the squares of A's magnitudes (its
// energy) and the products A B* (real parts: the time centroid's terms); B
// itself is not kept. Bin k meets bin n - k:
// a run of bins meets the reversed run that ends at n - k. Each run of bins
// is written after its partners above n/2 were read.
__attribute__((always_inline)) inline void SplitBinScalar(double* zr, double* zi, double* energy, double* cross,
                                                          uint64_t k, uint64_t n) {
    const uint64_t j = (n - k) & (n - 1);
    const double ar = 0.5 * (zr[k] + zr[j]), ai = 0.5 * (zi[k] - zi[j]);
    const double br = 0.5 * (zi[k] + zi[j]), bi = -0.5 * (zr[k] - zr[j]);
    zr[k] = ar;
    zi[k] = ai;
    if (k < n / 2) {
        energy[k] = ar * ar + ai * ai;
        cross[k] = ar * br + ai * bi;
    }
}

__attribute__((always_inline)) inline void SplitBody(double* __restrict zr, double* __restrict zi,
                                                     double* __restrict energy, double* __restrict cross, uint64_t n) {
    const uint64_t half = n / 2;
    uint64_t k = 0;
    // The first run meets bin 0 itself.
    for (; k < kLanes && k <= half; ++k) SplitBinScalar(zr, zi, energy, cross, k, n);
    for (; k + kLanes <= half; k += kLanes) {
        const uint64_t j = n - k - (kLanes - 1);
        const Lanes jr = Reversed(Load(zr + j)), ji = Reversed(Load(zi + j));
        const Lanes r = Load(zr + k), i = Load(zi + k);
        const Lanes ar = 0.5 * (r + jr), ai = 0.5 * (i - ji);
        const Lanes cr = 0.5 * (i + ji), ci = -0.5 * (r - jr);
        Store(zr + k, ar);
        Store(zi + k, ai);
        Store(energy + k, ar * ar + ai * ai);
        Store(cross + k, ar * cr + ai * ci);
    }
    for (; k <= half; ++k) SplitBinScalar(zr, zi, energy, cross, k, n);
}

// From the half spectrum Y (bins 0 to h; bins 0 and h count by their real
// parts, as in the real part of a full inverse) to z = E + i O, the even
// samples' spectrum E[k] = Y[k] + Y[k + h] and the odd ones' O[k] =
// (Y[k] - Y[k + h]) e^(2 pi i k / n), Y above h mirroring Y below.
__attribute__((always_inline)) inline void JoinBody(double* __restrict zr, double* __restrict zi,
                                                    const double* __restrict yr, const double* __restrict yi,
                                                    const double* __restrict cs, const double* __restrict sn,
                                                    uint64_t h) {
    uint64_t k = 0;
    if (h % kLanes == 0) {
        for (; k < h; k += kLanes) {
            const uint64_t j = h - k - (kLanes - 1);
            const Lanes r = Load(yr + k), i = Load(yi + k), jr = Reversed(Load(yr + j)), ji = Reversed(Load(yi + j));
            const Lanes er = r + jr, ei = i - ji, dr = r - jr, di = i + ji;
            const Lanes c = Load(cs + k), s = Load(sn + k);
            Store(zr + k, er - (dr * s + di * c));
            Store(zi + k, ei + (dr * c - di * s));
        }
    } else {
        for (k = 1; k < h; ++k) {
            const double er = yr[k] + yr[h - k], ei = yi[k] - yi[h - k];
            const double dr = yr[k] - yr[h - k], di = yi[k] + yi[h - k];
            zr[k] = er - (dr * sn[k] + di * cs[k]);
            zi[k] = ei + (dr * cs[k] - di * sn[k]);
        }
    }
    zr[0] = yr[0] + yr[h];
    zi[0] = yr[0] - yr[h];
}

// The output samples from z: sample 2m is z[m]'s real part, 2m + 1 its
// imaginary part; turned by half a frame (the output's sample i is sample
// (i + h) mod n) and windowed.
__attribute__((always_inline)) inline void UnfoldBody(double* __restrict out, const double* __restrict zr,
                                                      const double* __restrict zi, const double* __restrict window,
                                                      double gain, uint64_t n) {
    const uint64_t h = n / 2;
    uint64_t i = 0;
    if (h % (2 * kLanes) == 0) {
        for (; i < n; i += 2 * kLanes) {
            const uint64_t m = ((i + h) & (n - 1)) / 2;
            const Lanes r = Load(zr + m), s = Load(zi + m);
            const Lanes low = __builtin_shufflevector(r, s, 0, 8, 1, 9, 2, 10, 3, 11);
            const Lanes high = __builtin_shufflevector(r, s, 4, 12, 5, 13, 6, 14, 7, 15);
            Store(out + i, low * (gain * Load(window + i)));
            Store(out + i + kLanes, high * (gain * Load(window + i + kLanes)));
        }
    }
    for (; i < n; ++i) {
        const uint64_t t = (i + h) & (n - 1);
        const double y = (t & 1) == 0 ? zr[t / 2] : zi[t / 2];
        out[i] = y * (gain * window[i]);
    }
}

typedef long long Indices __attribute__((vector_size(64), aligned(8)));
typedef int Ints8 __attribute__((vector_size(32), aligned(4)));

__attribute__((always_inline)) inline Lanes Magnitude(Lanes x) {
    return x < Lanes{} ? -x : x;
}

__attribute__((always_inline)) inline Indices LeastLane(Indices v) {
    Indices w = __builtin_shufflevector(v, v, 4, 5, 6, 7, 0, 1, 2, 3);
    v = w < v ? w : v;
    w = __builtin_shufflevector(v, v, 2, 3, 0, 1, 6, 7, 4, 5);
    v = w < v ? w : v;
    w = __builtin_shufflevector(v, v, 1, 0, 3, 2, 5, 4, 7, 6);
    return w < v ? w : v;
}

__attribute__((always_inline)) inline Indices GreatestLane(Indices v) {
    Indices w = __builtin_shufflevector(v, v, 4, 5, 6, 7, 0, 1, 2, 3);
    v = w > v ? w : v;
    w = __builtin_shufflevector(v, v, 2, 3, 0, 1, 6, 7, 4, 5);
    v = w > v ? w : v;
    w = __builtin_shufflevector(v, v, 1, 0, 3, 2, 5, 4, 7, 6);
    return w > v ? w : v;
}

// The start of each region after the first: the first bin between two
// neighbouring peaks p and q whose frequency lies no nearer p's than q's
// (q itself when there is none), eight bins at a time. The frequencies need
// room for a vector after the last peak.
__attribute__((always_inline)) inline void RegionStartsPlainBody(int* __restrict starts,
                                                                 const int* __restrict peaks, int count,
                                                                 const double* __restrict frequency) {
    const Indices lane = {0, 1, 2, 3, 4, 5, 6, 7};
    const Indices none = Indices{} + static_cast<long long>(kLanes);
    starts[0] = 1;
    for (int r = 1; r < count; ++r) {
        const int p = peaks[r - 1];
        const int q = peaks[r];
        const double fp = frequency[p], fq = frequency[q];
        int start = q;
        for (int j = p + 1; j < q; j += int(kLanes)) {
            // Lanes from q on may answer too; q is the answer then (a
            // single compare keeps the kernel in vectors).
            const Lanes f = Load(frequency + j);
            const long long first = LeastLane(Magnitude(f - fq) <= Magnitude(f - fp) ? lane : none)[0];
            if (first < static_cast<long long>(kLanes)) {
                start = std::min(j + int(first), q);
                break;
            }
        }
        starts[r] = start;
    }
}

// Each region's centroid of time, cross / (energy n) over its bins (0.5
// for a silent region): eight regions at a time, each summing its bins in
// order.
__attribute__((always_inline)) inline void RegionCentroidsBody(double* __restrict centroid,
                                                               const int* __restrict starts, int count,
                                                               const double* __restrict cross,
                                                               const double* __restrict energy, double n) {
    const Indices lane = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int r = 0; r < count; r += int(kLanes)) {
        const Indices inside = lane + r < count;
        Ints8 first, next;
        memcpy(&first, starts + r, sizeof first);
        memcpy(&next, starts + r + 1, sizeof next);
        const Indices start = inside ? __builtin_convertvector(first, Indices) : Indices{};
        const Indices length = inside ? __builtin_convertvector(next - first, Indices) : Indices{};
        const long long longest = GreatestLane(length)[0];
        Lanes c = {}, e = {};
        for (long long k = 0; k < longest; ++k) {
            const Indices on = k < length;
            const Indices j = on ? start + k : Indices{};
            const Lanes x = {cross[j[0]], cross[j[1]], cross[j[2]], cross[j[3]],
                             cross[j[4]], cross[j[5]], cross[j[6]], cross[j[7]]};
            const Lanes y = {energy[j[0]], energy[j[1]], energy[j[2]], energy[j[3]],
                             energy[j[4]], energy[j[5]], energy[j[6]], energy[j[7]]};
            c = on ? c + x : c;
            e = on ? e + y : e;
        }
        const Lanes result = e > Lanes{} ? c / (e * n) : Lanes{} + 0.5;
        for (int i = 0; i < int(kLanes) && r + i < count; ++i) centroid[r + i] = result[i];
    }
}

// Whether a local maximum whose ratio to the largest lies near the
// threshold's edge is a peak: its level rounded to whole dB lies above.
bool LevelIsAbove(double value, double largest, signed char threshold) {
    return LdB<signed char>(20.0 * std::log10(value / largest)).GetDB() > threshold;
}

struct PeakTest {
    bool scaled;
    double surelyAbove;
    double surelyBelow;
    double largest;
    signed char threshold;
};

// Bin j - 1 is a local maximum above the threshold (see FindPeaks).
__attribute__((always_inline)) inline bool IsPeak(const double* m, int j, const PeakTest& test) {
    const double d = m[j] - m[j - 1], before = m[j - 1] - m[j - 2];
    const double older = j >= 3 ? m[j - 2] - m[j - 3] : 0.0;
    const bool top = (d < 0.0) & ((before > 0.0) | ((before == 0.0) & (older > 0.0)));
    const bool sure = test.scaled & (m[j - 1] > test.surelyAbove);
    const bool near = !sure & !(test.scaled & (m[j - 1] < test.surelyBelow));
    bool peak = top & sure;
    if (top & near) peak = LevelIsAbove(m[j - 1], test.largest, test.threshold);
    return peak;
}

// The peaks among bins 2 to count - 1 (see FindPeaks), one bin at a time.
// Tests bins from - 1 up to to - 2 one at a time, adding the peaks after the
// found ones; returns the count found.
__attribute__((always_inline)) inline int PeaksOneByOne(const double* m, int from, int to, int* peaks,
                                                        const PeakTest& test, int found) {
    for (int j = from; j < to; ++j) {
        peaks[found] = j - 1;
        found += IsPeak(m, j, test) ? 1 : 0;
    }
    return found;
}

void PeaksBase(const double* m, int count, int* peaks, const PeakTest& test, int* peakCount) {
    *peakCount = PeaksOneByOne(m, 2, count, peaks, test, 0);
}

// For each set of eight bits, the lanes of its set bits, lowest first.
struct PackedLanes {
    unsigned char lanes[256][kLanes];
    constexpr PackedLanes() : lanes() {
        for (unsigned bits = 0; bits < 256; ++bits) {
            unsigned n = 0;
            for (unsigned l = 0; l < kLanes; ++l) {
                if ((bits >> l) & 1) lanes[bits][n++] = static_cast<unsigned char>(l);
            }
        }
    }
};
constexpr PackedLanes kPackedLanes;

// Eight bins at a time: the tests in vectors, then the indexes of the peaks
// among them written at once, without a branch on the noisy tests; only a
// level near the threshold's edge is tested alone. peaks may be written up
// to count - 1.
__attribute__((target("arch=x86-64-v4"))) void PeaksAvx512(const double* m, int count, int* peaks,
                                                           const PeakTest& test, int* peakCount) {
    int found = PeaksOneByOne(m, 2, std::min(3, count), peaks, test, 0);
    int j = 3;
    const __m512d zero = _mm512_setzero_pd(), above = _mm512_set1_pd(test.surelyAbove),
                  below = _mm512_set1_pd(test.surelyBelow);
    const __mmask8 scaled = test.scaled ? 0xFF : 0;
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (; j + int(kLanes) <= count; j += int(kLanes)) {
        const __m512d a = _mm512_loadu_pd(m + j), b = _mm512_loadu_pd(m + j - 1);
        const __m512d c = _mm512_loadu_pd(m + j - 2), e = _mm512_loadu_pd(m + j - 3);
        const __m512d d = _mm512_sub_pd(a, b), before = _mm512_sub_pd(b, c), older = _mm512_sub_pd(c, e);
        const __mmask8 top = _mm512_cmp_pd_mask(d, zero, _CMP_LT_OQ) &
                             (_mm512_cmp_pd_mask(before, zero, _CMP_GT_OQ) |
                              (_mm512_cmp_pd_mask(before, zero, _CMP_EQ_OQ) & _mm512_cmp_pd_mask(older, zero, _CMP_GT_OQ)));
        const __mmask8 sure = scaled & _mm512_cmp_pd_mask(b, above, _CMP_GT_OQ);
        const __mmask8 near = ~sure & ~(scaled & _mm512_cmp_pd_mask(b, below, _CMP_LT_OQ));
        __mmask8 bits = top & sure;
        for (unsigned edges = top & near; edges != 0; edges &= edges - 1) {
            const int l = __builtin_ctz(edges);
            if (LevelIsAbove(m[j + l - 1], test.largest, test.threshold)) bits |= __mmask8(1u << l);
        }
        _mm256_mask_compressstoreu_epi32(peaks + found, bits, _mm256_add_epi32(lanes, _mm256_set1_epi32(j - 1)));
        found += __builtin_popcount(bits);
    }
    *peakCount = PeaksOneByOne(m, j, count, peaks, test, found);
}

__attribute__((target("arch=x86-64-v3"))) void PeaksAvx2(const double* m, int count, int* peaks,
                                                         const PeakTest& test, int* peakCount) {
    int found = PeaksOneByOne(m, 2, std::min(3, count), peaks, test, 0);
    int j = 3;
    const __m256d zero = _mm256_setzero_pd(), above = _mm256_set1_pd(test.surelyAbove),
                  below = _mm256_set1_pd(test.surelyBelow);
    const unsigned scaled = test.scaled ? 0xFF : 0;
    for (; j + int(kLanes) <= count; j += int(kLanes)) {
        unsigned top = 0, sure = 0, low = 0;
        for (int half = 0; half < 2; ++half) {
            const double* p = m + j + 4 * half;
            const __m256d a = _mm256_loadu_pd(p), b = _mm256_loadu_pd(p - 1);
            const __m256d c = _mm256_loadu_pd(p - 2), e = _mm256_loadu_pd(p - 3);
            const __m256d d = _mm256_sub_pd(a, b), before = _mm256_sub_pd(b, c), older = _mm256_sub_pd(c, e);
            const __m256d isTop = _mm256_and_pd(
                _mm256_cmp_pd(d, zero, _CMP_LT_OQ),
                _mm256_or_pd(_mm256_cmp_pd(before, zero, _CMP_GT_OQ),
                             _mm256_and_pd(_mm256_cmp_pd(before, zero, _CMP_EQ_OQ),
                                           _mm256_cmp_pd(older, zero, _CMP_GT_OQ))));
            top |= unsigned(_mm256_movemask_pd(isTop)) << (4 * half);
            sure |= unsigned(_mm256_movemask_pd(_mm256_cmp_pd(b, above, _CMP_GT_OQ))) << (4 * half);
            low |= unsigned(_mm256_movemask_pd(_mm256_cmp_pd(b, below, _CMP_LT_OQ))) << (4 * half);
        }
        sure &= scaled;
        const unsigned near = ~sure & ~(scaled & low) & 0xFF;
        unsigned bits = top & sure;
        for (unsigned edges = top & near; edges != 0; edges &= edges - 1) {
            const int l = __builtin_ctz(edges);
            if (LevelIsAbove(m[j + l - 1], test.largest, test.threshold)) bits |= 1u << l;
        }
        const __m256i packed = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPackedLanes.lanes[bits])));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(peaks + found), _mm256_add_epi32(packed, _mm256_set1_epi32(j - 1)));
        found += __builtin_popcount(bits);
    }
    *peakCount = PeaksOneByOne(m, j, count, peaks, test, found);
}

void Peaks(const double* m, int count, int* peaks, const PeakTest& test, int* peakCount) {
    switch (GetSimdLevel()) {
    case LSimdLevel::kAvx512:
        return PeaksAvx512(m, count, peaks, test, peakCount);
    case LSimdLevel::kAvx2:
        return PeaksAvx2(m, count, peaks, test, peakCount);
    default:
        return PeaksBase(m, count, peaks, test, peakCount);
    }
}

// The largest value, as a scalar running maximum gives it: NaN when there
// is one, and the values are not all NaN, takes the scalar path.
__attribute__((always_inline)) inline void LargestBody(const double* m, int count, double* result) {
    double largest = 0.0;
    int i = 0;
    if (count >= int(kLanes)) {
        Lanes best = Lanes{};
        bool unordered = false;
        for (; i + int(kLanes) <= count; i += int(kLanes)) {
            const Lanes v = Load(m + i);
            best = v < best ? best : v;
            unordered |= (v != v)[0] | (v != v)[1] | (v != v)[2] | (v != v)[3] | (v != v)[4] | (v != v)[5] |
                         (v != v)[6] | (v != v)[7];
        }
        if (unordered) {
            i = 0;
        } else {
            for (uint64_t l = 0; l < kLanes; ++l) largest = best[l] < largest ? largest : best[l];
        }
    }
    for (; i < count; ++i) largest = max(largest, m[i]);
    *result = largest;
}

L_SIMD_DISPATCH_EXACT(Window,
                      (double* zr, double* zi, const float* frame, uint64_t stride, uint64_t channel,
                       const double* analysis, const double* weighted, uint64_t n),
                      (zr, zi, frame, stride, channel, analysis, weighted, n))
L_SIMD_DISPATCH_EXACT(Split, (double* zr, double* zi, double* energy, double* cross, uint64_t n),
                      (zr, zi, energy, cross, n))
L_SIMD_DISPATCH_EXACT(Join,
                      (double* zr, double* zi, const double* yr, const double* yi, const double* cs, const double* sn,
                       uint64_t h),
                      (zr, zi, yr, yi, cs, sn, h))
L_SIMD_DISPATCH_EXACT(Unfold,
                      (double* out, const double* zr, const double* zi, const double* window, double gain, uint64_t n),
                      (out, zr, zi, window, gain, n))
L_SIMD_DISPATCH_EXACT(RegionStartsPlain, (int* starts, const int* peaks, int count, const double* frequency),
                      (starts, peaks, count, frequency))

// The widest level takes the first lane from the compare's mask.
L_SIMD_AVX512_EXACT void RegionStartsMasked(int* starts, const int* peaks, int count, const double* frequency) {
    const __m512d sign = _mm512_set1_pd(-0.0);
    starts[0] = 1;
    for (int r = 1; r < count; ++r) {
        const int p = peaks[r - 1];
        const int q = peaks[r];
        const __m512d fp = _mm512_set1_pd(frequency[p]), fq = _mm512_set1_pd(frequency[q]);
        int start = q;
        for (int j = p + 1; j < q; j += int(kLanes)) {
            const __m512d f = _mm512_loadu_pd(frequency + j);
            const __m512d fromP = _mm512_andnot_pd(sign, _mm512_sub_pd(f, fp));
            const __m512d fromQ = _mm512_andnot_pd(sign, _mm512_sub_pd(f, fq));
            const unsigned nearer = _mm512_cmp_pd_mask(fromP, fromQ, _CMP_GE_OQ);
            if (nearer != 0) {
                start = std::min(j + __builtin_ctz(nearer), q);
                break;
            }
        }
        starts[r] = start;
    }
}

void RegionStarts(int* starts, const int* peaks, int count, const double* frequency) {
    if (GetSimdLevel() == LSimdLevel::kAvx512) return RegionStartsMasked(starts, peaks, count, frequency);
    RegionStartsPlain(starts, peaks, count, frequency);
}
L_SIMD_DISPATCH_EXACT(RegionCentroids,
                      (double* centroid, const int* starts, int count, const double* cross, const double* energy,
                       double n),
                      (centroid, starts, count, cross, energy, n))
L_SIMD_DISPATCH_EXACT(Largest, (const double* m, int count, double* result), (m, count, result))

// Phases with their jumps of more than pi taken out: the whole turns at
// each bin counted (a running sum of whole numbers, exact in doubles), then
// added.
__attribute__((always_inline)) inline void UnwrapBody(const double* __restrict phase, double* __restrict unwrapped,
                                                      int count) {
    const double turn = 2.0 * kPi;
    double turns = 0.0;
    unwrapped[0] = phase[0];
    int i = 1;
    const Lanes zero = Lanes{}, one = zero + 1.0;
    for (; i + int(kLanes) <= count; i += int(kLanes)) {
        const Lanes jump = Load(phase + i) - Load(phase + i - 1);
        Lanes step = (jump < -kPi ? one : zero) - (jump > kPi ? one : zero);
        step += __builtin_shufflevector(zero, step, 0, 8, 9, 10, 11, 12, 13, 14);
        step += __builtin_shufflevector(zero, step, 0, 1, 8, 9, 10, 11, 12, 13);
        step += __builtin_shufflevector(zero, step, 0, 1, 2, 3, 8, 9, 10, 11);
        const Lanes total = step + turns;
        Store(unwrapped + i, Load(phase + i) + total * turn);
        turns = total[kLanes - 1];
    }
    for (; i < count; ++i) {
        const double jump = phase[i] - phase[i - 1];
        turns += (jump < -kPi ? 1.0 : 0.0) - (jump > kPi ? 1.0 : 0.0);
        unwrapped[i] = phase[i] + turns * turn;
    }
}

L_SIMD_DISPATCH_EXACT(Unwrap, (const double* phase, double* unwrapped, int count), (phase, unwrapped, count))

// What a region's bins take from this frame: the angles synthesised, which
// become the synthesis phases (or 0 where the region starts again), the
// analysis phases (or 0) and the region's frequency.
struct RegionState {
    double* __restrict angle;
    double* __restrict synthesis;
    double* __restrict previousPhase;
    double* __restrict previousFrequency;
    const double* __restrict phase;
};

// A steady region: its phases turned with its peak's, the distances from
// the peak scaled.
void SteadyRegionPlain(const RegionState& r, const double* __restrict unwrapped, int start, int stop, double t,
                       double scale, double centre, double frequency, bool restart) {
    for (int j = start; j < stop; ++j) {
        const double a = t + scale * (unwrapped[j] - centre);
        r.angle[j] = a;
        r.synthesis[j] = restart ? 0.0 : a;
        r.previousPhase[j] = restart ? 0.0 : r.phase[j];
        r.previousFrequency[j] = frequency;
    }
}

// The same in vectors of eight, the region's last run masked: regions are
// short, so whole runs and no tail of single bins.
L_SIMD_AVX512_EXACT void SteadyRegionMasked(const RegionState& r, const double* unwrapped, int start, int stop,
                                            double t, double scale, double centre, double frequency, bool restart) {
    const __m512d vt = _mm512_set1_pd(t), vs = _mm512_set1_pd(scale), vc = _mm512_set1_pd(centre);
    const __m512d vf = _mm512_set1_pd(frequency), zero = _mm512_setzero_pd();
    for (int j = start; j < stop; j += int(kLanes)) {
        const __mmask8 m = stop - j >= int(kLanes) ? __mmask8(0xFF) : __mmask8((1u << (stop - j)) - 1);
        const __m512d u = _mm512_maskz_loadu_pd(m, unwrapped + j);
        const __m512d a = _mm512_add_pd(vt, _mm512_mul_pd(vs, _mm512_sub_pd(u, vc)));
        _mm512_mask_storeu_pd(r.angle + j, m, a);
        _mm512_mask_storeu_pd(r.synthesis + j, m, restart ? zero : a);
        _mm512_mask_storeu_pd(r.previousPhase + j, m, restart ? zero : _mm512_maskz_loadu_pd(m, r.phase + j));
        _mm512_mask_storeu_pd(r.previousFrequency + j, m, vf);
    }
}

void SteadyRegion(const RegionState& r, const double* unwrapped, int start, int stop, double t, double scale,
                  double centre, double frequency, bool restart) {
    if (GetSimdLevel() == LSimdLevel::kAvx512) {
        return SteadyRegionMasked(r, unwrapped, start, stop, t, scale, centre, frequency, restart);
    }
    SteadyRegionPlain(r, unwrapped, start, stop, t, scale, centre, frequency, restart);
}

// A region whose onset is coming: the previous frame's partial continues,
// with its magnitudes.
void OnsetRegion(const RegionState& r, double* __restrict magnitude, const double* __restrict previousMagnitude,
                 int start, int stop, double hs, double frequency) {
    for (int j = start; j < stop; ++j) {
        const double a = r.synthesis[j] + hs * r.previousFrequency[j];
        r.angle[j] = a;
        magnitude[j] = previousMagnitude[j];
        r.synthesis[j] = a;
        r.previousPhase[j] = r.phase[j];
        r.previousFrequency[j] = frequency;
    }
}

}  // namespace

LSoundSource LSPPhaseVoc::OpenSource(LSoundSource& input) {
    LSoundSource source = input;
    if (m_speed < 0.0) source = LSPReverse().OpenSource(input);
    const double s = std::fabs(m_speed);
    if (s > LSRCPhaseVoc::kMaxSpeed) return LSPSpeed(s, 1.0, LSoundTime::Zero(), m_scaledPositions).OpenSource(source);
    return LSoundSource(new LSRCPhaseVoc(source, s, m_scaledPositions, 3, 50));
}

LTimeWeightedWindow::LTimeWeightedWindow(unsigned long n) : LFFTWindow(n) {
    const LHanningWindow hanning(n);
    for (unsigned long k = 0; k < n; ++k) m_coefficients[k] = hanning[k] * double(k);
}

namespace {

void PeaksOf(const double* magnitude, int count, int* peaks, int& peakCount, LdB<signed char> threshold) {
    peakCount = 0;
    if (count < 3) return;
    double largest = 0.0;
    Largest(magnitude, count, &largest);
    // A local maximum is a peak when its level, rounded to whole dB, lies
    // above the threshold: only ratios near the rounding's edge need the
    // logarithm.
    const double edge = std::pow(10.0, (double(threshold.GetDB()) + 0.5) / 20.0);
    PeakTest test;
    test.scaled = largest > 0.0 && std::isfinite(largest);
    test.surelyAbove = edge * (1.0 + 1e-9) * largest;
    test.surelyBelow = edge * (1.0 - 1e-9) * largest;
    test.largest = largest;
    test.threshold = threshold.GetDB();
    Peaks(magnitude, count, peaks, test, &peakCount);
}

}  // namespace

void FindPeaks(LArray<double>& magnitude, int count, LArray<int>& peaks, int& peakCount,
               LdB<signed char> threshold) {
    PeaksOf(magnitude.get(), count, peaks.get(), peakCount, threshold);
}

void FindRegionStarts(const double* frequency, const int* peaks, int count, int* starts) {
    RegionStarts(starts, peaks, count, frequency);
}

void FindRegionCentroids(const double* cross, const double* energy, const int* starts, int count, double n,
                         double* centroid) {
    RegionCentroids(centroid, starts, count, cross, energy, n);
}

void UnwrapPhase(LArray<double>& phase, LArray<double>& unwrapped, int count) {
    if (count < 1) return;
    Unwrap(phase.get(), unwrapped.get(), count);
}

LSRCPhaseVoc::LSRCPhaseVoc(LSoundSource& input, double speed, bool scaledPositions, int hopExponent, int)
    : LSoundProcessBase(input),
      m_speed(SaneSpeed(speed)),
      m_scaledPositions(scaledPositions),
      m_fft(LFFT::GetBits(static_cast<unsigned long>(GetSampleRate() >> 5))),
      m_n(static_cast<long long>(m_fft.GetFrameLengthSamples())),
      m_h(m_n / 2),
      m_hs(m_n >> clamp(hopExponent, 1, 6)),
      m_ha(max<long long>(1, static_cast<long long>(Round(double(m_hs) * m_speed)))),
      m_bufferLength(5 * static_cast<long long>(GetSampleRate())),
      m_channels(GetChannels()),
      m_outputIndex(m_h),
      m_latency(m_h),
      m_window(static_cast<unsigned long>(m_n)),
      m_magnitude(static_cast<uint64_t>(m_h)),
      m_phase(static_cast<uint64_t>(m_h)),
      m_regionStart(static_cast<uint64_t>(m_h + 1) + kLanes),
      m_frequency(static_cast<uint64_t>(m_h) + kLanes),
      m_peaks(static_cast<uint64_t>(m_h)),
      m_unwrapped(static_cast<uint64_t>(m_h)),
      m_cog(static_cast<uint64_t>(m_h)),
      m_omega(static_cast<uint64_t>(m_h)),
      m_fade(static_cast<uint64_t>(m_hs + 1)),
      m_cross(static_cast<uint64_t>(m_h)),
      m_energy(static_cast<uint64_t>(m_h)),
      m_peakPrevious(static_cast<uint64_t>(m_h)),
      m_peakFrequency(static_cast<uint64_t>(m_h)),
      m_peakPhase(static_cast<uint64_t>(m_h)),
      m_peakOmega(static_cast<uint64_t>(m_h)),
      m_peakPreviousPhase(static_cast<uint64_t>(m_h)),
      m_timeWeightedWindow(static_cast<unsigned long>(m_n)),
      m_halfFFT(m_fft.GetOrder() - 1),
      m_angle(static_cast<uint64_t>(m_h)),
      m_binMagnitude(static_cast<uint64_t>(m_h)),
      m_halfImaginary(static_cast<uint64_t>(m_h)),
      m_halfReal(static_cast<uint64_t>(m_h)) {
    // The buffer must hold an analysis frame and a hop.
    m_bufferLength = max(m_bufferLength, 2 * m_n + m_ha);
    m_buffer.SetArrayCapacityLarge(static_cast<uint64_t>(m_bufferLength) * GetChannels());
    if (!m_buffer.IsValid()) {
        SetError(kLSoundErrorMemory);
        return;
    }
    memset(m_buffer.get(), 0, static_cast<size_t>(m_bufferLength) * GetChannels() * sizeof(float));
    const uint64_t bins = static_cast<uint64_t>(m_h);
    for (uint64_t i = 0; i < bins; ++i) m_omega[i] = 2.0 * kPi * double(i) / double(m_n);
    // The region kernels read a vector past the regions and the frequencies.
    std::fill(m_regionStart.get(), m_regionStart.get() + bins + 1 + kLanes, 0);
    std::fill(m_frequency.get(), m_frequency.get() + bins + kLanes, 0.0);
    for (long long k = 0; k <= m_hs; ++k) m_fade[k] = double(k) / double(m_hs);
    for (unsigned char c = 0; c < GetChannels(); ++c) {
        Chan& chan = m_channels[c];
        chan.frames[0].SetFrameLength(static_cast<unsigned long>(m_n));
        chan.frames[1].SetFrameLength(static_cast<unsigned long>(m_n));
        chan.previousOutput = chan.frames[0].GetReal();
        chan.newestOutput = chan.frames[1].GetReal();
        chan.previousPhase.SetArraySize(bins);
        chan.synthesisPhase.SetArraySize(bins);
        chan.previousPeaks.SetArraySize(bins);
        chan.previousRegionStart.SetArraySize(bins + 1);
        chan.transient.SetArraySize(bins);
        chan.previousFrequency.SetArraySize(bins);
        chan.previousMagnitude.SetArraySize(bins);
        for (uint64_t i = 0; i < bins; ++i) {
            chan.previousPhase[i] = chan.synthesisPhase[i] = 0.0;
            chan.previousPeaks[i] = chan.previousRegionStart[i] = 0;
            chan.transient[i] = false;
            chan.previousFrequency[i] = chan.previousMagnitude[i] = 0.0;
        }
        chan.previousRegionStart[bins] = 0;
        chan.previousRegions = 0;
        chan.firstFrame = true;
    }
    SetPeak(GetPeak() < 8.0f ? GetPeak() * 2.0f : kLSoundPeakUnbounded);
}

LSRCPhaseVoc::~LSRCPhaseVoc() = default;

double LSRCPhaseVoc::GetGain() const {
    return 1.2 + 1.0 / std::sqrt(2.0 * double(m_n) / double(m_ha));
}

void LSRCPhaseVoc::ReadInto(long long frame, long long frames) {
    const long long channels = GetChannels();
    for (long long done = 0; done < frames;) {
        const long long n = ConstrainSamplesToMaxAudBuf(frames - done);
        m_input.Read(m_buffer.get() + (frame + done) * channels, n);
        done += n;
    }
}

void LSRCPhaseVoc::Restart() {
    const long long channels = GetChannels();
    m_analysisStart = 0;
    m_outputIndex = m_h;
    memset(m_buffer.get() + m_ha * channels, 0, static_cast<size_t>(m_h * channels) * sizeof(float));
    const long long f = m_n - m_h - m_ha;
    if (f > 0) {
        // The first analysis frame is centred on the input's position, with
        // the input before it (or zeros) to its left.
        const long long g = m_h + m_ha;
        const long long p = m_input.GetPositionSample();
        if (p > 0) {
            if (p >= g) {
                m_input.Seek(p - g);
                ReadInto(0, g);
            } else {
                m_input.Seek(0);
                ReadInto(g - p, p);
            }
        }
        ReadInto(m_ha + m_h, f);
    }
    NextBuffer();
    m_latency = m_ha + max<long long>(f, 0);
    m_restartPending = false;
}

double LSRCPhaseVoc::InstantaneousFrequency(int bin, double previousPhase) const {
    const double omega = m_omega[bin];
    const double delta = m_phase[bin] - previousPhase - double(m_ha) * omega;
    return PrincipalArgumentFast(delta) / double(m_ha) + omega;
}

void LSRCPhaseVoc::NextBuffer() {
    if (!m_buffer.IsValid()) return;
    const long long channels = GetChannels();
    m_analysisStart += m_ha;
    if (m_analysisStart + m_n > m_bufferLength) {
        memmove(m_buffer.get(), m_buffer.get() + m_analysisStart * channels,
                static_cast<size_t>((m_n - m_ha) * channels) * sizeof(float));
        m_analysisStart = 0;
    }
    ReadInto(m_analysisStart + m_n - m_ha, m_ha);
    const float* samples = m_buffer.get() + m_analysisStart * channels;
    for (unsigned char c = 0; c < channels; ++c) {
        Chan& chan = m_channels[c];
        // The older frame is overwritten with the newest one.
        LFFTFrame* frame = chan.previousOutput == chan.frames[0].GetReal() ? &chan.frames[0] : &chan.frames[1];
        chan.previousOutput = chan.newestOutput;
        chan.newestOutput = frame->GetReal();
        Analyse(frame, samples, c);
        LVectorAtan2(frame->GetImaginary(), frame->GetReal(), m_phase.get(), static_cast<size_t>(m_h));
        PeaksOf(m_magnitude.get(), static_cast<int>(m_h), m_peaks.get(), m_peakCount, LdB<signed char>(-40));
        FindRegions(c);
        if (m_peakCount > 0) {
            ScaledVerticalPhaseLocking(frame, samples, c);
        } else {
            HorizontalPhaseLocking(frame, c);
            chan.firstFrame = true;
        }
        Synthesise(frame);
    }
}

void LSRCPhaseVoc::Analyse(LFFTFrame* frame, const float* samples, unsigned char channel) {
    const uint64_t n = static_cast<uint64_t>(m_n);
    double* zr = frame->GetReal();
    double* zi = frame->GetImaginary();
    Window(zr, zi, samples, GetChannels(), channel, m_window.GetCoefficients(),
           m_timeWeightedWindow.GetCoefficients(), n);
    m_fft.DoFFT(zr, zi);
    Split(zr, zi, m_energy.get(), m_cross.get(), n);
    LVectorSqrt(m_energy.get(), m_magnitude.get(), n / 2);
}

void LSRCPhaseVoc::SetBins(LFFTFrame* frame, const double* angle, long long first, long long last) {
    if (last <= first) return;
    LVectorPolar(m_binMagnitude.get() + first, angle + first, frame->GetReal() + first, frame->GetImaginary() + first,
                 static_cast<size_t>(last - first));
}

void LSRCPhaseVoc::Synthesise(LFFTFrame* frame) {
    const uint64_t n = static_cast<uint64_t>(m_n);
    const uint64_t h = n / 2;
    // The inverse of the half spectrum through a transform of half the size
    // (see Join).
    double* zr = m_halfReal.get();
    double* zi = m_halfImaginary.get();
    Join(zr, zi, frame->GetReal(), frame->GetImaginary(), m_fft.GetCosTable(), m_fft.GetSinTable(), h);
    m_halfFFT.DoInverseFFT(zr, zi);
    Unfold(frame->GetReal(), zr, zi, m_window.GetCoefficients(), GetGain(), n);
}

void LSRCPhaseVoc::FindRegions(unsigned char channel) {
    const Chan& chan = m_channels[channel];
    const int bins = static_cast<int>(m_h);
    Frequencies(m_frequency.get(), m_phase.get(), chan.previousPhase.get(), m_omega.get(), static_cast<uint64_t>(bins),
                double(m_ha));
    // Region r runs from its start to the next one's; bin 0 belongs to none.
    FindRegionStarts(m_frequency.get(), m_peaks.get(), m_peakCount, m_regionStart.get());
    m_regionStart[max(m_peakCount, 1)] = bins;
}

void LSRCPhaseVoc::HorizontalPhaseLocking(LFFTFrame* frame, unsigned char channel) {
    Chan& chan = m_channels[channel];
    for (long long i = 1; i < m_h; ++i) {
        chan.synthesisPhase[i] += double(m_hs) * m_frequency[i];
        m_binMagnitude[i] = m_magnitude[i];
        chan.previousPhase[i] = m_phase[i];
    }
    SetBins(frame, chan.synthesisPhase.get(), 1, m_h);
}

void LSRCPhaseVoc::FindCOG(LFFTFrame* frame, const float* samples, unsigned char channel) {
    // Each bin's terms came with the analysis (Analyse).
    (void)frame;
    (void)samples;
    (void)channel;
    FindRegionCentroids(m_cross.get(), m_energy.get(), m_regionStart.get(), m_peakCount, double(m_n), m_cog.get());
}

void LSRCPhaseVoc::ScaledVerticalPhaseLocking(LFFTFrame* frame, const float* samples, unsigned char channel) {
    Chan& chan = m_channels[channel];
    FindCOG(frame, samples, channel);
    const int first = m_regionStart[0];
    const int end = m_regionStart[m_peakCount];
    if (chan.firstFrame) {
        // This frame's peaks and regions stand for the previous frame's.
        memcpy(chan.previousPeaks.get(), m_peaks.get(), size_t(m_peakCount) * sizeof(int));
        memcpy(chan.previousRegionStart.get(), m_regionStart.get(), size_t(m_peakCount + 1) * sizeof(int));
        chan.previousRegions = m_peakCount;
        chan.firstFrame = false;
    }
    if (m_h > 0) Unwrap(m_phase.get(), m_unwrapped.get(), static_cast<int>(m_h));
    const double scale = 2.0 / 3.0 + (double(m_hs) / double(m_ha)) / 3.0;
    // The bins of a region whose onset is coming keep the previous frame's
    // magnitudes, taken before those are replaced below.
    memcpy(m_binMagnitude.get() + first, m_magnitude.get() + first, size_t(end - first) * sizeof(double));
    // Each peak's previous peak: the peak of the previous frame's region
    // that holds it, found as the peaks go up; and the peaks' frequencies
    // against the previous phases as the frame starts, all at once.
    const int previousRegions = chan.previousRegions;
    const int* previousStart = chan.previousRegionStart.get();
    int previousRegion = 0;
    for (int i = 0; i < m_peakCount; ++i) {
        const int e = m_peaks[i];
        while (previousRegion + 1 < previousRegions && previousStart[previousRegion + 1] <= e) ++previousRegion;
        const int f = chan.previousPeaks[e >= previousStart[0] ? previousRegion : 0];
        m_peakPrevious[i] = f;
        m_peakPhase[i] = m_phase[e];
        m_peakOmega[i] = m_omega[e];
        m_peakPreviousPhase[i] = chan.previousPhase[f];
    }
    PeakFrequencies(m_peakFrequency.get(), m_peakPhase.get(), m_peakPreviousPhase.get(), m_peakOmega.get(),
                    static_cast<uint64_t>(m_peakCount), double(m_ha));
    const RegionState region{m_angle.get(), chan.synthesisPhase.get(), chan.previousPhase.get(),
                             chan.previousFrequency.get(), m_phase.get()};
    for (int i = 0; i < m_peakCount; ++i) {
        const int e = m_peaks[i];
        const int f = m_peakPrevious[i];
        // The regions before this one have replaced the previous phases of
        // their bins.
        const double m = f < m_regionStart[i] ? InstantaneousFrequency(e, chan.previousPhase[f]) : m_peakFrequency[i];
        const double t = chan.synthesisPhase[f] + double(m_hs) * m;
        const bool transient = m_cog[i] > kTransientCentroid;
        if (transient) chan.transient[e] = true;
        const int start = m_regionStart[i], stop = m_regionStart[i + 1];
        if (transient) {
            OnsetRegion(region, m_binMagnitude.get(), chan.previousMagnitude.get(), start, stop, double(m_hs), m);
        } else {
            // Once the onset has passed, the region's phases start again.
            const bool restart = chan.transient[f];
            SteadyRegion(region, m_unwrapped.get(), start, stop, t, scale, m_unwrapped[e], m, restart);
            if (restart) chan.transient[f] = false;
        }
    }
    memcpy(chan.previousMagnitude.get() + first, m_magnitude.get() + first, size_t(end - first) * sizeof(double));
    SetBins(frame, m_angle.get(), first, end);
    memcpy(chan.previousPeaks.get(), m_peaks.get(), size_t(m_peakCount) * sizeof(int));
    memcpy(chan.previousRegionStart.get(), m_regionStart.get(), size_t(m_peakCount + 1) * sizeof(int));
    chan.previousRegions = m_peakCount;
}

void LSRCPhaseVoc::Read(float* buffer, long long frames) {
    if (buffer == nullptr || frames <= 0) return;
    if (!m_buffer.IsValid()) {
        ClearAudioBuffer(buffer, frames, GetChannels());
        return;
    }
    if (m_restartPending) Restart();
    const long long channels = GetChannels();
    long long done = 0;
    while (done < frames) {
        while (GetSamplesBuffered() < 1) {
            NextBuffer();
            m_outputIndex -= m_hs;
        }
        const long long buffered = GetSamplesBuffered();
        const long long count = min(buffered, frames - done);
        for (long long c = 0; c < channels; ++c) {
            const Chan& chan = m_channels[c];
            const double* previous = chan.previousOutput + m_outputIndex + 2 * m_hs;
            const double* newest = chan.newestOutput + m_outputIndex + m_hs;
            float* out = buffer + done * channels + c;
            for (long long j = 0; j < count; ++j) {
                const double x = buffered - j <= m_hs ? m_fade[buffered - j] : double(buffered - j) / double(m_hs);
                out[j * channels] = static_cast<float>(previous[j] * x + newest[j] * (1.0 - x));
            }
        }
        m_outputIndex += count;
        done += count;
    }
}

void LSRCPhaseVoc::Seek(long long frame) {
    long long target = frame;
    if (m_scaledPositions) {
        target = m_hs < 1 ? static_cast<long long>(double(frame) * m_speed) : frame * m_ha / m_hs;
    }
    m_input.Seek(target);
    if (m_buffer.IsValid()) Restart();
}

long long LSRCPhaseVoc::GetPositionSample() const {
    const long long input = m_input.GetPositionSample();
    if (m_input.IsStreaming()) return input;
    long long position = 0;
    if (!m_scaledPositions) {
        position = input - m_latency;
    } else {
        if (LDoubleEquals(m_speed, 0.0)) return 0;
        position = static_cast<long long>(double(input) / m_speed) +
                   static_cast<long long>(-double(m_latency) / m_speed) - GetSamplesBuffered();
    }
    return position < 0 ? 0 : position;
}

long long LSRCPhaseVoc::GetEndSample() const {
    const long long end = m_input.GetEndSample();
    if (m_input.IsStreaming()) return end - m_n;
    if (!m_scaledPositions) return end;
    if (LDoubleEquals(m_speed, 0.0)) return 0;
    return static_cast<long long>(double(end) / m_speed);
}

bool LSRCPhaseVoc::ControlMessage(int id, long* value) {
    if (m_scaledPositions || id != kLSoundControlMapOffset || value == nullptr) return false;
    *value = static_cast<long>(double(*value) * m_speed);
    m_input.ControlMessage(id, value);
    return true;
}
