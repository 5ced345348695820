/*
 * Derives the one-pole coefficients from cut-off and rate and runs the per-sample filter over
 * arrays in place, its last output carried between calls.
 */
#include "library/sound/equalizer/simple_low_pass.h"

#include <cmath>
#include <numbers>

LSimpleLowPass::LSimpleLowPass(int cutoff, int sampleRate) {
    const double rate = sampleRate < 1 ? 44100.0 : double(sampleRate);
    const double p = std::exp(-2.0 * std::numbers::pi * double(cutoff) / rate);
    m_a1 = -p;
    m_b0 = 1.0 - p;
}

void LSimpleLowPass::Filter(double* values, long long n) {
    if (values == nullptr) return;
    for (long long i = 0; i < n; ++i) values[i] = Filter(values[i]);
}
