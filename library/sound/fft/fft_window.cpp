/*
 * Fills each window's coefficient table in its constructor; the base only allocates the n
 * coefficients.
 */
#include "library/sound/fft/fft_window.h"

#include <cmath>
#include <numbers>

LFFTWindow::LFFTWindow(unsigned long n) : m_coefficients(n) {}

LHammingWindow::LHammingWindow(unsigned long n) : LFFTWindow(n) {
    for (unsigned long i = 0; i < n; ++i) {
        m_coefficients[i] = 0.54 - 0.46 * std::cos(2.0 * std::numbers::pi * double(i) / double(n));
    }
}

LHanningWindow::LHanningWindow(unsigned long n) : LFFTWindow(n) {
    for (unsigned long i = 0; i < n; ++i) {
        m_coefficients[i] = 0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * double(i) / double(n)));
    }
}

LCosineWindow::LCosineWindow(unsigned long n) : LFFTWindow(n) {
    // One coefficient has no ends: it is the middle.
    if (n == 1) {
        m_coefficients[0] = 1.0;
        return;
    }
    for (unsigned long i = 0; i < n; ++i) {
        // Example: n 5 steps the angle from -pi/2 to pi/2 by pi/4, giving about 0, 0.707, 1,
        // 0.707, 0.
        m_coefficients[i] = std::cos(std::numbers::pi * double(i) / double(n - 1) - std::numbers::pi / 2.0);
    }
}
