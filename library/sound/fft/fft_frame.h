#pragma once
// The real and imaginary arrays of one transform, with helpers to load the
// windowed samples of one channel of an interleaved buffer and to read
// magnitudes. A frame does not record its length: every operation takes it,
// and nothing checks that the arrays, the samples or the window hold that
// many values. A frame without storage is not valid; its operations do
// nothing (or give 0).

#include "library/foundation/aligned_array.h"

class LFFT;
class LFFTWindow;

class LFFTFrame {
public:
    LFFTFrame() = default;
    // n values in each array, cleared.
    explicit LFFTFrame(unsigned long n);
    LFFTFrame(const LFFTFrame&) = delete;
    LFFTFrame& operator=(const LFFTFrame&) = delete;

    // Reallocates both arrays to n values, cleared; the old contents go.
    void SetFrameLength(unsigned long n);
    // Sets the first n values of both arrays to 0.
    void Clear(unsigned long n);
    bool IsValid() const { return m_real.IsValid() && m_imaginary.IsValid(); }

    double* GetReal() { return m_real.get(); }
    double* GetImaginary() { return m_imaginary.get(); }
    const double* GetReal() const { return m_real.get(); }
    const double* GetImaginary() const { return m_imaginary.get(); }

    // real[i] = samples[offset + i * stride] * window[i] for i < n, and the
    // first n imaginary values 0: stride is the channel count of the
    // interleaved buffer, offset the channel taken.
    void LoadRealSamples(const float* samples, unsigned long n, const LFFTWindow& window, unsigned char stride,
                         unsigned char offset);
    // LoadRealSamples, then ShiftHalf(n) when asked, then the forward transform.
    void TransformSamples(const LFFT& fft, const float* samples, unsigned long n, const LFFTWindow& window,
                          unsigned char stride, unsigned char offset, bool shift);
    // The magnitude of bin i.
    double GetRootSquare(unsigned long i) const;
    // Rotates the real part by half the frame, moving the window's centre to
    // index 0; the imaginary part stays.
    void ShiftHalf(unsigned long n);
    // Fills the upper half from the lower by conjugate symmetry (bins 0 and
    // n/2 stay), making a half spectrum ready for an inverse transform to a
    // real signal.
    void MirrorTopHalf(unsigned long n);

private:
    LAlignedArray<64, double> m_real;
    LAlignedArray<64, double> m_imaginary;
};
