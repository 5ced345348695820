#include "library/sound/fft/fft.h"

#include <cmath>
#include <numbers>

#include "library/sound/fft/fft_frame.h"
#include "library/sound/simd_level.h"

// The transform is decimation in frequency over natural-order input, which
// leaves the output in bit-reversed order. Transforms of 64 points and more
// run in vectors of eight: radix-4 passes (two radix-2 passes in one sweep,
// after a radix-2 pass when their count is odd) down to blocks of 32, whose
// butterflies read their twiddle factors as contiguous runs; then one sweep
// over tiles of 8 x 8 values does the last three passes and the reordering
// at once. Smaller transforms run radix-4 passes to the end and swap by the
// bit-reversal table.

// The vector helpers are always inlined into kernels built for one level,
// so no vector ever crosses a call boundary whose convention could differ.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

typedef double Lanes __attribute__((vector_size(64), aligned(8)));
constexpr uint64_t kLanes = 8;
// The order from which the vector form runs: its tiles need 64 points.
constexpr uint64_t kVectorOrder = 6;

__attribute__((always_inline)) inline Lanes Load(const double* p) {
    return *reinterpret_cast<const Lanes*>(p);
}
__attribute__((always_inline)) inline void Store(double* p, Lanes v) {
    *reinterpret_cast<Lanes*>(p) = v;
}

// Multiplies (re, im) by c - i s (forward) or c + i s (inverse).
template <bool Inverse, typename T>
__attribute__((always_inline)) inline void Rotate(T& re, T& im, T c, T s) {
    const T r = re;
    if constexpr (Inverse) {
        re = r * c - im * s;
        im = im * c + r * s;
    } else {
        re = r * c + im * s;
        im = im * c - r * s;
    }
}

// Multiplies (re, im) by -i (forward) or i (inverse).
template <bool Inverse, typename T>
__attribute__((always_inline)) inline void TurnQuarter(T& re, T& im) {
    const T r = re;
    if constexpr (Inverse) {
        re = -im;
        im = r;
    } else {
        re = im;
        im = -r;
    }
}

// The four values j, j + q, j + 2q, j + 3q of a block of 4q.
template <bool Inverse, typename T>
__attribute__((always_inline)) inline void Butterfly4(T& r0, T& i0, T& r1, T& i1, T& r2, T& i2, T& r3, T& i3) {
    const T s02r = r0 + r2, s02i = i0 + i2;
    const T d02r = r0 - r2, d02i = i0 - i2;
    const T s13r = r1 + r3, s13i = i1 + i3;
    T t3r = r1 - r3, t3i = i1 - i3;
    // (x1 - x3) turned by a quarter: -i forward, +i inverse.
    TurnQuarter<Inverse>(t3r, t3i);
    r0 = s02r + s13r;
    i0 = s02i + s13i;
    r1 = s02r - s13r;
    i1 = s02i - s13i;
    r2 = d02r + t3r;
    i2 = d02i + t3i;
    r3 = d02r - t3r;
    i3 = d02i - t3i;
}

// ---- transforms of fewer than 64 points ---------------------------------

// One radix-2 pass over blocks of 2 h values.
template <bool Inverse>
void Radix2PassScalar(double* re, double* im, uint64_t n, uint64_t h, const double* cs, const double* sn) {
    for (uint64_t p = 0; p < n; p += 2 * h) {
        for (uint64_t j = p; j < p + h; ++j) {
            double dr = re[j] - re[j + h];
            double di = im[j] - im[j + h];
            re[j] += re[j + h];
            im[j] += im[j + h];
            Rotate<Inverse>(dr, di, cs[j - p], sn[j - p]);
            re[j + h] = dr;
            im[j + h] = di;
        }
    }
}

// One radix-4 pass over blocks of 4q values; tw holds the runs cos w,
// sin w, cos 2w, sin 2w, cos 3w, sin 3w of q values each. Blocks of 4 (q
// = 1) have no twiddles.
template <bool Inverse>
void Radix4PassScalar(double* re, double* im, uint64_t n, uint64_t q, const double* tw) {
    for (uint64_t p = 0; p < n; p += 4 * q) {
        for (uint64_t j = 0; j < q; ++j) {
            const uint64_t a = p + j;
            double r0 = re[a], i0 = im[a], r1 = re[a + q], i1 = im[a + q];
            double r2 = re[a + 2 * q], i2 = im[a + 2 * q], r3 = re[a + 3 * q], i3 = im[a + 3 * q];
            Butterfly4<Inverse>(r0, i0, r1, i1, r2, i2, r3, i3);
            if (q > 1) {
                Rotate<Inverse>(r1, i1, tw[2 * q + j], tw[3 * q + j]);
                Rotate<Inverse>(r2, i2, tw[j], tw[q + j]);
                Rotate<Inverse>(r3, i3, tw[4 * q + j], tw[5 * q + j]);
            }
            re[a] = r0, im[a] = i0, re[a + q] = r1, im[a + q] = i1;
            re[a + 2 * q] = r2, im[a + 2 * q] = i2, re[a + 3 * q] = r3, im[a + 3 * q] = i3;
        }
    }
}

void SwapPairs(double* values, const uint32_t* pairs, uint64_t count) {
    for (uint64_t k = 0; k < 2 * count; k += 2) {
        const double value = values[pairs[k]];
        values[pairs[k]] = values[pairs[k + 1]];
        values[pairs[k + 1]] = value;
    }
}

template <bool Inverse>
void SmallTransform(double* real, double* imaginary, uint64_t order, const double* twiddles, const uint32_t* swaps,
                    uint64_t swapCount) {
    const uint64_t n = uint64_t(1) << order;
    const double* tw = twiddles;
    uint64_t m = n;
    if (order % 2 == 1) {
        Radix2PassScalar<Inverse>(real, imaginary, n, m / 2, tw, tw + m / 2);
        tw += m;
        m /= 2;
    }
    for (; m >= 4; m /= 4) {
        Radix4PassScalar<Inverse>(real, imaginary, n, m / 4, tw);
        tw += 6 * (m / 4);
    }
    SwapPairs(real, swaps, swapCount);
    SwapPairs(imaginary, swaps, swapCount);
    if (Inverse) return;
    const double scale = 1.0 / double(n);
    for (uint64_t i = 0; i < n; ++i) {
        real[i] *= scale;
        imaginary[i] *= scale;
    }
}

// ---- transforms of 64 points and more, in vectors --------------------------

// The radix-2 pass over the whole array, halves of h values (h at least 8).
template <bool Inverse>
__attribute__((always_inline)) inline void Radix2Pass(double* __restrict re, double* __restrict im, uint64_t h,
                                                      const double* __restrict cs, const double* __restrict sn) {
    for (uint64_t j = 0; j < h; j += kLanes) {
        const Lanes ar = Load(re + j), ai = Load(im + j), br = Load(re + h + j), bi = Load(im + h + j);
        Lanes dr = ar - br, di = ai - bi;
        Rotate<Inverse>(dr, di, Load(cs + j), Load(sn + j));
        Store(re + j, ar + br), Store(im + j, ai + bi);
        Store(re + h + j, dr), Store(im + h + j, di);
    }
}

// One radix-4 pass over blocks of 4q values, q a multiple of 8.
template <bool Inverse>
__attribute__((always_inline)) inline void Radix4Pass(double* __restrict re, double* __restrict im, uint64_t n,
                                                      uint64_t q, const double* __restrict tw) {
    for (uint64_t p = 0; p < n; p += 4 * q) {
        double* r = re + p;
        double* i = im + p;
        for (uint64_t j = 0; j < q; j += kLanes) {
            Lanes r0 = Load(r + j), i0 = Load(i + j), r1 = Load(r + q + j), i1 = Load(i + q + j);
            Lanes r2 = Load(r + 2 * q + j), i2 = Load(i + 2 * q + j), r3 = Load(r + 3 * q + j),
                  i3 = Load(i + 3 * q + j);
            Butterfly4<Inverse>(r0, i0, r1, i1, r2, i2, r3, i3);
            Rotate<Inverse>(r1, i1, Load(tw + 2 * q + j), Load(tw + 3 * q + j));
            Rotate<Inverse>(r2, i2, Load(tw + j), Load(tw + q + j));
            Rotate<Inverse>(r3, i3, Load(tw + 4 * q + j), Load(tw + 5 * q + j));
            Store(r + j, r0), Store(i + j, i0), Store(r + q + j, r1), Store(i + q + j, i1);
            Store(r + 2 * q + j, r2), Store(i + 2 * q + j, i2), Store(r + 3 * q + j, r3), Store(i + 3 * q + j, i3);
        }
    }
}

// Rows v[0..7] become columns: v[c] lane a = old v[a] lane c.
__attribute__((always_inline)) inline void Transpose8(Lanes (&v)[8]) {
    Lanes t[8], u[8];
    for (int k = 0; k < 8; k += 2) {
        t[k] = __builtin_shufflevector(v[k], v[k + 1], 0, 8, 2, 10, 4, 12, 6, 14);
        t[k + 1] = __builtin_shufflevector(v[k], v[k + 1], 1, 9, 3, 11, 5, 13, 7, 15);
    }
    for (int k = 0; k < 8; k += 4) {
        u[k] = __builtin_shufflevector(t[k], t[k + 2], 0, 1, 8, 9, 4, 5, 12, 13);
        u[k + 2] = __builtin_shufflevector(t[k], t[k + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        u[k + 1] = __builtin_shufflevector(t[k + 1], t[k + 3], 0, 1, 8, 9, 4, 5, 12, 13);
        u[k + 3] = __builtin_shufflevector(t[k + 1], t[k + 3], 2, 3, 10, 11, 6, 7, 14, 15);
    }
    for (int k = 0; k < 4; ++k) {
        v[k] = __builtin_shufflevector(u[k], u[k + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        v[k + 4] = __builtin_shufflevector(u[k], u[k + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
}

// The last three radix-2 passes (blocks of 8, 4 and 2) on eight columns
// side by side: value c of every column is r[c], i[c].
template <bool Inverse>
__attribute__((always_inline)) inline void LastPasses(Lanes (&r)[8], Lanes (&i)[8]) {
    constexpr double h = 0.70710678118654752440;
    const Lanes plus = Lanes{} + h, minus = Lanes{} - h;
    for (int c = 0; c < 4; ++c) {
        const Lanes dr = r[c] - r[c + 4], di = i[c] - i[c + 4];
        r[c] += r[c + 4], i[c] += i[c + 4];
        r[c + 4] = dr, i[c + 4] = di;
    }
    Rotate<Inverse>(r[5], i[5], plus, plus);
    TurnQuarter<Inverse>(r[6], i[6]);
    Rotate<Inverse>(r[7], i[7], minus, plus);
    for (int g = 0; g < 8; g += 4) {
        for (int c = g; c < g + 2; ++c) {
            const Lanes dr = r[c] - r[c + 2], di = i[c] - i[c + 2];
            r[c] += r[c + 2], i[c] += i[c + 2];
            r[c + 2] = dr, i[c + 2] = di;
        }
        TurnQuarter<Inverse>(r[g + 3], i[g + 3]);
    }
    for (int c = 0; c < 8; c += 2) {
        const Lanes dr = r[c] - r[c + 1], di = i[c] - i[c + 1];
        r[c] += r[c + 1], i[c] += i[c + 1];
        r[c + 1] = dr, i[c + 1] = di;
    }
}

constexpr int kReverse3[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Tile b holds the values a N/8 + 8b + c (row a, lane c): the groups of 8
// that the last passes work in, one per row. Loaded with row rev(a) in
// place a and turned into columns, lane a of column c is value c of group
// rev(a); after the passes column c holds bin rev(c) of each group, and the
// value at a N/8 + 8b + c belongs at rev(c) N/8 + 8 rev(b) + rev(a): so
// column c is row rev(c) of tile rev(b), its lanes in order.
template <bool Inverse>
__attribute__((always_inline)) inline void LastPassesOfTile(Lanes (&r)[8], Lanes (&i)[8], const double* re,
                                                            const double* im, uint64_t rowStep, uint64_t b) {
    for (int a = 0; a < 8; ++a) {
        r[a] = Load(re + uint64_t(kReverse3[a]) * rowStep + kLanes * b);
        i[a] = Load(im + uint64_t(kReverse3[a]) * rowStep + kLanes * b);
    }
    Transpose8(r);
    Transpose8(i);
    LastPasses<Inverse>(r, i);
}

__attribute__((always_inline)) inline void StoreTile(double* re, double* im, const Lanes (&r)[8],
                                                     const Lanes (&i)[8], uint64_t rowStep, uint64_t b,
                                                     double scale) {
    for (int c = 0; c < 8; ++c) {
        Store(re + uint64_t(kReverse3[c]) * rowStep + kLanes * b, r[c] * scale);
        Store(im + uint64_t(kReverse3[c]) * rowStep + kLanes * b, i[c] * scale);
    }
}

// The tiles b and rev(b) trade places; reversal holds rev(b) for each b.
template <bool Inverse>
__attribute__((always_inline)) inline void LastPassesInOrder(double* re, double* im, uint64_t n,
                                                             const uint32_t* reversal, double scale) {
    const uint64_t rowStep = n / 8;
    for (uint64_t b = 0; b < n / 64; ++b) {
        const uint64_t partner = reversal[b];
        if (partner < b) continue;
        Lanes r[8], i[8];
        LastPassesOfTile<Inverse>(r, i, re, im, rowStep, b);
        if (partner == b) {
            StoreTile(re, im, r, i, rowStep, b, scale);
            continue;
        }
        Lanes pr[8], pi[8];
        LastPassesOfTile<Inverse>(pr, pi, re, im, rowStep, partner);
        StoreTile(re, im, r, i, rowStep, partner, scale);
        StoreTile(re, im, pr, pi, rowStep, b, scale);
    }
}

// The passes of blocks of 32 and more. Without reordering the output stays
// in bit-reversed order.
template <bool Inverse>
__attribute__((always_inline)) inline void VectorPasses(double* real, double* imaginary, uint64_t order,
                                                        const double* cs, const double* sn, const double* twiddles) {
    const uint64_t n = uint64_t(1) << order;
    uint64_t m = n;
    if ((order - 3) % 2 == 1) {
        Radix2Pass<Inverse>(real, imaginary, n / 2, cs, sn);
        m /= 2;
    }
    const double* tw = twiddles;
    for (; m >= 32; m /= 4) {
        Radix4Pass<Inverse>(real, imaginary, n, m / 4, tw);
        tw += 6 * (m / 4);
    }
}

template <bool Inverse>
__attribute__((always_inline)) inline void VectorTransformBody(double* real, double* imaginary, uint64_t order,
                                                               const double* cs, const double* sn,
                                                               const double* twiddles, const uint32_t* reversal) {
    VectorPasses<Inverse>(real, imaginary, order, cs, sn, twiddles);
    const uint64_t n = uint64_t(1) << order;
    LastPassesInOrder<Inverse>(real, imaginary, n, reversal, Inverse ? 1.0 : 1.0 / double(n));
}

__attribute__((always_inline)) inline void ForwardTransformBody(double* real, double* imaginary, uint64_t order,
                                                                const double* cs, const double* sn,
                                                                const double* twiddles, const uint32_t* reversal) {
    VectorTransformBody<false>(real, imaginary, order, cs, sn, twiddles, reversal);
}

__attribute__((always_inline)) inline void InverseTransformBody(double* real, double* imaginary, uint64_t order,
                                                                const double* cs, const double* sn,
                                                                const double* twiddles, const uint32_t* reversal) {
    VectorTransformBody<true>(real, imaginary, order, cs, sn, twiddles, reversal);
}

L_SIMD_DISPATCH(ForwardTransform,
                (double* real, double* imaginary, uint64_t order, const double* cs, const double* sn,
                 const double* twiddles, const uint32_t* reversal),
                (real, imaginary, order, cs, sn, twiddles, reversal))
L_SIMD_DISPATCH(InverseTransform,
                (double* real, double* imaginary, uint64_t order, const double* cs, const double* sn,
                 const double* twiddles, const uint32_t* reversal),
                (real, imaginary, order, cs, sn, twiddles, reversal))

uint64_t Reverse(uint64_t i, uint64_t bits) {
    uint64_t reversed = 0;
    for (uint64_t b = 0; b < bits; ++b) reversed |= ((i >> b) & 1) << (bits - 1 - b);
    return reversed;
}

}  // namespace

LFFT::LFFT(unsigned long order) {
    m_order = order > kMaxOrder ? kMaxOrder : order;
    m_size = uint64_t(1) << m_order;
    const uint64_t n = m_size;
    m_bitReversal.SetArraySize(n);
    m_cos.SetArraySize(n);
    m_sin.SetArraySize(n);
    for (uint64_t i = 0; i < n; ++i) {
        m_bitReversal[i] = static_cast<unsigned long>(Reverse(i, m_order));
        const double angle = 2.0 * std::numbers::pi * double(i) / double(n);
        m_cos[i] = std::cos(angle);
        m_sin[i] = std::sin(angle);
    }

    // Twiddles, pass by pass, from the tables: angle k of a block of m values
    // is table entry k * n / m. A radix-2 pass reads the tables themselves.
    m_twiddles.SetArraySize(3 * n + 1);
    double* tw = m_twiddles.get();
    uint64_t m = n;
    const bool vector = m_order >= kVectorOrder;
    if (vector ? (m_order - 3) % 2 == 1 : m_order % 2 == 1) {
        if (!vector) {
            for (uint64_t j = 0; j < m / 2; ++j) tw[j] = m_cos[j], tw[m / 2 + j] = m_sin[j];
            tw += m;
        }
        m /= 2;
    }
    for (; m >= (vector ? 32 : 8); m /= 4) {
        const uint64_t q = m / 4;
        for (uint64_t k = 1; k <= 3; ++k) {
            for (uint64_t j = 0; j < q; ++j) {
                const uint64_t index = (k * j * (n / m)) % n;
                tw[(2 * k - 2) * q + j] = m_cos[index];
                tw[(2 * k - 1) * q + j] = m_sin[index];
            }
        }
        tw += 6 * q;
    }

    if (vector) {
        // The tiles' partners: rev(b) over the bits above the tile's.
        m_swaps.SetArraySize(n / 64);
        for (uint64_t b = 0; b < n / 64; ++b) m_swaps[b] = static_cast<uint32_t>(Reverse(b, m_order - 6));
        return;
    }
    // The exchanges that put bit-reversed order right, listed once so the
    // transforms run through them without a test per index.
    m_swapCount = 0;
    for (uint64_t i = 0; i < n; ++i) m_swapCount += m_bitReversal[i] > i ? 1 : 0;
    m_swaps.SetArraySize(2 * m_swapCount + 1);
    for (uint64_t i = 0, k = 0; i < n; ++i) {
        if (m_bitReversal[i] <= i) continue;
        m_swaps[k++] = static_cast<uint32_t>(i);
        m_swaps[k++] = static_cast<uint32_t>(m_bitReversal[i]);
    }
}

LFFT::~LFFT() = default;

template <bool Inverse>
void LFFT::Transform(double* real, double* imaginary) const {
    if (real == nullptr || imaginary == nullptr) return;
    if (m_order < kVectorOrder) {
        SmallTransform<Inverse>(real, imaginary, m_order, m_twiddles.get(), m_swaps.get(), m_swapCount);
    } else if constexpr (Inverse) {
        InverseTransform(real, imaginary, m_order, m_cos.get(), m_sin.get(), m_twiddles.get(), m_swaps.get());
    } else {
        ForwardTransform(real, imaginary, m_order, m_cos.get(), m_sin.get(), m_twiddles.get(), m_swaps.get());
    }
}

void LFFT::DoFFT(double* real, double* imaginary) const {
    Transform<false>(real, imaginary);
}

void LFFT::DoInverseFFT(double* real, double* imaginary) const {
    Transform<true>(real, imaginary);
}

void LFFT::DoFFT(LFFTFrame& frame) const {
    if (frame.IsValid()) Transform<false>(frame.GetReal(), frame.GetImaginary());
}

void LFFT::DoInverseFFT(LFFTFrame& frame) const {
    if (frame.IsValid()) Transform<true>(frame.GetReal(), frame.GetImaginary());
}

unsigned long LFFT::GetBits(unsigned long n) {
    const unsigned long wanted = n - n / 4;
    unsigned long bits = 3;
    while (bits < 8 * sizeof(unsigned long) - 1 && (1UL << bits) < wanted) ++bits;
    return bits;
}
