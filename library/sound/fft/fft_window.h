#pragma once
// Window tables for FFT frames. Hamming and Hanning are the periodic forms
// (divided by n), so that frames overlapped by half add up evenly; the cosine
// window is symmetric (divided by n - 1), 0 at both ends and 1 in the middle.

#include "library/foundation/aligned_array.h"

class LFFTWindow {
public:
    // n coefficients, not yet set.
    explicit LFFTWindow(unsigned long n);

    double operator[](unsigned long i) const { return m_coefficients[i]; }
    const double* GetCoefficients() const { return m_coefficients.get(); }

protected:
    LAlignedArray<64, double> m_coefficients;
};

// 0.54 - 0.46 cos(2 pi i / n)
class LHammingWindow : public LFFTWindow {
public:
    explicit LHammingWindow(unsigned long n);
};

// 0.5 (1 - cos(2 pi i / n))
class LHanningWindow : public LFFTWindow {
public:
    explicit LHanningWindow(unsigned long n);
};

// cos(pi i / (n - 1) - pi / 2); a window of one coefficient is 1.
class LCosineWindow : public LFFTWindow {
public:
    explicit LCosineWindow(unsigned long n);
};
