/*
 * Holds a zeroed buffer of 8192 doubles for subclasses to fill. Normalize finds the largest
 * magnitude among the first m_count samples and divides them by it.
 */
#include "library/sound/conversion/noise_base.h"

#include <cmath>

LNoiseBase::LNoiseBase() : m_buffer(kBufferSize) {
    for (long long i = 0; i < kBufferSize; ++i) m_buffer[i] = 0.0;
}

void LNoiseBase::Normalize() {
    double largest = 0.0;
    for (long long i = 0; i < m_count; ++i) largest = std::fmax(largest, std::fabs(m_buffer[i]));
    if (largest == 0.0) return;
    const double scale = 1.0 / largest;
    for (long long i = 0; i < m_count; ++i) m_buffer[i] *= scale;
}
