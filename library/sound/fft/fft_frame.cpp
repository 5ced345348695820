/*
 * Manages a frame's two arrays and the steps around a forward transform. It loads one channel of
 * interleaved samples weighted by a window, optionally rotates the result by half, transforms it
 * and reads bin magnitudes. Every call takes the length from its caller. An invalid frame turns
 * each operation into a no-op, and GetRootSquare then gives 0.
 */
#include "library/sound/fft/fft_frame.h"

#include <cmath>

#include "library/sound/fft/fft.h"
#include "library/sound/fft/fft_window.h"

LFFTFrame::LFFTFrame(unsigned long n) {
    SetFrameLength(n);
}

void LFFTFrame::SetFrameLength(unsigned long n) {
    m_real.SetArraySize(n);
    m_imaginary.SetArraySize(n);
    Clear(n);
}

void LFFTFrame::Clear(unsigned long n) {
    if (!IsValid()) return;
    for (unsigned long i = 0; i < n; ++i) {
        m_real[i] = 0.0;
        m_imaginary[i] = 0.0;
    }
}

void LFFTFrame::LoadRealSamples(const float* samples, unsigned long n, const LFFTWindow& window, unsigned char stride,
                                unsigned char offset) {
    if (!IsValid() || samples == nullptr) return;
    const double* coefficients = window.GetCoefficients();
    for (unsigned long i = 0; i < n; ++i) {
        m_real[i] = double(samples[offset + i * stride]) * coefficients[i];
        m_imaginary[i] = 0.0;
    }
}

void LFFTFrame::TransformSamples(const LFFT& fft, const float* samples, unsigned long n, const LFFTWindow& window,
                                 unsigned char stride, unsigned char offset, bool shift) {
    if (!IsValid()) return;
    LoadRealSamples(samples, n, window, stride, offset);
    // The rotation comes after windowing, so the window's middle, not its edge, lands at index 0
    // before the transform.
    if (shift) ShiftHalf(n);
    fft.DoFFT(*this);
}

double LFFTFrame::GetRootSquare(unsigned long i) const {
    if (!IsValid()) return 0.0;
    return std::sqrt(m_real[i] * m_real[i] + m_imaginary[i] * m_imaginary[i]);
}

void LFFTFrame::ShiftHalf(unsigned long n) {
    if (!IsValid()) return;
    const unsigned long half = n / 2;
    // For odd n the last value stays put: n 5 gives half 2, swapping 0 with 2 and 1 with 3 and
    // leaving index 4.
    for (unsigned long i = 0; i < half; ++i) {
        const double value = m_real[i];
        m_real[i] = m_real[half + i];
        m_real[half + i] = value;
    }
}

void LFFTFrame::MirrorTopHalf(unsigned long n) {
    if (!IsValid()) return;
    const unsigned long half = n / 2;
    // Example: n 8 gives half 4 and k from 0 to 2, copying bins 3, 2 and 1, conjugated, into 5, 6
    // and 7; bins 0 and 4 stay.
    for (unsigned long k = 0; half + 1 + k < n; ++k) {
        m_real[half + 1 + k] = m_real[half - 1 - k];
        m_imaginary[half + 1 + k] = -m_imaginary[half - 1 - k];
    }
}
