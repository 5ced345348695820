#include "library/sound/fft/fft.h"

#include <cmath>
#include <numbers>

#include "library/sound/fft/fft_frame.h"
#include "library/sound/simd_level.h"

// The transform is decimation in frequency over natural-order input: a
// radix-2 pass first when the order is odd, then radix-4 passes, each of
// which is two radix-2 passes done in one sweep, so the output lands in
// bit-reversed order exactly as with radix-2 throughout; a final swap by the
// bit-reversal table puts it in natural order. Each pass reads its twiddle
// factors as contiguous runs, so the butterflies of a block vectorise.

namespace {

// Multiplies (re, im) by c - i s (forward) or c + i s (inverse).
template <bool Inverse>
inline void Rotate(double& re, double& im, double c, double s) {
    const double r = re;
    if constexpr (Inverse) {
        re = r * c - im * s;
        im = im * c + r * s;
    } else {
        re = r * c + im * s;
        im = im * c - r * s;
    }
}

// One radix-2 butterfly run: a and b are the halves of a block of 2h.
template <bool Inverse>
__attribute__((always_inline)) inline void Radix2Block(double* __restrict ar, double* __restrict ai,
                                                       double* __restrict br, double* __restrict bi,
                                                       const double* __restrict cs, const double* __restrict sn,
                                                       uint64_t h) {
    for (uint64_t j = 0; j < h; ++j) {
        double dr = ar[j] - br[j];
        double di = ai[j] - bi[j];
        ar[j] += br[j];
        ai[j] += bi[j];
        Rotate<Inverse>(dr, di, cs[j], sn[j]);
        br[j] = dr;
        bi[j] = di;
    }
}

// One radix-2 pass over blocks of 2 h values.
template <bool Inverse>
__attribute__((always_inline)) inline void Radix2Pass(double* re, double* im, uint64_t n, uint64_t h,
                                                      const double* cs, const double* sn) {
    for (uint64_t p = 0; p < n; p += 2 * h) Radix2Block<Inverse>(re + p, im + p, re + p + h, im + p + h, cs, sn, h);
}

// The four values j, j + q, j + 2q, j + 3q of a block of 4q.
template <bool Inverse>
inline void Butterfly4(double& r0, double& i0, double& r1, double& i1, double& r2, double& i2, double& r3, double& i3) {
    const double s02r = r0 + r2, s02i = i0 + i2;
    const double d02r = r0 - r2, d02i = i0 - i2;
    const double s13r = r1 + r3, s13i = i1 + i3;
    const double d13r = r1 - r3, d13i = i1 - i3;
    // (x1 - x3) turned by a quarter: -i forward, +i inverse.
    const double t3r = Inverse ? -d13i : d13i;
    const double t3i = Inverse ? d13r : -d13r;
    r0 = s02r + s13r;
    i0 = s02i + s13i;
    r1 = s02r - s13r;
    i1 = s02i - s13i;
    r2 = d02r + t3r;
    i2 = d02i + t3i;
    r3 = d02r - t3r;
    i3 = d02i - t3i;
}

// The butterflies of one block of 4q values: x0 to x3 are its quarters.
template <bool Inverse>
__attribute__((always_inline)) inline void Radix4Block(double* __restrict x0r, double* __restrict x0i,
                                                       double* __restrict x1r, double* __restrict x1i,
                                                       double* __restrict x2r, double* __restrict x2i,
                                                       double* __restrict x3r, double* __restrict x3i,
                                                       const double* __restrict tw, uint64_t q) {
    const double* c1 = tw;
    const double* s1 = tw + q;
    const double* c2 = tw + 2 * q;
    const double* s2 = tw + 3 * q;
    const double* c3 = tw + 4 * q;
    const double* s3 = tw + 5 * q;
    for (uint64_t j = 0; j < q; ++j) {
        double r0 = x0r[j], i0 = x0i[j], r1 = x1r[j], i1 = x1i[j];
        double r2 = x2r[j], i2 = x2i[j], r3 = x3r[j], i3 = x3i[j];
        Butterfly4<Inverse>(r0, i0, r1, i1, r2, i2, r3, i3);
        Rotate<Inverse>(r1, i1, c2[j], s2[j]);
        Rotate<Inverse>(r2, i2, c1[j], s1[j]);
        Rotate<Inverse>(r3, i3, c3[j], s3[j]);
        x0r[j] = r0;
        x0i[j] = i0;
        x1r[j] = r1;
        x1i[j] = i1;
        x2r[j] = r2;
        x2i[j] = i2;
        x3r[j] = r3;
        x3i[j] = i3;
    }
}

// One radix-4 pass over blocks of 4q values, q at least 2; tw holds the runs
// cos w, sin w, cos 2w, sin 2w, cos 3w, sin 3w of q values each.
template <bool Inverse>
__attribute__((always_inline)) inline void Radix4Pass(double* re, double* im, uint64_t n, uint64_t q,
                                                      const double* tw) {
    for (uint64_t p = 0; p < n; p += 4 * q) {
        Radix4Block<Inverse>(re + p, im + p, re + p + q, im + p + q, re + p + 2 * q, im + p + 2 * q, re + p + 3 * q,
                             im + p + 3 * q, tw, q);
    }
}

// The last radix-4 pass (blocks of 4, no twiddles), with the forward
// transform's scaling folded in.
template <bool Inverse>
__attribute__((always_inline)) inline void LastRadix4Pass(double* __restrict re, double* __restrict im, uint64_t n, double scale) {
    for (uint64_t p = 0; p < n; p += 4) {
        double r0 = re[p], i0 = im[p], r1 = re[p + 1], i1 = im[p + 1];
        double r2 = re[p + 2], i2 = im[p + 2], r3 = re[p + 3], i3 = im[p + 3];
        Butterfly4<Inverse>(r0, i0, r1, i1, r2, i2, r3, i3);
        if constexpr (!Inverse) {
            r0 *= scale, i0 *= scale, r1 *= scale, i1 *= scale;
            r2 *= scale, i2 *= scale, r3 *= scale, i3 *= scale;
        }
        re[p] = r0, im[p] = i0, re[p + 1] = r1, im[p + 1] = i1;
        re[p + 2] = r2, im[p + 2] = i2, re[p + 3] = r3, im[p + 3] = i3;
    }
}

__attribute__((always_inline)) inline void SwapPairs(double* __restrict values, const uint32_t* __restrict pairs, uint64_t count) {
    for (uint64_t k = 0; k < 2 * count; k += 2) {
        const double value = values[pairs[k]];
        values[pairs[k]] = values[pairs[k + 1]];
        values[pairs[k + 1]] = value;
    }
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
        uint64_t reversed = 0;
        for (uint64_t b = 0; b < m_order; ++b) reversed |= ((i >> b) & 1) << (m_order - 1 - b);
        m_bitReversal[i] = static_cast<unsigned long>(reversed);
        const double angle = 2.0 * std::numbers::pi * double(i) / double(n);
        m_cos[i] = std::cos(angle);
        m_sin[i] = std::sin(angle);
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

    // Twiddles, pass by pass, from the tables: angle k of a block of m values
    // is table entry k * n / m.
    m_twiddles.SetArraySize(3 * n + 1);
    double* tw = m_twiddles.get();
    uint64_t m = n;
    if (m_order % 2 == 1) {
        const uint64_t h = m / 2;
        for (uint64_t j = 0; j < h; ++j) {
            tw[j] = m_cos[j * (n / m)];
            tw[h + j] = m_sin[j * (n / m)];
        }
        tw += 2 * h;
        m /= 2;
    }
    for (; m >= 8; m /= 4) {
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
}

LFFT::~LFFT() = default;

namespace {

// The whole transform, built once per vector level (with multiplies and
// adds fused where the level has them).
template <bool Inverse>
__attribute__((always_inline)) inline void TransformBody(double* real, double* imaginary, uint64_t order,
                                                         const double* twiddles, const uint32_t* swaps,
                                                         uint64_t swapCount) {
    const uint64_t n = uint64_t(1) << order;
    const double scale = 1.0 / double(n);
    const double* tw = twiddles;
    uint64_t m = n;
    if (order % 2 == 1) {
        Radix2Pass<Inverse>(real, imaginary, n, m / 2, tw, tw + m / 2);
        tw += m;
        m /= 2;
    }
    for (; m >= 8; m /= 4) {
        Radix4Pass<Inverse>(real, imaginary, n, m / 4, tw);
        tw += 6 * (m / 4);
    }
    const bool scaled = m == 4;
    if (scaled) LastRadix4Pass<Inverse>(real, imaginary, n, scale);

    // One array at a time, so each sweep stays within the first-level cache.
    SwapPairs(real, swaps, swapCount);
    SwapPairs(imaginary, swaps, swapCount);
    if (Inverse || scaled) return;
    for (uint64_t i = 0; i < n; ++i) {
        real[i] *= scale;
        imaginary[i] *= scale;
    }
}

__attribute__((always_inline)) inline void ForwardTransformBody(double* real, double* imaginary, uint64_t order,
                                                       const double* twiddles, const uint32_t* swaps,
                                                       uint64_t swapCount) {
    TransformBody<false>(real, imaginary, order, twiddles, swaps, swapCount);
}

__attribute__((always_inline)) inline void InverseTransformBody(double* real, double* imaginary, uint64_t order,
                                                       const double* twiddles, const uint32_t* swaps,
                                                       uint64_t swapCount) {
    TransformBody<true>(real, imaginary, order, twiddles, swaps, swapCount);
}

L_SIMD_DISPATCH(ForwardTransform,
                (double* real, double* imaginary, uint64_t order, const double* twiddles, const uint32_t* swaps,
                 uint64_t swapCount),
                (real, imaginary, order, twiddles, swaps, swapCount))
L_SIMD_DISPATCH(InverseTransform,
                (double* real, double* imaginary, uint64_t order, const double* twiddles, const uint32_t* swaps,
                 uint64_t swapCount),
                (real, imaginary, order, twiddles, swaps, swapCount))

}  // namespace

template <bool Inverse>
void LFFT::Transform(double* real, double* imaginary) const {
    if (real == nullptr || imaginary == nullptr) return;
    if constexpr (Inverse) {
        InverseTransform(real, imaginary, m_order, m_twiddles.get(), m_swaps.get(), m_swapCount);
    } else {
        ForwardTransform(real, imaginary, m_order, m_twiddles.get(), m_swaps.get(), m_swapCount);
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
